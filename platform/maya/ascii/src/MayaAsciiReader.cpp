#include <mayaascii/MayaAsciiReader.h>

// Maya stand-in
#include <maya/MDagPath.h>
#include <maya/MMatrix.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MTime.h>
#include <mayastub/Scene.h>
#include <mayastub/SceneDump.h>
#include <mayaascii/SceneEdits.h>

// reader
#include "Arguments.h"
#include "ByteSource.h"
#include "CommandFlags.h"
#include "Lexer.h"
#include "ReaderInternal.h"
#include "Units.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <string_view>
#include <utility>

namespace mayaascii {
namespace detail {

namespace {

using mayastub::AttrType;
using mayastub::Value;

// Everything a statement other than setAttr says fits in far fewer tokens.
constexpr size_t kMaxStatementTokens = 4096;
// A setAttr value list longer than this is bulk data (vertices, weights): nobody reads it.
constexpr size_t kMaxUntypedNumbers = 16;
// stringArray and componentList values are kept; past this many items they are not.
constexpr size_t kMaxArrayItems = 1u << 20;

constexpr double kPi = 3.14159265358979323846;

// Data that nothing in the graph reads: the value is passed over unseen.
constexpr std::string_view kBulkTypes[] = {
    "polyFaces",       "dataPolyComponent",
    "nurbsCurve",      "nurbsSurface",
    "nurbsTrimface",   "dataReferenceEdits",
    "Int32Array",      "doubleArray",
    "floatArray",      "vectorArray",
    "pointArray",      "mesh",
    "lattice",         "subd",
    "sphere",          "cone",
    "dataBezierCurve", "subdiv",
    "attributeAlias",  "cellArray",
};
constexpr std::string_view kMeshBulkAttributes[] = {
    "vt", "ed", "fc", "n", "pt", "uvsp", "vn", "fn", "vrts", "edge", "face", "colors", "clr", "cd"};

template <size_t N>
bool isOneOf(const std::string_view (&names)[N], std::string_view name) {
    for (std::string_view candidate : names) {
        if (name == candidate) {
            return true;
        }
    }
    return false;
}

// Non-finite values spelled alike on every platform.
std::string numberText(double v) {
    if (std::isnan(v)) {
        return "nan";
    }
    if (std::isinf(v)) {
        return v < 0 ? "-inf" : "inf";
    }
    std::ostringstream text;
    text << v;
    return text.str();
}

bool isBoolWord(const std::string& word, bool& value) {
    if (word == "yes" || word == "on" || word == "true") {
        value = true;
        return true;
    }
    if (word == "no" || word == "off" || word == "false") {
        value = false;
        return true;
    }
    return false;
}

std::string statusText(const MStatus& status) {
    const MString text = status.errorString();
    const char* chars = text.asChar();
    return chars != nullptr ? std::string(chars) : std::string();
}

// "|a|b.iog[0].og" -> node "|a|b", plug "iog[0].og". Node names never hold a '.'.
bool splitPlug(const std::string& nodeDotPlug, std::string& node, std::string& plug) {
    const size_t dot = nodeDotPlug.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == nodeDotPlug.size()) {
        return false;
    }
    node = nodeDotPlug.substr(0, dot);
    plug = nodeDotPlug.substr(dot + 1);
    return true;
}

// "iog[0].og[1].gcl": the last attribute named, "gcl", and whether the plug is a range.
struct PlugShape {
    std::string leaf;
    bool range = false;
};

PlugShape shapeOf(const std::string& plugPath) {
    PlugShape shape;
    shape.range = plugPath.find(':') != std::string::npos;
    const size_t lastDot = plugPath.rfind('.');
    const size_t leafStart = lastDot == std::string::npos ? 0 : lastDot + 1;
    const size_t leafEnd = plugPath.find('[', leafStart);
    shape.leaf = plugPath.substr(
        leafStart, leafEnd == std::string::npos ? std::string::npos : leafEnd - leafStart);
    return shape;
}

class Reader {
  public:
    Reader(ByteSource& source, const std::string& name, size_t chunk)
        : lexer_(source, chunk), file_(name) {}

    ReadResult run();

  private:
    // Statement plumbing. Every bool below is false once reading must stop (result_ holds why).
    bool fatal(const std::string& what, int line);
    bool lexerFailure();
    bool skipRest();
    bool collect(std::vector<Item>& items);
    void warn(const std::string& what) { warnAt(statementLine_, what); }
    void warnAt(int line, const std::string& what);
    // One warning per unknown flag of a command and what became of its statements; the count
    // of later statements is added to it at the end.
    void warnUnknownFlag(std::string_view command, const std::string& flag, int line, bool skipped);
    // Reads a whole statement and hands its arguments to a command that only warns, never stops.
    bool runCommand(std::string_view command, void (Reader::*handler)(const ParsedArgs&));

    void doNothing(const ParsedArgs&) {}
    void doCreateNode(const ParsedArgs& parsed);
    void doSelect(const ParsedArgs& parsed);
    void doRename(const ParsedArgs& parsed);
    void doParent(const ParsedArgs& parsed);
    void doConnectAttr(const ParsedArgs& parsed);
    void doDisconnectAttr(const ParsedArgs& parsed);
    void removeParents(const ParsedArgs& parsed);
    void doAddAttr(const ParsedArgs& parsed);
    void doCurrentUnit(const ParsedArgs& parsed);
    void doFile(const ParsedArgs& parsed);
    bool doSetAttr();

    void setValue(const MObject& node, const std::string& nodeRef, const std::string& plugPath,
                  const std::string& type, const std::vector<Item>& values);
    bool isMesh(const MObject& node);
    bool buildValue(const std::string& type, const std::vector<Item>& values, Value& out,
                    std::string& why);
    Value inInternalUnits(const MObject& node, const std::string& leaf, const Value& value);
    MObject resolveNode(const std::string& name, std::string& why);

    Lexer lexer_;
    const CommandSpec* setAttrSpec_ = findCommand("setAttr");
    std::string file_;
    ReadResult result_;
    int statementLine_ = 0;
    size_t warningsLeftOut_ = 0;
    bool abandoned_ = false;  // collect() gave the statement up after a warning

    MObject current_;
    double linearFactor_ = 1.0;           // centimetres per file unit
    double angularFactor_ = kPi / 180.0;  // radians per file unit
    std::set<std::string> referencesWarned_;
    std::map<std::string, UnitKind> dynamicUnits_;  // "node.longName"
    MObject meshCheckNode_;                         // the node isMesh() answered for last
    bool meshCheckResult_ = false;
    struct UnknownFlagSeen {
        size_t warning;  // index in result_.warnings, or npos when it was left out
        size_t later = 0;
    };
    std::map<std::string, UnknownFlagSeen> unknownFlags_;  // "command flag skipped"
};

ReadResult Reader::run() {
    for (;;) {
        const Token& token = lexer_.next();
        if (token.kind == TokenKind::Error) {
            lexerFailure();
            break;
        }
        if (token.kind == TokenKind::EndOfFile) {
            result_.ok = true;
            break;
        }
        if (token.kind == TokenKind::End) {
            continue;
        }
        statementLine_ = token.line;
        bool going = true;
        if (token.kind != TokenKind::Word) {
            warn("a statement cannot start with '" + token.text + "'; skipped");
            going = skipRest();
        } else {
            const std::string command = token.text;
            if (command == "setAttr") {
                going = doSetAttr();
            } else if (command == "connectAttr") {
                going = runCommand(command, &Reader::doConnectAttr);
            } else if (command == "createNode") {
                going = runCommand(command, &Reader::doCreateNode);
            } else if (command == "rename") {
                going = runCommand(command, &Reader::doRename);
            } else if (command == "select") {
                going = runCommand(command, &Reader::doSelect);
            } else if (command == "addAttr") {
                going = runCommand(command, &Reader::doAddAttr);
            } else if (command == "parent") {
                going = runCommand(command, &Reader::doParent);
            } else if (command == "disconnectAttr") {
                going = runCommand(command, &Reader::doDisconnectAttr);
            } else if (command == "currentUnit") {
                going = runCommand(command, &Reader::doCurrentUnit);
            } else if (command == "file") {
                going = runCommand(command, &Reader::doFile);
            } else if (findCommand(command) != nullptr) {
                // Plug-ins, file information, locks, light links, metadata: nothing the graph
                // keeps, but their flags are checked like any other command's.
                going = runCommand(command, &Reader::doNothing);
            } else {
                warn("command '" + command + "' is not read; statement skipped");
                going = skipRest();
            }
        }
        if (!going) {
            break;
        }
    }
    for (const auto& entry : unknownFlags_) {
        if (entry.second.later != 0 && entry.second.warning != std::string::npos) {
            std::ostringstream more;
            more << " (and in " << entry.second.later << " later statements)";
            result_.warnings[entry.second.warning].text += more.str();
        }
    }
    if (warningsLeftOut_ != 0) {
        std::ostringstream text;
        text << file_ << ": " << warningsLeftOut_ << " further warnings left out";
        result_.warnings.push_back(Diagnostic{0, text.str()});
    }
    return std::move(result_);
}

bool Reader::fatal(const std::string& what, int line) {
    std::ostringstream text;
    text << file_ << ':' << line << ": " << what;
    result_.ok = false;
    result_.error = text.str();
    result_.errorLine = line;
    return false;
}

bool Reader::lexerFailure() {
    if (lexer_.failed()) {
        return fatal(lexer_.error(), lexer_.errorLine());
    }
    return fatal("the statement is not ended by ';'", statementLine_);
}

void Reader::warnAt(int line, const std::string& what) {
    if (result_.warnings.size() >= kMaxWarnings) {
        ++warningsLeftOut_;
        return;
    }
    std::ostringstream text;
    text << file_ << ':' << line << ": " << what;
    result_.warnings.push_back(Diagnostic{line, text.str()});
}

bool Reader::skipRest() {
    return lexer_.skipStatement() ? true : lexerFailure();
}

// The tokens up to the ';', with ( "a" + "b" ) joins folded into one string.
bool Reader::collect(std::vector<Item>& items) {
    abandoned_ = false;
    for (;;) {
        const Token& token = lexer_.next();
        switch (token.kind) {
            case TokenKind::End:
                return true;
            case TokenKind::EndOfFile:
            case TokenKind::Error:
                return lexerFailure();
            case TokenKind::LParen: {
                Item joined{TokenKind::String, std::string(), 0.0, token.line};
                bool expectString = true;
                for (;;) {
                    const Token& part = lexer_.next();
                    if (part.kind == TokenKind::EndOfFile || part.kind == TokenKind::Error) {
                        return lexerFailure();
                    }
                    if (part.kind == TokenKind::RParen && !expectString) {
                        break;
                    }
                    if (expectString && part.kind == TokenKind::String) {
                        joined.text += part.text;
                        if (joined.text.size() > Lexer::kMaxToken) {
                            return fatal("a joined string is longer than 16 MiB", joined.line);
                        }
                        expectString = false;
                    } else if (!expectString && part.kind == TokenKind::Plus) {
                        expectString = true;
                    } else {
                        warnAt(part.line,
                               "only strings joined with '+' may stand in ( ); "
                               "statement skipped");
                        items.clear();
                        abandoned_ = true;
                        if (part.kind == TokenKind::End) {
                            return true;
                        }
                        return skipRest();
                    }
                }
                items.push_back(std::move(joined));
                break;
            }
            default:
                items.push_back(itemOf(token));
                break;
        }
        if (items.size() > kMaxStatementTokens) {
            warn("statement too long to be read; skipped");
            items.clear();
            abandoned_ = true;
            return skipRest();
        }
    }
}

void Reader::warnUnknownFlag(std::string_view command, const std::string& flag, int line,
                             bool skipped) {
    const std::string key = std::string(command) + " " + flag + (skipped ? " 1" : " 0");
    auto [it, first] = unknownFlags_.try_emplace(key, UnknownFlagSeen{std::string::npos});
    if (!first) {
        ++it->second.later;
        return;
    }
    if (result_.warnings.size() < kMaxWarnings) {
        it->second.warning = result_.warnings.size();
    }
    warnAt(line, std::string(command) + ": flag " + flag + " not known; " +
                     (skipped ? "statement skipped" : "ignored"));
}

bool Reader::runCommand(std::string_view command, void (Reader::*handler)(const ParsedArgs&)) {
    std::vector<Item> items;
    if (!collect(items)) {
        return false;
    }
    if (abandoned_) {
        return true;
    }
    ParsedArgs parsed;
    parseArguments(items, *findCommand(command), parsed);
    const bool skipped = parsed.ambiguous();
    for (const UnknownFlag& flag : parsed.unknown) {
        warnUnknownFlag(command, flag.flag, flag.line, skipped);
    }
    for (const std::string& flag : parsed.withoutValues) {
        warn(std::string(command) + ": flag " + flag + " has no value");
    }
    if (!skipped) {
        (this->*handler)(parsed);
    }
    return true;
}

MObject Reader::resolveNode(const std::string& name, std::string& why) {
    return resolveSceneNode(name, why);
}

void Reader::doCreateNode(const ParsedArgs& parsed) {
    current_ = MObject();
    if (parsed.args.empty() ||
        (parsed.args[0].kind != TokenKind::Word && parsed.args[0].kind != TokenKind::String)) {
        warn("createNode needs a node type");
        return;
    }
    const std::string type = parsed.args[0].text;
    std::string name;
    std::string parent;
    if (const Item* value = parsed.value("n")) {
        if (value->kind != TokenKind::String && value->kind != TokenKind::Word) {
            warn("createNode -n needs a name, not '" + value->text + "'");
            return;
        }
        name = value->text;
    }
    if (const Item* value = parsed.value("p")) {
        if (value->kind != TokenKind::String && value->kind != TokenKind::Word) {
            warn("createNode -p needs a node name, not '" + value->text + "'");
            return;
        }
        parent = value->text;
    }
    if (parsed.has("s") && !name.empty()) {
        // A shared node merges with the one the scene already has.
        MStatus found;
        const MObject existing =
            mayastub::findNode(parent.empty() ? name : parent + "|" + name, &found);
        if (found && mayastub::nodeType(existing) == type) {
            current_ = existing;
            return;
        }
    }
    if (!parent.empty()) {
        MStatus found;
        mayastub::findNode(parent, &found);
        if (!found) {
            warn("createNode " + type + ": no parent node named '" + parent + "'");
            return;
        }
    }
    MStatus status;
    MObject node = mayastub::createNode(type, name, parent, &status);
    if (!status) {
        warn("createNode " + type + " '" + name + "' failed: " + statusText(status));
        return;
    }
    current_ = node;
}

void Reader::doSelect(const ParsedArgs& parsed) {
    current_ = MObject();
    if (parsed.has("cl") || parsed.args.empty()) {
        return;
    }
    const Item& target = parsed.args.back();
    if (target.kind != TokenKind::Word && target.kind != TokenKind::String) {
        warn("select needs a node name, not '" + target.text + "'");
        return;
    }
    std::string why;
    current_ = resolveNode(target.text, why);
    if (current_.isNull()) {
        warn("select: " + why);
    }
}

void Reader::doRename(const ParsedArgs& parsed) {
    if (parsed.has("uid") || parsed.args.empty()) {
        const Item* uid = parsed.value("uid");
        if (uid != nullptr && parsed.args.empty() && !current_.isNull()) {
            mayastub::setNodeUuid(current_, uid->text);
        }
        return;
    }
    for (const Item& arg : parsed.args) {
        if (arg.kind != TokenKind::Word && arg.kind != TokenKind::String) {
            warn("rename needs names, not '" + arg.text + "'");
            return;
        }
    }
    MObject node = current_;
    std::string newName = parsed.args.back().text;
    if (parsed.args.size() >= 2) {
        std::string why;
        node = resolveNode(parsed.args[0].text, why);
        if (node.isNull()) {
            warn("rename: " + why);
            return;
        }
    } else if (node.isNull()) {
        warn("rename with one name needs a current node");
        return;
    }
    MStatus status;
    mayastub::renameNode(node, newName, &status);
    if (!status) {
        warn("rename to '" + newName + "' failed: " + statusText(status));
    }
}

void Reader::doParent(const ParsedArgs& parsed) {
    const bool toWorld = parsed.has("w");
    const bool add = parsed.has("add");
    if (parsed.has("rm")) {
        removeParents(parsed);
        return;
    }
    if (parsed.args.size() < (toWorld ? 1u : 2u)) {
        warn("parent needs a child and a parent");
        return;
    }
    std::vector<MObject> nodes;
    for (const Item& arg : parsed.args) {
        std::string why;
        MObject node = arg.kind == TokenKind::Number ? MObject() : resolveNode(arg.text, why);
        if (node.isNull()) {
            warn("parent: " + (why.empty() ? "'" + arg.text + "' is not a node name" : why));
            return;
        }
        nodes.push_back(node);
    }
    MObject parent;
    if (!toWorld) {
        parent = nodes.back();
        nodes.pop_back();
    }
    for (size_t i = 0; i < nodes.size(); ++i) {
        const MStatus status =
            add ? mayastub::addParent(nodes[i], parent) : mayastub::setParent(nodes[i], parent);
        if (!status) {
            warn("parent of '" + parsed.args[i].text + "' failed: " + statusText(status));
        }
    }
}

// "parent -rm": each argument loses the parent its path names, or its first one.
void Reader::removeParents(const ParsedArgs& parsed) {
    for (const Item& arg : parsed.args) {
        std::string why;
        const MObject node = arg.kind == TokenKind::Number ? MObject() : resolveNode(arg.text, why);
        if (node.isNull()) {
            warn("parent: " + (why.empty() ? "'" + arg.text + "' is not a node name" : why));
            continue;
        }
        MObject parent;
        const size_t bar = arg.text.rfind('|');
        if (bar != std::string::npos && bar > 0) {
            parent = resolveNode(arg.text.substr(0, bar), why);
        } else if (const std::vector<MObject> parents = mayastub::parentsOf(node);
                   !parents.empty()) {
            parent = parents.front();
        }
        const MStatus status =
            parent.isNull() ? MStatus(MS::kInvalidParameter) : mayastub::removeParent(node, parent);
        if (!status) {
            warn("parent -rm of '" + arg.text + "' failed: " + statusText(status));
        }
    }
}

void Reader::doDisconnectAttr(const ParsedArgs& parsed) {
    if (parsed.args.size() != 2 || parsed.args[0].kind == TokenKind::Number ||
        parsed.args[1].kind == TokenKind::Number) {
        warn("disconnectAttr needs a source and a destination plug");
        return;
    }
    const MStatus status = mayastub::disconnectAttr(parsed.args[0].text, parsed.args[1].text);
    if (!status) {
        warn("disconnectAttr " + parsed.args[0].text + " " + parsed.args[1].text +
             " failed: " + statusText(status));
    }
}

void Reader::doConnectAttr(const ParsedArgs& parsed) {
    if (parsed.args.size() != 2 || parsed.args[0].kind == TokenKind::Number ||
        parsed.args[1].kind == TokenKind::Number) {
        warn("connectAttr needs a source and a destination plug");
        return;
    }
    mayastub::ConnectOptions options;
    options.nextAvailable = parsed.has("na");
    options.force = parsed.has("f");

    const std::string& src = parsed.args[0].text;
    const std::string& dst = parsed.args[1].text;
    std::string srcNodeName, srcPlug, dstNodeName, dstPlug;
    if (!splitPlug(src, srcNodeName, srcPlug) || !splitPlug(dst, dstNodeName, dstPlug)) {
        warn("connectAttr: '" + (splitPlug(src, srcNodeName, srcPlug) ? dst : src) +
             "' is not a node.attribute plug");
        return;
    }
    std::string why;
    const MObject srcNode = resolveNode(srcNodeName, why);
    const MObject dstNode = srcNode.isNull() ? MObject() : resolveNode(dstNodeName, why);
    if (srcNode.isNull() || dstNode.isNull()) {
        warn("connectAttr " + src + " " + dst + ": " + why);
        return;
    }
    MStatus status = mayastub::connectAttr(src, dst, options);
    if (status) {
        return;
    }
    const PlugShape srcShape = shapeOf(srcPlug);
    const PlugShape dstShape = shapeOf(dstPlug);
    mayastub::AttrInfo known;
    AttrType type = AttrType::kMessage;
    if (mayastub::attributeInfo(srcNode, srcShape.leaf, known) ||
        mayastub::attributeInfo(dstNode, dstShape.leaf, known)) {
        type = known.type;
    }
    const Created srcCreated = createMissingAttributes(srcNode, srcPlug, type, false);
    if (srcCreated == Created::kFailed) {
        warn("connectAttr: " + srcNodeName + " has no attribute '" + srcPlug + "'");
        return;
    }
    const Created dstCreated =
        createMissingAttributes(dstNode, dstPlug, type, options.nextAvailable);
    if (dstCreated == Created::kFailed) {
        warn("connectAttr: " + dstNodeName + " has no attribute '" + dstPlug + "'");
        return;
    }
    if (srcCreated == Created::kCreated || dstCreated == Created::kCreated) {
        status = mayastub::connectAttr(src, dst, options);
    }
    if (!status) {
        warn("connectAttr " + src + " " + dst + " failed: " + statusText(status));
    }
}

bool attrTypeOf(const std::string& name, bool dataType, AttrType& type, UnitKind& unit) {
    static const std::pair<const char*, AttrType> kAttributeTypes[] = {
        {"bool", AttrType::kBool},
        {"byte", AttrType::kShort},
        {"char", AttrType::kShort},
        {"short", AttrType::kShort},
        {"enum", AttrType::kShort},
        {"long", AttrType::kInt},
        {"int", AttrType::kInt},
        {"float", AttrType::kFloat},
        {"floatLinear", AttrType::kFloat},
        {"floatAngle", AttrType::kFloat},
        {"double", AttrType::kDouble},
        {"doubleLinear", AttrType::kDouble},
        {"doubleAngle", AttrType::kDouble},
        {"time", AttrType::kTime},
        {"double2", AttrType::kDouble2},
        {"double3", AttrType::kDouble3},
        {"float2", AttrType::kFloat2},
        {"float3", AttrType::kFloat3},
        {"long2", AttrType::kInt2},
        {"long3", AttrType::kInt3},
        {"short2", AttrType::kShort2},
        {"short3", AttrType::kShort3},
        {"matrix", AttrType::kMatrix},
        {"fltMatrix", AttrType::kMatrix},
        {"message", AttrType::kMessage},
        {"compound", AttrType::kCompound},
        {"reflectance", AttrType::kFloat3},
        {"spectrum", AttrType::kFloat3},
        {"reflectanceRGB", AttrType::kFloat3},
        {"spectrumRGB", AttrType::kFloat3},
        {"generic", AttrType::kMessage},
        {"typed", AttrType::kMessage},
    };
    static const std::pair<const char*, AttrType> kDataTypes[] = {
        {"string", AttrType::kString},
        {"stringArray", AttrType::kStringArray},
        {"componentList", AttrType::kStringArray},
        {"matrix", AttrType::kMatrix},
        {"double2", AttrType::kDouble2},
        {"double3", AttrType::kDouble3},
        {"float2", AttrType::kFloat2},
        {"float3", AttrType::kFloat3},
        {"long2", AttrType::kInt2},
        {"long3", AttrType::kInt3},
        {"short2", AttrType::kShort2},
        {"short3", AttrType::kShort3},
    };
    unit = UnitKind::kNone;
    if (!dataType) {
        if (name == "doubleLinear" || name == "floatLinear") {
            unit = UnitKind::kLinear;
        } else if (name == "doubleAngle" || name == "floatAngle") {
            unit = UnitKind::kAngular;
        }
        for (const auto& entry : kAttributeTypes) {
            if (name == entry.first) {
                type = entry.second;
                return true;
            }
        }
        return false;
    }
    for (const auto& entry : kDataTypes) {
        if (name == entry.first) {
            type = entry.second;
            return true;
        }
    }
    type = AttrType::kMessage;  // generic data (meshes, curves, arrays) carries no value here
    return true;
}

void Reader::doAddAttr(const ParsedArgs& parsed) {
    MObject node = current_;
    if (!parsed.args.empty()) {
        std::string why;
        node = resolveNode(parsed.args.back().text, why);
        if (node.isNull()) {
            warn("addAttr: " + why);
            return;
        }
    }
    if (node.isNull()) {
        warn("addAttr with no current node");
        return;
    }
    auto flagText = [&parsed](const char* name, std::string& out) {
        const Item* value = parsed.value(name);
        if (value == nullptr) {
            return false;
        }
        out = value->text;
        return true;
    };
    mayastub::AttrSpec spec;
    std::string shortName;
    flagText("ln", spec.longName);
    flagText("sn", shortName);
    if (spec.longName.empty()) {
        spec.longName = shortName;
    }
    if (spec.longName.empty()) {
        warn("addAttr needs -ln or -sn");
        return;
    }
    spec.shortName = shortName == spec.longName ? std::string() : shortName;
    UnitKind unit = UnitKind::kNone;
    std::string typeName;
    spec.type = AttrType::kDouble;
    if (flagText("at", typeName)) {
        if (!attrTypeOf(typeName, false, spec.type, unit)) {
            warn("addAttr " + spec.longName + ": attribute type '" + typeName + "' not known");
            return;
        }
    } else if (flagText("dt", typeName)) {
        attrTypeOf(typeName, true, spec.type, unit);
    }
    spec.multi = parsed.has("m");
    flagText("p", spec.parent);
    if (const Item* value = parsed.value("dv")) {
        if (value->kind == TokenKind::Number) {
            double number = value->number;
            if (unit == UnitKind::kLinear) {
                number *= linearFactor_;
            } else if (unit == UnitKind::kAngular) {
                number *= angularFactor_;
            }
            spec.defaultValue = Value(number).convertedTo(spec.type);
        } else {
            warn("addAttr " + spec.longName + ": -dv needs a number");
        }
    }
    const MStatus status = mayastub::addAttribute(node, spec);
    if (!status) {
        warn("addAttr " + spec.longName + " failed: " + statusText(status));
        return;
    }
    if (unit != UnitKind::kNone) {
        dynamicUnits_[mayastub::nodeName(node) + "." + spec.longName] = unit;
        if (!spec.parent.empty()) {
            // A double3 of distances takes the distance unit as a whole too.
            mayastub::AttrInfo parentInfo;
            if (mayastub::attributeInfo(node, spec.parent, parentInfo)) {
                dynamicUnits_[mayastub::nodeName(node) + "." + parentInfo.longName] = unit;
            }
        }
    }
}

void Reader::doCurrentUnit(const ParsedArgs& parsed) {
    if (const Item* value = parsed.value("l")) {
        if (!linearUnitFactor(value->text, linearFactor_)) {
            warn("linear unit '" + value->text + "' not known; centimetres assumed");
            linearFactor_ = 1.0;
        }
    }
    if (const Item* value = parsed.value("a")) {
        if (!angularUnitFactor(value->text, angularFactor_)) {
            warn("angular unit '" + value->text + "' not known; degrees assumed");
            angularFactor_ = kPi / 180.0;
        }
    }
    if (const Item* value = parsed.value("t")) {
        MTime::Unit unit = MTime::kFilm;
        if (!mayastub::timeUnitFromString(value->text, unit) || !mayastub::setTimeUnit(unit)) {
            warn("time unit '" + value->text + "' not known; the time unit is unchanged");
        }
    }
}

void Reader::doFile(const ParsedArgs& parsed) {
    if (!parsed.has("r") && !parsed.has("rdi")) {
        return;
    }
    // Both the depth line and the load line describe one reference: say it once.
    std::string path = parsed.args.empty() ? std::string() : parsed.args.back().text;
    std::string key = path;
    if (const Item* value = parsed.value("rfn")) {
        key = value->text;
    }
    if (referencesWarned_.insert(key).second) {
        warn("referenced file '" + path + "' is not read");
    }
}

bool Reader::buildValue(const std::string& type, const std::vector<Item>& values, Value& out,
                        std::string& why) {
    auto numbers = [&values, &why](size_t count, double* into) {
        if (values.size() != count) {
            std::ostringstream text;
            text << count << " numbers are needed, " << values.size() << " given";
            why = text.str();
            return false;
        }
        for (size_t i = 0; i < count; ++i) {
            if (values[i].kind != TokenKind::Number) {
                why = "a number is needed, not '" + values[i].text + "'";
                return false;
            }
            into[i] = values[i].number;
        }
        return true;
    };
    // Integers and floats only take numbers they can hold; anything else would be undefined.
    auto fits = [&type, &why](const double* into, size_t count, double low, double high) {
        for (size_t i = 0; i < count; ++i) {
            const bool isFloat = type[0] == 'f';
            const double v = isFloat ? into[i] : std::trunc(into[i]);
            if (isFloat && !std::isfinite(v)) {
                continue;  // a float holds infinities and NaNs as they are
            }
            if (!(v >= low && v <= high)) {
                why = numberText(into[i]) + " is out of range for " + type;
                return false;
            }
        }
        return true;
    };
    constexpr double kShortLow = -32768.0, kShortHigh = 32767.0;
    constexpr double kIntLow = -2147483648.0, kIntHigh = 2147483647.0;
    constexpr double kFloatHigh = double(std::numeric_limits<float>::max());
    double n[16] = {};
    // The range of a tuple type by its first letter: double, float, long or short.
    auto tupleFits = [&type, &fits, &n](size_t count) {
        switch (type[0]) {
            case 'f':
                return fits(n, count, -kFloatHigh, kFloatHigh);
            case 'l':
                return fits(n, count, kIntLow, kIntHigh);
            case 's':
                return fits(n, count, kShortLow, kShortHigh);
            default:
                return true;
        }
    };
    if (type.empty()) {
        if (values.size() == 1) {
            const Item& v = values[0];
            bool flag = false;
            if (v.kind == TokenKind::Number) {
                out = Value(v.number);
            } else if (v.kind == TokenKind::String) {
                out = Value(v.text);
            } else if (v.kind == TokenKind::Word && isBoolWord(v.text, flag)) {
                out = Value(flag);
            } else {
                why = "'" + v.text + "' is not a value";
                return false;
            }
            return true;
        }
        if (values.size() == 2 && numbers(2, n)) {
            out = Value(mayastub::Double2{n[0], n[1]});
            return true;
        }
        if (values.size() == 3 && numbers(3, n)) {
            out = Value(mayastub::Double3{n[0], n[1], n[2]});
            return true;
        }
        if (values.size() == 16 && numbers(16, n)) {
            double m[4][4];
            std::memcpy(m, n, sizeof m);
            out = Value(MMatrix(m));
            return true;
        }
        if (why.empty()) {
            why = "a list of this many values is not kept";
        }
        return false;
    }
    if (type == "string") {
        if (values.size() != 1 || values[0].kind != TokenKind::String) {
            why = values.empty() ? "a string is needed"
                                 : "a string is needed, not '" + values[0].text + "'";
            return false;
        }
        out = Value(values[0].text);
        return true;
    }
    if (type == "double2" || type == "float2" || type == "long2" || type == "short2") {
        if (!numbers(2, n) || !tupleFits(2)) {
            return false;
        }
        if (type == "double2") {
            out = Value(mayastub::Double2{n[0], n[1]});
        } else if (type == "float2") {
            out = Value(mayastub::Float2{float(n[0]), float(n[1])});
        } else if (type == "long2") {
            out = Value(mayastub::Int2{int32_t(n[0]), int32_t(n[1])});
        } else {
            out = Value(mayastub::Short2{int16_t(n[0]), int16_t(n[1])});
        }
        return true;
    }
    if (type == "double3" || type == "float3" || type == "long3" || type == "short3") {
        if (!numbers(3, n) || !tupleFits(3)) {
            return false;
        }
        if (type == "double3") {
            out = Value(mayastub::Double3{n[0], n[1], n[2]});
        } else if (type == "float3") {
            out = Value(mayastub::Float3{float(n[0]), float(n[1]), float(n[2])});
        } else if (type == "long3") {
            out = Value(mayastub::Int3{int32_t(n[0]), int32_t(n[1]), int32_t(n[2])});
        } else {
            out = Value(mayastub::Short3{int16_t(n[0]), int16_t(n[1]), int16_t(n[2])});
        }
        return true;
    }
    if (type == "matrix") {
        if (!values.empty() && values[0].kind != TokenKind::Number) {
            return false;  // the "xform" form: a decomposed transform nobody reads back
        }
        if (!numbers(16, n)) {
            return false;
        }
        double m[4][4];
        std::memcpy(m, n, sizeof m);
        out = Value(MMatrix(m));
        return true;
    }
    if (type == "stringArray" || type == "componentList") {
        if (values.empty() || values[0].kind != TokenKind::Number || !(values[0].number >= 0) ||
            values[0].number > double(kMaxArrayItems) ||
            values[0].number != std::trunc(values[0].number)) {
            why = "a count is needed first";
            return false;
        }
        const size_t count = size_t(values[0].number);
        if (count != values.size() - 1) {
            std::ostringstream text;
            text << count << " strings announced, " << values.size() - 1 << " given";
            why = text.str();
            return false;
        }
        mayastub::StringArray strings;
        strings.reserve(count);
        for (size_t i = 1; i < values.size(); ++i) {
            if (values[i].kind != TokenKind::String) {
                why = "a string is needed, not '" + values[i].text + "'";
                return false;
            }
            strings.push_back(values[i].text);
        }
        out = Value(strings);
        return true;
    }
    why = "values of type '" + type + "' are not kept";
    return false;
}

Value Reader::inInternalUnits(const MObject& node, const std::string& leaf, const Value& value) {
    if (linearFactor_ == 1.0 && angularFactor_ == 1.0) {
        return value;
    }
    UnitKind kind = UnitKind::kNone;
    mayastub::AttrInfo info;
    if (mayastub::attributeInfo(node, leaf, info)) {
        if (info.dynamic) {
            auto it = dynamicUnits_.find(mayastub::nodeName(node) + "." + info.longName);
            if (it == dynamicUnits_.end() && !info.parent.empty()) {
                it = dynamicUnits_.find(mayastub::nodeName(node) + "." + info.parent);
            }
            if (it != dynamicUnits_.end()) {
                kind = it->second;
            }
        } else {
            kind = builtInUnitKind(info.longName);
        }
    }
    const double factor = kind == UnitKind::kLinear    ? linearFactor_
                          : kind == UnitKind::kAngular ? angularFactor_
                                                       : 1.0;
    if (factor == 1.0) {
        return value;
    }
    switch (value.type()) {
        case AttrType::kDouble:
        case AttrType::kFloat:
            return Value(value.asDouble() * factor);
        case AttrType::kDouble2:
            return Value(
                mayastub::Double2{value.component(0) * factor, value.component(1) * factor});
        case AttrType::kDouble3:
        case AttrType::kFloat3: {
            const mayastub::Double3 v = value.asDouble3();
            return Value(mayastub::Double3{v[0] * factor, v[1] * factor, v[2] * factor});
        }
        default:
            return value;
    }
}

void Reader::setValue(const MObject& node, const std::string& nodeRef, const std::string& plugPath,
                      const std::string& type, const std::vector<Item>& values) {
    const bool byPath = !nodeRef.empty();
    auto label = [&]() { return byPath ? nodeRef : mayastub::nodeName(node); };
    Value value;
    std::string why;
    if (!buildValue(type, values, value, why)) {
        if (!why.empty()) {  // empty: a form that is read but deliberately not kept
            warn("setAttr " + label() + "." + plugPath + ": " + why);
        }
        return;
    }
    const PlugShape shape = shapeOf(plugPath);
    // A plug named through a DAG path ("|b|s.iog") means that path's instance.
    auto store = [&](const Value& v) {
        return byPath ? mayastub::setAttr(nodeRef + "." + plugPath, v)
                      : mayastub::setAttr(node, plugPath, v);
    };
    MStatus status = store(inInternalUnits(node, shape.leaf, value));
    if (status) {
        return;
    }
    const Created created = createMissingAttributes(node, plugPath, value.type(), false);
    if (created == Created::kFailed) {
        warn("setAttr: " + label() + " has no attribute '" + plugPath + "'");
        return;
    }
    if (created == Created::kCreated) {
        status = store(value);
    }
    if (!status) {
        warn("setAttr " + label() + "." + plugPath + " failed: " + statusText(status));
    }
}

bool Reader::doSetAttr() {
    std::string type;
    std::string plugPath;
    std::string nodeRef;  // the node as the plug names it; empty for the current node
    MObject node;
    bool havePlug = false;
    for (;;) {
        const Token& token = lexer_.next();
        if (token.kind == TokenKind::EndOfFile || token.kind == TokenKind::Error) {
            return lexerFailure();
        }
        if (token.kind == TokenKind::End) {
            if (!havePlug) {
                warn("setAttr needs a plug");
            }
            return true;  // flags only: sizes, locks, keyable state
        }
        if (token.kind == TokenKind::Flag) {
            const FlagSpec* spec = findFlag(*setAttrSpec_, token.text);
            if (spec == nullptr) {
                // Only a flag followed by another flag or the end is plainly without values.
                const std::string flag = token.text;
                const int line = token.line;
                const Token& after = lexer_.next();
                const bool alone = after.kind == TokenKind::Flag || after.kind == TokenKind::End;
                lexer_.unget();
                warnUnknownFlag("setAttr", flag, line, !alone);
                if (!alone) {
                    return skipRest();
                }
                continue;
            }
            if (spec->arity == 0) {
                continue;
            }
            const bool isType = spec->shortName == "typ";
            const Token& argument = lexer_.next();
            if (argument.kind == TokenKind::EndOfFile || argument.kind == TokenKind::Error) {
                return lexerFailure();
            }
            if (argument.kind == TokenKind::End) {
                return true;
            }
            if (isType) {
                type = argument.text;
            }
            continue;
        }
        if (havePlug || (token.kind != TokenKind::String && token.kind != TokenKind::Word)) {
            if (!havePlug) {
                warn("setAttr needs a plug, not '" + token.text + "'");
                return skipRest();
            }
            lexer_.unget();
            break;
        }
        havePlug = true;
        const std::string& plug = token.text;
        if (!plug.empty() && plug[0] == '.') {
            if (current_.isNull()) {
                warn("setAttr " + plug + " with no current node");
                return skipRest();
            }
            node = current_;
            plugPath = plug.substr(1);
        } else {
            std::string why;
            if (!splitPlug(plug, nodeRef, plugPath)) {
                warn("setAttr: '" + plug + "' is not a plug");
                return skipRest();
            }
            node = resolveNode(nodeRef, why);
            if (node.isNull()) {
                warn("setAttr " + plug + ": " + why);
                return skipRest();
            }
        }
        // Bulk data is passed over unseen, before even its type is read.
        const PlugShape shape = shapeOf(plugPath);
        if (shape.range || plugPath.empty() ||
            (isOneOf(kMeshBulkAttributes, shape.leaf) && isMesh(node))) {
            return skipRest();
        }
    }
    if (!type.empty() && isOneOf(kBulkTypes, type)) {
        return skipRest();
    }
    const bool isArray = type == "stringArray" || type == "componentList";
    const size_t limit = isArray ? kMaxArrayItems : kMaxUntypedNumbers;
    std::vector<Item> values;
    for (;;) {
        const Token& token = lexer_.next();
        if (token.kind == TokenKind::End) {
            break;
        }
        if (token.kind == TokenKind::EndOfFile || token.kind == TokenKind::Error) {
            return lexerFailure();
        }
        if (token.kind == TokenKind::LParen) {
            lexer_.unget();
            std::vector<Item> rest;
            if (!collect(rest)) {
                return false;
            }
            if (abandoned_) {
                return true;
            }
            values.insert(values.end(), rest.begin(), rest.end());
            break;
        }
        if (values.size() == limit) {
            return skipRest();  // longer than anything the graph keeps
        }
        values.push_back(itemOf(token));
    }
    setValue(node, nodeRef, plugPath, type, values);
    return true;
}

bool Reader::isMesh(const MObject& node) {
    if (node != meshCheckNode_) {
        meshCheckNode_ = node;
        meshCheckResult_ = mayastub::nodeType(node) == "mesh";
    }
    return meshCheckResult_;
}

}  // namespace

ReadResult readFromSource(ByteSource& source, const std::string& nameForMessages, size_t chunk) {
    Reader reader(source, nameForMessages, chunk);
    return reader.run();
}

}  // namespace detail

ReadResult readMayaAsciiFile(const std::string& path) {
    detail::FileSource source;
    std::string why;
    if (!source.open(path, why)) {
        ReadResult result;
        result.error = path + ": cannot open: " + why;
        return result;
    }
    return detail::readFromSource(source, path, detail::Lexer::kDefaultChunk);
}

ReadResult readMayaAsciiText(std::string_view text, const std::string& nameForMessages) {
    detail::MemorySource source(text);
    // A short text needs no full-sized buffer (the lexer grows it for a longer token anyway).
    const size_t chunk = std::min(detail::Lexer::kDefaultChunk, text.size() + 1);
    return detail::readFromSource(source, nameForMessages, chunk);
}

}  // namespace mayaascii
