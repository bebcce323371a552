#include "ReferenceEdits.h"

// Maya stand-in
#include <maya/MPlug.h>
#include <maya/MPlugArray.h>
#include <maya/MStatus.h>
#include <mayastub/Scene.h>

#include <algorithm>
#include <string_view>

#include "ByteSource.h"
#include "Lexer.h"

namespace mayaascii::detail {

namespace {

// Reasons kept for the one summary warning; the rest are only counted.
constexpr size_t kReasonsShown = 3;

bool isText(const RawToken& token) {
    return token.kind == TokenKind::String || token.kind == TokenKind::Word;
}

// A MEL string literal of any text.
std::string melString(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        out += c == '\n' || c == '\r' ? ' ' : c;
    }
    return out + "\"";
}

// An edit's flags or arguments go into a statement of ours: only when they are plain values and
// flags, never a ';' that would end it and start another.
bool isPlainFragment(const std::string& text) {
    MemorySource source(text);
    Lexer lexer(source, text.size() + 1);
    for (;;) {
        const Token& token = lexer.next();
        switch (token.kind) {
            case TokenKind::EndOfFile:
                return true;
            case TokenKind::End:
            case TokenKind::Error:
            case TokenKind::LParen:
            case TokenKind::RParen:
            case TokenKind::Plus:
                return false;
            default:
                break;
        }
    }
}

class EditReplay {
  public:
    EditReplay(const std::vector<RawToken>& tokens, const std::string& referenceNode,
               FileScope& scope)
        : tokens_(tokens), referenceNode_(referenceNode), scope_(scope) {}

    // Attributes first, then everything else in the order stored: Maya keeps a setAttr of an
    // added attribute ahead of its addAttr when the two were made in different sessions.
    void run() {
        for (pass_ = 0; pass_ < 2; ++pass_) {
            at_ = 0;
            runPass();
        }
    }
    void report(int line, ScopeNotes& notes) const;

  private:
    void runPass();
    // Whether a record of this kind is replayed in the current pass.
    bool now(int kind) const { return (kind == 1) == (pass_ == 0); }
    bool text(std::string& out);
    bool number(int& out);
    void fail(const std::string& why);
    void skipToNextRecord();

    void replay(const std::string& statement);
    void parentEdit();
    void addAttrEdit();
    void setAttrEdit();
    void connectEdit();
    void deleteAttrEdit();
    void placeholderEdit();
    void disconnectEdit();
    void otherEdit();
    void lockEdit();

    // The plugs connected to a placeholder, as sources (into it) or destinations (out of it).
    std::vector<MPlug> placeholderPeers(const std::string& placeholder, bool sources);
    void connect(const std::string& source, const std::string& destination,
                 const std::string& what);

    const std::vector<RawToken>& tokens_;
    const std::string& referenceNode_;
    FileScope& scope_;
    size_t at_ = 0;
    int pass_ = 0;
    int kind_ = -1;  // of the record being read
    size_t records_ = 0;
    size_t failed_ = 0;
    std::vector<std::string> reasons_;
};

bool EditReplay::text(std::string& out) {
    if (at_ >= tokens_.size() || !isText(tokens_[at_])) {
        return false;
    }
    out = tokens_[at_++].text;
    return true;
}

bool EditReplay::number(int& out) {
    if (at_ >= tokens_.size() || tokens_[at_].kind != TokenKind::Number) {
        return false;
    }
    const double value = tokens_[at_++].number;
    if (!(value >= -1e9 && value <= 1e9)) {
        return false;
    }
    out = static_cast<int>(value);
    return true;
}

void EditReplay::fail(const std::string& why) {
    if (!now(kind_)) {
        return;  // said in the pass that replays it
    }
    ++failed_;
    if (reasons_.size() < kReasonsShown) {
        reasons_.push_back(why);
    }
}

// Past a record this reader does not understand: up to the next kind number.
void EditReplay::skipToNextRecord() {
    while (at_ < tokens_.size() && tokens_[at_].kind != TokenKind::Number) {
        ++at_;
    }
}

void EditReplay::runPass() {
    std::string owner;
    text(owner);
    while (at_ < tokens_.size()) {
        const RawToken& token = tokens_[at_];
        if (isText(token)) {
            // A group header: the reference node whose nodes the following records edit.
            ++at_;
            int count = 0;
            number(count);
            continue;
        }
        int kind = -1;
        if (!number(kind)) {
            ++at_;
            continue;
        }
        records_ += pass_ == 0 ? 1 : 0;
        kind_ = kind;
        const size_t start = at_;
        switch (kind) {
            case 0:
                parentEdit();
                break;
            case 1:
                addAttrEdit();
                break;
            case 2:
                setAttrEdit();
                break;
            case 3:
                connectEdit();
                break;
            case 4:
                deleteAttrEdit();
                break;
            case 5:
                placeholderEdit();
                break;
            case 6:
                disconnectEdit();
                break;
            case 7:
                otherEdit();
                break;
            case 8:
            case 9:
                lockEdit();
                break;
            default:
                fail("edit kind " + std::to_string(kind) + " is not known");
                skipToNextRecord();
                break;
        }
        if (at_ == start && at_ < tokens_.size() && !isText(tokens_[at_])) {
            ++at_;  // never stand still
        }
    }
}

void EditReplay::replay(const std::string& statement) {
    MemorySource source(statement);
    scope_.replaying = true;
    ReadResult result =
        readText(scope_.session(), source, std::string(), statement.size() + 1, &scope_);
    scope_.replaying = false;
    if (!result.ok) {
        fail(result.error);
        return;
    }
    if (!result.warnings.empty()) {
        // "<name>:<line>: what" with an empty name and line 1: keep the what.
        const std::string& text = result.warnings.front().text;
        const size_t colon = text.find(": ");
        fail(colon == std::string::npos ? text : text.substr(colon + 2));
    }
}

void EditReplay::parentEdit() {
    std::string child, parent, flags;
    if (!text(child) || !text(parent) || !text(flags)) {
        fail("a parent edit is incomplete");
        return skipToNextRecord();
    }
    if (!now(0)) {
        return;
    }
    if (!isPlainFragment(flags)) {
        return fail("parent edit of " + child + ": flags '" + flags + "' are not plain flags");
    }
    replay("parent " + flags + " " + melString(child) + " " + melString(parent) + "\n;");
}

void EditReplay::addAttrEdit() {
    std::string node, longName, shortName, flags;
    if (!text(node) || !text(longName) || !text(shortName) || !text(flags)) {
        fail("an addAttr edit is incomplete");
        return skipToNextRecord();
    }
    if (!now(1)) {
        return;
    }
    if (!isPlainFragment(flags)) {
        return fail("addAttr edit of " + node + "." + longName + ": flags are not plain flags");
    }
    replay("addAttr " + flags + " -ln " + melString(longName) + " -sn " + melString(shortName) +
           " " + melString(node) + "\n;");
}

void EditReplay::setAttrEdit() {
    std::string node, attribute, arguments;
    if (!text(node) || !text(attribute) || !text(arguments)) {
        fail("a setAttr edit is incomplete");
        return skipToNextRecord();
    }
    if (!now(2)) {
        return;
    }
    if (!isPlainFragment(arguments)) {
        return fail("setAttr edit of " + node + "." + attribute +
                    ": the value is not a plain setAttr value");
    }
    replay("setAttr " + melString(node + "." + attribute) + " " + arguments + "\n;");
}

void EditReplay::connectEdit() {
    std::string source, destination, flags;
    if (!text(source) || !text(destination) || !text(flags)) {
        fail("a connectAttr edit is incomplete");
        return skipToNextRecord();
    }
    if (!now(3)) {
        return;
    }
    if (!isPlainFragment(flags)) {
        return fail("connectAttr edit of " + source + ": flags are not plain flags");
    }
    replay("connectAttr " + flags + " " + melString(source) + " " + melString(destination) + "\n;");
}

void EditReplay::deleteAttrEdit() {
    std::string node, attribute, flags;
    if (!text(node) || !text(attribute)) {
        fail("a deleteAttr edit is incomplete");
        return skipToNextRecord();
    }
    text(flags);
    if (!now(4)) {
        return;
    }
    const std::string nodeName = scope_.mapName(node);
    MStatus status;
    const MObject found = mayastub::findNode(nodeName, &status);
    if (!status) {
        return fail("deleteAttr edit: no node " + nodeName);
    }
    if (!mayastub::removeAttribute(found, attribute)) {
        fail("deleteAttr edit: " + nodeName + " has no added attribute " + attribute);
    }
}

std::vector<MPlug> EditReplay::placeholderPeers(const std::string& placeholder, bool sources) {
    std::vector<MPlug> out;
    MStatus status;
    MPlug plug = mayastub::findPlug(scope_.mapPlug(placeholder), &status);
    if (!status) {
        return out;
    }
    MPlugArray peers;
    plug.connectedTo(peers, sources, !sources);
    for (unsigned int i = 0; i < peers.length(); ++i) {
        out.push_back(peers[i]);
        if (sources) {
            mayastub::disconnectAttr(peers[i], plug);
        } else {
            mayastub::disconnectAttr(plug, peers[i]);
        }
    }
    return out;
}

void EditReplay::connect(const std::string& source, const std::string& destination,
                         const std::string& what) {
    MStatus status = mayastub::connectAttr(source, destination);
    if (!status) {
        // A placeholder stood for a multi as a whole ("SG.dagSetMembers"): its next element.
        status = mayastub::connectAttr(source, destination, mayastub::ConnectOptions(true));
    }
    if (!status) {
        fail(what + ": " + source + " -> " + destination + " " + status.errorString().asChar());
    }
}

void EditReplay::placeholderEdit() {
    int form = -1;
    std::string owner;
    if (!number(form) || !text(owner)) {
        fail("a placeholder edit is incomplete");
        return skipToNextRecord();
    }
    std::string flags;
    if (form == 0) {
        std::string source, destination, sourcePlaceholder, destinationPlaceholder;
        if (!text(source) || !text(destination) || !text(sourcePlaceholder) ||
            !text(destinationPlaceholder)) {
            fail("a placeholder edit is incomplete");
            return skipToNextRecord();
        }
        text(flags);
        if (!now(5)) {
            return;
        }
        // Both ends are in the referenced file; the scene linked the two placeholders.
        placeholderPeers(sourcePlaceholder, false);
        std::vector<std::string> sources;
        if (!source.empty()) {
            sources.push_back(scope_.mapPlug(source));
        }
        std::vector<std::string> destinations;
        if (!destination.empty()) {
            destinations.push_back(scope_.mapPlug(destination));
        }
        for (const std::string& src : sources) {
            for (const std::string& dst : destinations) {
                connect(src, dst, "placeholder connection");
            }
        }
        return;
    }
    if (form != 3 && form != 4) {
        fail("placeholder edit form " + std::to_string(form) + " is not known");
        return skipToNextRecord();
    }
    std::string plug, placeholder;
    if (!text(plug) || !text(placeholder)) {
        fail("a placeholder edit is incomplete");
        return skipToNextRecord();
    }
    text(flags);
    if (!now(5)) {
        return;
    }
    const std::string real = scope_.mapPlug(plug);
    // 3: the referenced plug is a source, the scene connected the placeholder onwards; 4: the
    // referenced plug is a destination, the scene drove the placeholder (an animation curve).
    const bool referencedIsSource = form == 3;
    for (const MPlug& peer : placeholderPeers(placeholder, !referencedIsSource)) {
        const std::string other = peer.name().asChar();
        if (referencedIsSource) {
            connect(real, other, "placeholder connection");
        } else {
            connect(other, real, "placeholder connection");
        }
    }
}

void EditReplay::disconnectEdit() {
    std::string source, destination, flags;
    if (!text(source) || !text(destination)) {
        fail("a disconnectAttr edit is incomplete");
        return skipToNextRecord();
    }
    text(flags);
    if (!now(6)) {
        return;
    }
    const MStatus status =
        mayastub::disconnectAttr(scope_.mapPlug(source), scope_.mapPlug(destination));
    if (!status) {
        fail("disconnectAttr edit: " + source + " -> " + destination + " is not connected");
    }
}

// Light links and curve edits: nothing in the graph reads them.
void EditReplay::otherEdit() {
    std::string kind, node, ignored;
    if (!text(kind) || !text(node)) {
        return skipToNextRecord();
    }
    for (int list = 0; list < 2; ++list) {
        int count = 0;
        if (!number(count)) {
            return;
        }
        for (int i = 0; i < count && text(ignored); ++i) {
        }
    }
}

// The stand-in graph has no locked attributes: checking the plug is all there is to do.
void EditReplay::lockEdit() {
    std::string node, attribute;
    if (!text(node) || !text(attribute)) {
        fail("a lock edit is incomplete");
        return skipToNextRecord();
    }
    if (!now(8)) {
        return;
    }
    MStatus status;
    mayastub::findPlug(scope_.mapPlug(node + "." + attribute), &status);
    if (!status) {
        fail("lock edit: no plug " + scope_.mapPlug(node + "." + attribute));
    }
}

void EditReplay::report(int line, ScopeNotes& notes) const {
    if (failed_ == 0) {
        return;
    }
    std::string what = "reference edits of " + referenceNode_ + ": " + std::to_string(failed_) +
                       " of " + std::to_string(records_) + " not applied";
    for (size_t i = 0; i < reasons_.size(); ++i) {
        what += (i == 0 ? " (" : "; ") + reasons_[i];
    }
    if (!reasons_.empty()) {
        what += failed_ > reasons_.size() ? "; ...)" : ")";
    }
    notes.own.push_back(ScopeNotes::Own{what, false, line});
}

}  // namespace

void applyReferenceEdits(const std::vector<RawToken>& tokens, int line,
                         const std::string& referenceNode, FileScope& scope, ScopeNotes& notes) {
    EditReplay replay(tokens, referenceNode, scope);
    replay.run();
    replay.report(line, notes);
}

}  // namespace mayaascii::detail
