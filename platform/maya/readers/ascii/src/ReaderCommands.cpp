// The .ma reader's commands other than setAttr: createNode, select, rename, parent, addAttr,
// connectAttr, disconnectAttr, currentUnit and file.

#include "Reader.h"

// Maya stand-in
#include <maya/MString.h>
#include <maya/MTime.h>
#include <mayareaders/SceneEdits.h>

#include "GeometryData.h"

#include <algorithm>
#include <optional>
#include <sstream>
#include <string_view>
#include <utility>

namespace mayaascii::detail {

void Reader::doCreateNode(const ParsedArgs& parsed) {
    current_ = MObject();
    currentForeign_ = false;
    if (parsed.args.empty() ||
        (parsed.args[0].kind != TokenKind::Word && parsed.args[0].kind != TokenKind::String)) {
        warn("createNode needs a node type");
        return;
    }
    // Copied into members that keep their storage from one node to the next.
    std::string& type = createType_;
    std::string& written = createName_;  // the names as the file gives them
    std::string& writtenParent = createParent_;
    type.assign(parsed.args[0].text.data(), parsed.args[0].text.size());
    written.clear();
    writtenParent.clear();
    if (const Item* value = parsed.value("n")) {
        if (value->kind != TokenKind::String && value->kind != TokenKind::Word) {
            warn("createNode -n needs a name, not '" + std::string(value->text) + "'");
            return;
        }
        written.assign(value->text.data(), value->text.size());
    }
    if (const Item* value = parsed.value("p")) {
        if (value->kind != TokenKind::String && value->kind != TokenKind::Word) {
            warn("createNode -p needs a node name, not '" + std::string(value->text) + "'");
            return;
        }
        writtenParent.assign(value->text.data(), value->text.size());
    }
    if (inReference() && parsed.has("s") && !written.empty() &&
        (writtenParent.empty() || foreign(writtenParent))) {
        // A referenced file's shared node (persp, lightLinker1) is the scene's own one.
        MStatus found;
        const MObject existing = mayastub::findNode(
            writtenParent.empty() ? ":" + written : scened(writtenParent) + "|" + written, &found);
        if (found && mayastub::nodeType(existing) == type) {
            scope_->addShared(written);
            current_ = existing;
            currentForeign_ = true;
            return;
        }
    }
    std::string mappedName, mappedParent;
    const std::string& name = scenedName(written, mappedName);
    const std::string& parent = scenedName(writtenParent, mappedParent);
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
    // The parent is looked up once, here, and handed over as a node.
    std::optional<MObject> parentNode;
    if (!parent.empty()) {
        MStatus found;
        parentNode.emplace(mayastub::findNode(parent, &found));
        if (!found) {
            warn("createNode " + type + ": no parent node named '" + parent + "'");
            return;
        }
    }
    MStatus status;
    MObject node =
        mayastub::createNode(type, name, parentNode ? *parentNode : MObject::kNullObj, &status);
    if (!status) {
        warn("createNode " + type + " '" + name + "' failed: " + statusText(status));
        return;
    }
    tally_->addNode(name.size());
    current_ = node;
}

void Reader::doSelect(const ParsedArgs& parsed) {
    current_ = MObject();
    currentForeign_ = false;
    if (parsed.has("cl") || parsed.args.empty()) {
        return;
    }
    const Item& target = parsed.args.back();
    if (target.kind != TokenKind::Word && target.kind != TokenKind::String) {
        warn("select needs a node name, not '" + std::string(target.text) + "'");
        return;
    }
    std::string why;
    current_ = resolveNode(scened(target.text), why);
    currentForeign_ = foreign(target.text);
    if (current_.isNull()) {
        warn("select: " + why);
    }
}

void Reader::doRename(const ParsedArgs& parsed) {
    if (parsed.has("uid") || parsed.args.empty()) {
        // rename -uid [NODE] UUID: kept for tools that list the scene.
        std::string why;
        const MObject node =
            parsed.args.size() == 2 ? resolveNode(parsed.args[0].text, why) : current_;
        if (parsed.has("uid") && !parsed.args.empty() && !node.isNull()) {
            mayastub::setNodeUuid(node, std::string(parsed.args.back().text));
        }
        return;
    }
    for (const Item& arg : parsed.args) {
        if (arg.kind != TokenKind::Word && arg.kind != TokenKind::String) {
            warn("rename needs names, not '" + std::string(arg.text) + "'");
            return;
        }
    }
    MObject node = current_;
    std::string newName = scened(parsed.args.back().text);
    if (parsed.args.size() >= 2 ? foreign(parsed.args[0].text) : currentForeign_) {
        return;  // not this file's node to rename
    }
    if (parsed.args.size() >= 2) {
        std::string why;
        node = resolveNode(scened(parsed.args[0].text), why);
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
    for (size_t i = 0; i < parsed.args.size(); ++i) {
        const Item& arg = parsed.args[i];
        if ((toWorld || i + 1 < parsed.args.size()) && foreign(arg.text)) {
            return;  // a referenced file never moves the scene's own nodes
        }
        std::string why;
        MObject node =
            arg.kind == TokenKind::Number ? MObject() : resolveNode(scened(arg.text), why);
        if (node.isNull()) {
            warn("parent: " +
                 (why.empty() ? "'" + std::string(arg.text) + "' is not a node name" : why));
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
        if (status) {
            continue;
        }
        if (!parent.isNull() && mayastub::isSelfOrAncestor(nodes[i], parent)) {
            warn("parent of '" + std::string(parsed.args[i].text) + "' under '" +
                 std::string(parsed.args.back().text) +
                 "' refused: it would make a cycle, the parent being the node itself or below it");
        } else {
            warn("parent of '" + std::string(parsed.args[i].text) +
                 "' failed: " + statusText(status));
        }
    }
}

// "parent -rm": each argument loses the parent its path names, or its first one.
void Reader::removeParents(const ParsedArgs& parsed) {
    for (const Item& arg : parsed.args) {
        std::string why;
        const MObject node = arg.kind == TokenKind::Number ? MObject() : resolveNode(arg.text, why);
        if (node.isNull()) {
            warn("parent: " +
                 (why.empty() ? "'" + std::string(arg.text) + "' is not a node name" : why));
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
            warn("parent -rm of '" + std::string(arg.text) + "' failed: " + statusText(status));
        }
    }
}

void Reader::doDisconnectAttr(const ParsedArgs& parsed) {
    if (parsed.args.size() != 2 || parsed.args[0].kind == TokenKind::Number ||
        parsed.args[1].kind == TokenKind::Number) {
        warn("disconnectAttr needs a source and a destination plug");
        return;
    }
    const MStatus status = mayastub::disconnectAttr(scenedPlug(std::string(parsed.args[0].text)),
                                                    scenedPlug(std::string(parsed.args[1].text)));
    if (!status) {
        warn("disconnectAttr " + std::string(parsed.args[0].text) + " " +
             std::string(parsed.args[1].text) + " failed: " + statusText(status));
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

    std::string& src = srcText_;
    std::string& dst = dstText_;
    src.assign(parsed.args[0].text.data(), parsed.args[0].text.size());
    dst.assign(parsed.args[1].text.data(), parsed.args[1].text.size());
    if (inReference()) {
        src = scope_->mapPlug(src);
        dst = scope_->mapPlug(dst);
    }
    std::string& srcNodeName = srcNodeName_;
    std::string& srcPlug = srcPlug_;
    std::string& dstNodeName = dstNodeName_;
    std::string& dstPlug = dstPlug_;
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
    // Nodes of types the stand-in does not know lack most attributes a file connects: make them
    // first rather than after a connection that was bound to fail.
    const bool madeUp = !mayastub::isKnownNodeType(mayastub::nodeType(srcNode)) ||
                        !mayastub::isKnownNodeType(mayastub::nodeType(dstNode));
    // Plain names mean instance 0, the nodes just found: no need to look them up again. A DAG
    // path may name another instance, which only the path form keeps.
    const bool byNode =
        srcNodeName.find('|') == std::string::npos && dstNodeName.find('|') == std::string::npos;
    auto connect = [&]() {
        tally_->addMemory(ReadTally::kConnectionBytes);
        return byNode ? mayastub::connectAttr(srcNode, srcPlug, dstNode, dstPlug, options)
                      : mayastub::connectAttr(src, dst, options);
    };
    MStatus status;
    if (!madeUp) {
        status = connect();
        if (status) {
            return;
        }
    }
    if ((isGeometryNode(srcNode) && isGeometryDataPlug(srcPlug)) ||
        (isGeometryNode(dstNode) && isGeometryDataPlug(dstPlug))) {
        return;  // geometry data is not kept, and neither are its connections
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
    if (madeUp || srcCreated == Created::kCreated || dstCreated == Created::kCreated) {
        status = connect();
    }
    if (!status) {
        warn("connectAttr " + src + " " + dst + " failed: " + statusText(status));
    }
}

bool attrTypeOf(std::string_view name, bool dataType, AttrType& type, UnitKind& unit) {
    static constexpr std::pair<std::string_view, AttrType> kAttributeTypes[] = {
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
    static constexpr std::pair<std::string_view, AttrType> kDataTypes[] = {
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
    // Views compare lengths before bytes: no strlen per table entry.
    const std::string_view view = name;
    unit = UnitKind::kNone;
    if (!dataType) {
        if (view == "doubleLinear" || view == "floatLinear") {
            unit = UnitKind::kLinear;
        } else if (view == "doubleAngle" || view == "floatAngle") {
            unit = UnitKind::kAngular;
        }
        for (const auto& entry : kAttributeTypes) {
            if (sameText(view, entry.first)) {
                type = entry.second;
                return true;
            }
        }
        return false;
    }
    for (const auto& entry : kDataTypes) {
        if (sameText(view, entry.first)) {
            type = entry.second;
            return true;
        }
    }
    type = AttrType::kMessage;  // generic data (meshes, curves, arrays) carries no value here
    return true;
}

void Reader::doAddAttr(const ParsedArgs& parsed) {
    // The current node is not copied: every MObject copy counts itself.
    const MObject* target = &current_;
    std::optional<MObject> named;
    if (parsed.args.empty() ? currentForeign_ : foreign(parsed.args.back().text)) {
        return;  // the scene's node: a referenced file adds nothing to it
    }
    if (!parsed.args.empty()) {
        std::string why;
        named.emplace(resolveNode(scened(parsed.args.back().text), why));
        target = &*named;
        if (target->isNull()) {
            warn("addAttr: " + why);
            return;
        }
    }
    const MObject& node = *target;
    if (node.isNull()) {
        warn("addAttr with no current node");
        return;
    }
    // Reused: its strings keep their storage from one attribute to the next.
    mayastub::AttrDecl& added = addedSpec_;
    const Item* longName = parsed.value("ln");
    const Item* shortName = parsed.value("sn");
    if (longName != nullptr && !longName->text.empty()) {
        added.longName = longName->text;
    } else if (shortName != nullptr) {
        added.longName = shortName->text;
    } else {
        added.longName.clear();
    }
    if (added.longName.empty()) {
        warn("addAttr needs -ln or -sn");
        return;
    }
    if (shortName == nullptr || shortName->text == added.longName) {
        added.shortName.clear();
    } else {
        added.shortName = shortName->text;
    }
    UnitKind unit = UnitKind::kNone;
    added.type = AttrType::kDouble;
    if (const Item* typeName = parsed.value("at")) {
        if (!attrTypeOf(typeName->text, false, added.type, unit)) {
            warn("addAttr " + added.longName + ": attribute type '" + std::string(typeName->text) +
                 "' not known");
            return;
        }
    } else if (const Item* dataName = parsed.value("dt")) {
        attrTypeOf(dataName->text, true, added.type, unit);
    }
    added.multi = parsed.has("m");
    if (const Item* parent = parsed.value("p")) {
        added.parent = parent->text;
    } else {
        added.parent.clear();
    }
    added.defaultValue = Value();
    if (const Item* value = parsed.value("dv")) {
        if (value->kind == TokenKind::Number) {
            double number = value->number;
            if (unit == UnitKind::kLinear) {
                number *= linearFactor_;
            } else if (unit == UnitKind::kAngular) {
                number *= angularFactor_;
            }
            added.defaultValue = Value(number).convertedTo(added.type);
        } else {
            warn("addAttr " + added.longName + ": -dv needs a number");
        }
    }
    const MStatus status = mayastub::addAttribute(node, added);
    tally_->addMemory(ReadTally::kAttributeBytes);
    if (!status) {
        warn("addAttr " + added.longName + " failed: " + statusText(status));
        return;
    }
    if (unit != UnitKind::kNone) {
        dynamicUnits_[mayastub::nodeName(node) + "." + added.longName] = unit;
        if (!added.parent.empty()) {
            // A double3 of distances takes the distance unit as a whole too.
            mayastub::AttrInfo parentInfo;
            if (mayastub::attributeInfo(node, added.parent, parentInfo)) {
                dynamicUnits_[mayastub::nodeName(node) + "." + parentInfo.longName] = unit;
            }
        }
    }
}

void Reader::doCurrentUnit(const ParsedArgs& parsed) {
    if (const Item* value = parsed.value("l")) {
        if (!linearUnitFactor(value->text, linearFactor_)) {
            warn("linear unit '" + std::string(value->text) + "' not known; centimetres assumed");
            linearFactor_ = 1.0;
        }
    }
    if (const Item* value = parsed.value("a")) {
        if (!angularUnitFactor(value->text, angularFactor_)) {
            warn("angular unit '" + std::string(value->text) + "' not known; degrees assumed");
            angularFactor_ = kPi / 180.0;
        }
    }
    if (const Item* value = parsed.value("t"); value != nullptr && !inReference()) {
        // A referenced file's time unit is the scene's business, not the file's.
        MTime::Unit unit = MTime::kFilm;
        if (!mayastub::timeUnitFromString(std::string(value->text), unit) ||
            !mayastub::setTimeUnit(unit)) {
            warn("time unit '" + std::string(value->text) +
                 "' not known; the time unit is unchanged");
        }
    } else if (value != nullptr) {
        // Its keys still sit at the seconds it gave them.
        MTime::Unit unit = MTime::kFilm;
        if (mayastub::timeUnitFromString(std::string(value->text), unit)) {
            keyTimeFactor_ = MTime(1.0, unit).asUnits(MTime::uiUnit());
        } else {
            warn("time unit '" + std::string(value->text) +
                 "' not known; its keys are read in the scene's");
        }
    }
}

void Reader::doFile(const ParsedArgs& parsed) {
    if (!parsed.has("r") && !parsed.has("rdi")) {
        return;
    }
    if (scope_ != nullptr && !scope_->replaying) {
        fileReference(parsed);
        return;
    }
    // Both the depth line and the load line describe one reference: say it once.
    std::string path = parsed.args.empty() ? std::string() : std::string(parsed.args.back().text);
    std::string key = path;
    if (const Item* value = parsed.value("rfn")) {
        key = value->text;
    }
    if (referencesWarned_.insert(key).second) {
        warn("referenced file '" + path + "' is not read");
    }
}

void Reader::fileReference(const ParsedArgs& parsed) {
    auto text = [&parsed](const char* flag) {
        const Item* value = parsed.value(flag);
        return value == nullptr ? std::string_view() : value->text;
    };
    auto number = [&parsed](const char* flag) {
        const Item* value = parsed.value(flag);
        return value != nullptr && value->kind == TokenKind::Number ? value->number : 0.0;
    };
    FileStatement statement;
    statement.reference = parsed.has("r");
    statement.depth = number("rdi") >= 1 ? int(std::min(number("rdi"), 1e6)) : 0;
    statement.deferred = number("dr") != 0.0;
    statement.namespaceName = text("ns");
    statement.referenceNode = text("rfn");
    statement.renamePrefix = text("rpr");
    statement.type = text("typ");
    statement.path = parsed.args.empty() ? std::string_view() : parsed.args.back().text;
    statement.line = statementLine_;
    ScopeNotes notes;
    scope_->fileStatement(statement, notes);
    absorb(notes);
}

}  // namespace mayaascii::detail
