// Replays a reference node's edits (setAttr, connections, placeholders, light links, keys) on
// the scene.

#include "ReferenceEdits.h"

// Maya stand-in
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <mayareaders/SceneEdits.h>
#include <mayastub/Scene.h>

#include <algorithm>
#include <locale>
#include <map>
#include <set>
#include <sstream>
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
    void disconnectEdit();
    void deleteAttrEdit();
    void placeholderEdit();
    void listEdit();
    void lockEdit();

    // The plugs connected to a placeholder, as sources (into it) or destinations (out of it).
    std::vector<std::string> placeholderPeers(const std::string& placeholder, bool sources);
    // Moves the shot's connections of a placeholder to the referenced plug it stands for.
    void joinPlaceholder(const std::string& real, const std::string& placeholder,
                         bool realIsSource);
    void connect(const std::string& source, const std::string& destination,
                 const std::string& what);
    void relationshipEdit(const std::string& kind, const std::string& node,
                          const std::vector<std::string>& first,
                          const std::vector<std::string>& second);
    void curveEdit(const std::string& curve, const std::vector<std::string>& first,
                   const std::vector<std::string>& second);

    const std::vector<RawToken>& tokens_;
    const std::string& referenceNode_;
    FileScope& scope_;
    size_t at_ = 0;
    size_t left_ = 0;  // records of the current group after the one being read
    int pass_ = 0;
    int kind_ = -1;  // of the record being read
    size_t records_ = 0;
    size_t failed_ = 0;
    std::vector<std::string> reasons_;

    // What relationship and curve edits look up, read from the scene once and then kept, so
    // that a reference's many edits of one light linker or one curve stay linear.
    struct LinkEntries {
        std::set<std::pair<std::string, std::string>> pairs;  // object and light plugs
        unsigned int next = 0;
    };
    std::map<std::string, LinkEntries> links_;  // by "linker.array"
    struct CurveKeys {
        std::map<double, unsigned int> byTime;  // key index by key time
        unsigned int next = 0;
    };
    std::map<std::string, CurveKeys> curves_;  // by curve node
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
    const size_t from = at_;
    while (at_ < tokens_.size() && tokens_[at_].kind != TokenKind::Number) {
        ++at_;
    }
    // After a group's last record comes the next group's header, a reference node and a count:
    // the text before that count is the header, not the record's.
    if (left_ == 0 && at_ > from && at_ < tokens_.size()) {
        --at_;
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
            left_ = count > 0 ? static_cast<size_t>(count) : 0;
            continue;
        }
        int kind = -1;
        if (!number(kind)) {
            ++at_;
            continue;
        }
        records_ += pass_ == 0 ? 1 : 0;
        left_ -= left_ > 0 ? 1 : 0;
        // The kind read is progress enough: a record with no fields (a kind not known, as the
        // binary reader passes it on) leaves the next record's kind where it is.
        kind_ = kind;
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
                disconnectEdit();
                break;
            case 4:
                deleteAttrEdit();
                break;
            case 5:
                placeholderEdit();
                break;
            case 7:
                listEdit();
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

std::vector<std::string> EditReplay::placeholderPeers(const std::string& placeholder,
                                                      bool sources) {
    return mayastub::detachPlug(scope_.mapPlug(placeholder), sources);
}

// Gives both ends of a connection the attributes they lack, of the type the other end has;
// whether anything was added.
bool addMissingAttributes(const std::string& source, const std::string& destination) {
    const size_t srcDot = source.find('.');
    const size_t dstDot = destination.find('.');
    if (srcDot == std::string::npos || dstDot == std::string::npos || srcDot == 0 || dstDot == 0) {
        return false;
    }
    std::string why;
    const MObject srcNode = resolveSceneNode(source.substr(0, srcDot), why);
    const MObject dstNode =
        srcNode.isNull() ? MObject() : resolveSceneNode(destination.substr(0, dstDot), why);
    if (dstNode.isNull()) {
        return false;
    }
    const std::string srcPlug = source.substr(srcDot + 1);
    const std::string dstPlug = destination.substr(dstDot + 1);
    const auto leaf = [](const std::string& path) {
        const size_t dot = path.rfind('.');
        const std::string last = dot == std::string::npos ? path : path.substr(dot + 1);
        return last.substr(0, last.find('['));
    };
    mayastub::AttrInfo known;
    mayastub::AttrType type = mayastub::AttrType::kMessage;
    if (mayastub::attributeInfo(srcNode, leaf(srcPlug), known) ||
        mayastub::attributeInfo(dstNode, leaf(dstPlug), known)) {
        type = known.type;
    }
    const Created a = createMissingAttributes(srcNode, srcPlug, type, false);
    const Created b =
        a == Created::kFailed ? a : createMissingAttributes(dstNode, dstPlug, type, false);
    return a == Created::kCreated || b == Created::kCreated;
}

void EditReplay::connect(const std::string& source, const std::string& destination,
                         const std::string& what) {
    // A placeholder stood for a multi as a whole ("SG.dagSetMembers"): its next element, as
    // connectAttr -na makes.
    const auto attempt = [&] {
        MStatus found;
        const bool array = mayastub::isArrayPlug(destination, &found);
        return mayastub::connectAttr(source, destination, mayastub::ConnectOptions(found && array));
    };
    MStatus status = attempt();
    if (!status && addMissingAttributes(source, destination)) {
        // As a file's own connectAttr does for node types the stand-in does not know.
        status = attempt();
    }
    if (!status) {
        fail(what + ": " + source + " -> " + destination + " " + status.errorString().asChar());
    }
}

void EditReplay::joinPlaceholder(const std::string& real, const std::string& placeholder,
                                 bool realIsSource) {
    // A placeholder linked to another reference's placeholder is joined the same way: whichever
    // of the two references is replayed second finds the first one's real plug at its end.
    for (const std::string& other : placeholderPeers(placeholder, !realIsSource)) {
        if (realIsSource) {
            connect(real, other, "placeholder connection");
        } else {
            connect(other, real, "placeholder connection");
        }
    }
}

void EditReplay::placeholderEdit() {
    int form = -1;
    std::string owner;
    if (!number(form) || !text(owner)) {
        fail("a placeholder edit is incomplete");
        return skipToNextRecord();
    }
    // The last text of every form names the plug the end was connected to before the edit:
    // the connection is the record's, that plug is only history.
    std::string before;
    if (form == 0) {
        std::string source, destination, sourcePlaceholder, destinationPlaceholder;
        if (!text(source) || !text(destination) || !text(sourcePlaceholder) ||
            !text(destinationPlaceholder) || !text(before)) {
            fail("a placeholder edit is incomplete");
            return skipToNextRecord();
        }
        if (!now(5)) {
            return;
        }
        // Both ends are in the referenced file; the scene linked the two placeholders.
        if (!source.empty()) {
            joinPlaceholder(scope_.mapPlug(source), sourcePlaceholder, true);
        }
        if (!destination.empty()) {
            joinPlaceholder(scope_.mapPlug(destination), destinationPlaceholder, false);
        }
        return;
    }
    if (form < 1 || form > 4) {
        fail("placeholder edit form " + std::to_string(form) + " is not known");
        return skipToNextRecord();
    }
    std::string plug, placeholder;
    if (!text(plug) || !text(placeholder) || !text(before)) {
        fail("a placeholder edit is incomplete");
        return skipToNextRecord();
    }
    if (!now(5)) {
        return;
    }
    // 1 and 3: the referenced plug is a source, the scene connected the placeholder onwards; 2
    // and 4: the referenced plug is a destination, the scene drove the placeholder.
    joinPlaceholder(scope_.mapPlug(plug), placeholder, form == 1 || form == 3);
}

void EditReplay::disconnectEdit() {
    std::string source, destination, flags;
    if (!text(source) || !text(destination) || !text(flags)) {
        fail("a disconnectAttr edit is incomplete");
        return skipToNextRecord();
    }
    if (!now(3)) {
        return;
    }
    const std::string from = scope_.mapPlug(source);
    const std::string to = scope_.mapPlug(destination);
    if (mayastub::disconnectAttr(from, to)) {
        return;
    }
    // "-na" connections name the array they went into ("SG.dagSetMembers"), and instObjGroups
    // may be named without its index: the connection is the one between their elements.
    MStatus fromFound, toFound;
    const size_t removed = mayastub::disconnectElements(from, to, &fromFound, &toFound);
    if (!fromFound || !toFound) {
        fail("disconnectAttr edit: no plug " + (fromFound ? to : from));
    } else if (removed == 0) {
        fail("disconnectAttr edit: " + from + " -> " + to + " is not connected");
    }
}

// Relationships and curve keys: a kind, the node, then two counted lists of texts.
void EditReplay::listEdit() {
    std::string kind, node;
    std::vector<std::string> lists[2];
    bool whole = text(kind) && text(node);
    for (int list = 0; list < 2 && whole; ++list) {
        int count = 0;
        whole = number(count) && count >= 0;
        for (int i = 0; i < count && whole; ++i) {
            lists[list].emplace_back();
            whole = text(lists[list].back());
        }
    }
    if (!whole) {
        fail("a relationship or curve edit is incomplete");
        return skipToNextRecord();
    }
    if (!now(7)) {
        return;
    }
    if (kind == "fcurve") {
        return curveEdit(node, lists[0], lists[1]);
    }
    relationshipEdit(kind, node, lists[0], lists[1]);
}

struct LinkKind {
    const char* kind;
    const char* array;
    const char* object;
    const char* light;
};

// The light linker's compound for each relationship, with its object and light children.
constexpr LinkKind kLinkKinds[] = {
    {"link", "link", "object", "light"},
    {"ignore", "ignore", "objectIgnored", "lightIgnored"},
    {"shadowLink", "shadowLink", "shadowObject", "shadowLight"},
    {"shadowIgnore", "shadowIgnore", "shadowObjectIgnored", "shadowLightIgnored"},
};

// A plug of any node the scene has or makes on first use (":defaultLightSet.message"): its node
// and its path there; no node when it is not a plug of the scene.
struct ScenePlug {
    MObject node;
    std::string path;
    std::string name;  // as the scene spells it
};

ScenePlug scenePlug(const std::string& path, std::string& why) {
    const size_t dot = path.find('.');
    if (dot == std::string::npos || dot == 0) {
        why = "'" + path + "' is not a plug";
        return ScenePlug();
    }
    ScenePlug plug;
    plug.node = resolveSceneNode(path.substr(0, dot), why);
    if (plug.node.isNull()) {
        return ScenePlug();
    }
    plug.path = path.substr(dot + 1);
    MStatus status;
    plug.name = mayastub::plugName(plug.node, plug.path, &status);
    if (!status) {
        why = "no plug " + path;
        return ScenePlug();
    }
    return plug;
}

// One past the highest logical index of an array's elements.
unsigned int nextIndex(const std::vector<int32_t>& elements) {
    return elements.empty() ? 0 : static_cast<unsigned int>(elements.back()) + 1;
}

void EditReplay::relationshipEdit(const std::string& kind, const std::string& node,
                                  const std::vector<std::string>& first,
                                  const std::vector<std::string>& second) {
    const LinkKind* link = nullptr;
    for (const LinkKind& k : kLinkKinds) {
        if (kind == k.kind) {
            link = &k;
        }
    }
    if (link == nullptr) {
        return fail("relationship edit '" + kind + "' is not known");
    }
    const std::string what = "relationship edit " + kind + " of " + node;
    if (first.size() != 2 || !second.empty()) {
        return fail(what + ": not one object and one light");
    }
    std::string why;
    const MObject linker = resolveSceneNode(scope_.mapName(node), why);
    const ScenePlug object =
        linker.isNull() ? ScenePlug() : scenePlug(scope_.mapPlug(first[0]), why);
    const ScenePlug light =
        object.node.isNull() ? ScenePlug() : scenePlug(scope_.mapPlug(first[1]), why);
    MStatus found;
    const std::vector<int32_t> elements = light.node.isNull()
                                              ? std::vector<int32_t>()
                                              : mayastub::plugElements(linker, link->array, &found);
    if (light.node.isNull() || !found) {
        return fail(what + ": " + (why.empty() ? "it has no " + std::string(link->array) : why));
    }
    const std::string key = mayastub::nodeName(linker) + "." + link->array;
    auto known = links_.find(key);
    if (known == links_.end()) {
        LinkEntries entries;
        for (int32_t index : elements) {
            const std::string at = std::string(link->array) + "[" + std::to_string(index) + "].";
            entries.pairs.emplace(mayastub::plugSource(linker, at + link->object),
                                  mayastub::plugSource(linker, at + link->light));
        }
        entries.next = nextIndex(elements);
        known = links_.emplace(key, std::move(entries)).first;
    }
    // Maya keeps one entry per pair.
    LinkEntries& entries = known->second;
    if (!entries.pairs.emplace(object.name, light.name).second) {
        return;
    }
    const std::string at = std::string(link->array) + "[" + std::to_string(entries.next++) + "].";
    if (!mayastub::connectAttr(object.node, object.path, linker, at + link->object) ||
        !mayastub::connectAttr(light.node, light.path, linker, at + link->light)) {
        fail(what + ": the connection failed");
    }
}

// Keys a shot added to a referenced curve: "add" and seven numbers a key (time, value, in and
// out tangent types, then flags the stand-in has no use for).
void EditReplay::curveEdit(const std::string& curve, const std::vector<std::string>& first,
                           const std::vector<std::string>& second) {
    const std::string what = "curve edit of " + curve;
    std::string why;
    const MObject node = resolveSceneNode(scope_.mapName(curve), why);
    if (node.isNull()) {
        return fail(what + ": " + why);
    }
    if (!second.empty()) {
        fail(what + ": its second list is not applied");
    }
    MStatus found;
    const std::vector<int32_t> keys = mayastub::plugElements(node, "keyTimeValue", &found);
    if (!found) {
        return fail(what + ": " + mayastub::nodeName(node) + " is not an animation curve");
    }
    auto known = curves_.find(mayastub::nodeName(node));
    if (known == curves_.end()) {
        CurveKeys existing;
        for (int32_t index : keys) {
            const std::string key = "keyTimeValue[" + std::to_string(index) + "]";
            existing.byTime[mayastub::getAttr(node, key).component(0)] =
                static_cast<unsigned int>(index);
        }
        existing.next = nextIndex(keys);
        known = curves_.emplace(mayastub::nodeName(node), std::move(existing)).first;
    }
    CurveKeys& curveKeys = known->second;
    for (const std::string& change : first) {
        std::istringstream in(change);
        in.imbue(std::locale::classic());  // MEL numbers, whatever the user's locale
        std::string verb;
        in >> verb;
        std::vector<double> numbers;
        for (double x; in >> x;) {
            numbers.push_back(x);
        }
        if (verb != "add" || !in.eof() || numbers.empty() || numbers.size() % 7 != 0) {
            fail(what + ": '" + change.substr(0, 40) + "' is not a key to add");
            continue;
        }
        for (size_t k = 0; k < numbers.size(); k += 7) {
            // A key at a time the curve has is replaced, as setKeyframe does.
            const auto placed = curveKeys.byTime.emplace(numbers[k], curveKeys.next);
            if (placed.second) {
                ++curveKeys.next;
            }
            const unsigned int index = placed.first->second;
            const std::string at = "[" + std::to_string(index) + "]";
            const auto text = [](double x) {
                std::ostringstream out;
                out.imbue(std::locale::classic());
                out.precision(17);
                out << x;
                return out.str();
            };
            replay("setAttr " + melString(curve + ".ktv" + at) + " " + text(numbers[k]) + " " +
                   text(numbers[k + 1]) + "\n;\nsetAttr " + melString(curve + ".kit" + at) + " " +
                   text(numbers[k + 2]) + "\n;\nsetAttr " + melString(curve + ".kot" + at) + " " +
                   text(numbers[k + 3]) + "\n;");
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
    MStatus status;  // whether it names a plug at all, array or not
    mayastub::isArrayPlug(scope_.mapPlug(node + "." + attribute), &status);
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
