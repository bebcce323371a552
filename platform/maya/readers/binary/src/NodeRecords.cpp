// The .mb reader's node records: a node created (CREA) with its type named by the file's id,
// selected (SLCT) or parented (PRNT), and the types guessed for ids no table names.

#include "FileReader.h"

// Maya stand-in
#include <mayareaders/SceneEdits.h>

#include <cstdio>

namespace mayabinary::detail {

namespace {

std::string hexId(uint32_t id) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", id);
    return text;
}

}  // namespace

std::string Reader::nodeTypeOf(uint32_t form, uint64_t offset, const std::string& nodeName) {
    if (auto it = plugInTypes_.find(form); it != plugInTypes_.end())
        return it->second;
    if (const char* type = builtInNodeType(form))
        return type;
    const std::string type = "unknown:" + hexId(form);
    if (unknownIds_.count(form) == 0) {
        UnknownTypeId& unknown = unknownIds_[form];
        unknown.offset = offset;
        if (result_.warnings.size() < kMaxWarnings)
            unknown.warning = result_.warnings.size();
        warn(offset, "node type id " + hexId(form) + " (node '" + nodeName +
                         "') is not known: its nodes are of type " + type +
                         "; --node-types names plug-in types");
    }
    return type;
}

void Reader::doCreate(const Chunk& chunk, std::string_view data, uint32_t form) {
    current_ = MObject();
    Cursor c(data);
    const uint8_t flags = c.u8();
    std::string name(c.cstr());
    if (!c.ok() || name.empty()) {
        warn(chunk.offset, "node group '" + tagText(form) + "' has no node name");
        return;
    }
    // From Maya 2016 on every node carries a 16-byte UUID at the end; a parent name may come
    // before it.
    const bool withUuid = year_ >= 2016 || (year_ == 0 && c.remaining() >= 16);
    std::string parent;
    if (c.remaining() > (withUuid ? 16u : 0u))
        parent = std::string(c.cstr());
    std::string uuid;
    if (withUuid) {
        const std::string_view raw = c.bytes(16);
        if (c.ok()) {
            // Four little-endian words, written as Maya writes them in .ma files.
            static const char kHex[] = "0123456789ABCDEF";
            for (int word = 0; word < 4; ++word)
                for (int b = 3; b >= 0; --b) {
                    const unsigned char v = static_cast<unsigned char>(raw[word * 4 + b]);
                    uuid += kHex[v >> 4];
                    uuid += kHex[v & 15];
                    if (uuid.size() == 8 || uuid.size() == 13 || uuid.size() == 18 ||
                        uuid.size() == 23)
                        uuid += '-';
                }
        }
    }
    if (!c.ok()) {
        warn(chunk.offset, "node '" + name + "' is cut short");
        return;
    }
    const std::string type = nodeTypeOf(form, chunk.offset, name);
    currentForeign_ = false;
    if (inReference() && (flags & 0x01) != 0 && (parent.empty() || foreign(parent))) {
        // A referenced file's shared node (persp, lightLinker1) is the scene's own one.
        MStatus found;
        const MObject existing =
            mayastub::findNode(parent.empty() ? ":" + name : scened(parent) + "|" + name, &found);
        if (found && mayastub::nodeType(existing) == type) {
            scope_->addShared(name);
            ++result_.nodesRead;
            current_ = existing;
            currentForeign_ = true;
            currentType_ = type;
            currentIsMesh_ = type == "mesh";
            currentIsCurve_ = type.compare(0, 10, "animCurveT") == 0;
            currentIsNurbsCurve_ = type == "nurbsCurve";
            return;
        }
    }
    name = scened(name);
    parent = scened(parent);
    MObject node;
    if ((flags & 0x01) != 0) {
        // A shared node merges with the one the scene already has.
        MStatus found;
        const MObject existing =
            mayastub::findNode(parent.empty() ? name : parent + "|" + name, &found);
        if (found && mayastub::nodeType(existing) == type)
            node = existing;
    }
    if (node.isNull()) {
        if (!parent.empty()) {
            MStatus found;
            mayastub::findNode(parent, &found);
            if (!found) {
                warn(chunk.offset,
                     "node " + type + " '" + name + "': no parent node named '" + parent + "'");
                return;
            }
        }
        MStatus status;
        node = mayastub::createNode(type, name, parent, &status);
        if (!status) {
            warn(chunk.offset,
                 "node " + type + " '" + name + "' could not be created: " + statusText(status));
            return;
        }
    }
    if (!uuid.empty())
        mayastub::setNodeUuid(node, uuid);
    if (auto unknown = unknownIds_.find(form); unknown != unknownIds_.end())
        unknown->second.nodes.push_back(node);
    for (const TypeGuess& guess : guesses_)
        guessedTypeNodes_ += guess.type == type ? 1 : 0;
    tally_->addNode(name.size());
    ++result_.nodesRead;
    current_ = node;
    currentType_ = type;
    currentIsMesh_ = type == "mesh";
    currentIsCurve_ = type.compare(0, 10, "animCurveT") == 0;
    currentIsNurbsCurve_ = type == "nurbsCurve";
}

void Reader::guessUnknownTypes() {
    if (!guesses_.empty())
        applyTypeGuesses(guesses_, file_, guessedTypeNodes_, unknownIds_, result_.warnings);
}

void Reader::doSelect(const Chunk& chunk, std::string_view data) {
    std::string name(data);
    while (!name.empty() && name.back() == '\0')
        name.pop_back();
    std::string why;
    currentForeign_ = foreign(name);
    current_ = mayaascii::resolveSceneNode(scened(name), why);
    if (current_.isNull()) {
        warn(chunk.offset, "select: " + why);
        return;
    }
    const std::string type = mayastub::nodeType(current_);
    currentType_ = type;
    currentIsMesh_ = type == "mesh";
    currentIsCurve_ = type.compare(0, 10, "animCurveT") == 0;
    currentIsNurbsCurve_ = type == "nurbsCurve";
}

void Reader::doParent(const Chunk& chunk, std::string_view data) {
    Cursor c(data);
    const uint8_t flags = c.u8();
    const std::string child(c.cstr());
    const std::string parent(c.cstr());
    if (!c.ok()) {
        warn(chunk.offset, "parent: chunk cut short");
        return;
    }
    if (foreign(child))
        return;  // a referenced file never moves the scene's nodes
    std::string why;
    const MObject childNode = mayaascii::resolveSceneNode(scened(child), why);
    const MObject parentNode = childNode.isNull() || parent.empty()
                                   ? MObject()
                                   : mayaascii::resolveSceneNode(scened(parent), why);
    if (childNode.isNull() || (!parent.empty() && parentNode.isNull())) {
        warn(chunk.offset, "parent: " + why);
        return;
    }
    // Instancing adds a parent; otherwise the child moves.
    const MStatus status = (flags & 0x02) != 0 ? mayastub::addParent(childNode, parentNode)
                                               : mayastub::setParent(childNode, parentNode);
    if (!status)
        warn(chunk.offset, "parent of '" + child + "' failed: " + statusText(status));
}

}  // namespace mayabinary::detail
