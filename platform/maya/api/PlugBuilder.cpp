// The scene builder's plug calls (plugs as MPlug, and by text) and its DAG paths: the API's side
// of the store, where an MPlug or MDagPath is made from the store's keys and taken apart again.

#include <mayastub/PlugBuilder.h>

#include "PlugInternals.h"
#include "SceneGraph.h"

namespace mayastub {
namespace detail {

MPlug makePlug(const Node& node, const PlugKey& key) {
    return PlugInternals::makePlug(objectOf(node), key.attr, key.idx, key.count);
}

bool keyOf(const MPlug& plug, Node*& node, PlugKey& key) {
    node = nodeOf(PlugInternals::plugNode(plug));
    if (!node)
        return false;
    key = PlugKey();
    key.attr = PlugInternals::plugAttribute(plug);
    key.count = PlugInternals::plugIndexCount(plug);
    if (key.attr >= node->attrCount() || key.count > kMaxPlugDepth)
        return false;
    for (uint32_t i = 0; i < key.count; ++i)
        key.idx[i] = PlugInternals::plugIndex(plug, i);
    return true;
}

}  // namespace detail

using namespace detail;

MStatus findDagPath(const std::string& nameOrPath, MDagPath& path) {
    Node* n = nullptr;
    int32_t instance = 0;
    MStatus st = resolveNode(nameOrPath, n, instance);
    if (!st)
        return st;
    if (!n->dag)
        return MS::kInvalidParameter;
    path = PlugInternals::makePath(objectOf(*n), static_cast<unsigned int>(instance));
    return MS::kSuccess;
}

std::vector<MDagPath> dagPaths(const MObject& node) {
    std::vector<MDagPath> out;
    Node* n = nodeOf(node);
    if (!n || !n->dag)
        return out;
    uint64_t count = pathCount(*n);
    for (uint64_t i = 0; i < count && i <= 0xffffffffu; ++i)
        out.push_back(PlugInternals::makePath(node, static_cast<unsigned int>(i)));
    return out;
}

MPlug findPlug(const MObject& object, const std::string& plugPath, MStatus* status) {
    Node* node = nullptr;
    PlugKey key;
    MStatus st = parseObjectPlug(object, plugPath, node, key);
    setStatus(status, st);
    return st ? makePlug(*node, key) : MPlug();
}

MPlug findPlug(const std::string& nodeDotPlug, MStatus* status) {
    Node* node = nullptr;
    PlugKey key;
    MStatus st = parseNodePlug(nodeDotPlug, node, key);
    setStatus(status, st);
    return st ? makePlug(*node, key) : MPlug();
}

MStatus setAttr(const MPlug& plug, const Value& value) {
    Node* node = nullptr;
    PlugKey key;
    if (!keyOf(plug, node, key))
        return MS::kInvalidParameter;
    return storeValue(*node, key, value);
}

// The plug by text, straight to its key (no MPlug made and taken apart again): a scene file
// sets and reads plugs by the hundred thousand.
MStatus setAttr(const MObject& object, const std::string& plugPath, const Value& value) {
    Node* node = nullptr;
    PlugKey key;
    MStatus st = parseObjectPlug(object, plugPath, node, key);
    return st ? storeValue(*node, key, value) : st;
}

MStatus setAttr(const std::string& nodeDotPlug, const Value& value) {
    Node* node = nullptr;
    PlugKey key;
    MStatus st = parseNodePlug(nodeDotPlug, node, key);
    return st ? storeValue(*node, key, value) : st;
}

Value getAttr(const MPlug& plug, MStatus* status) {
    Node* node = nullptr;
    PlugKey key;
    if (!keyOf(plug, node, key)) {
        setStatus(status, MS::kInvalidParameter);
        return Value();
    }
    return readOwnValue(*node, key, status);
}

Value getAttr(const MObject& object, const std::string& plugPath, MStatus* status) {
    Node* node = nullptr;
    PlugKey key;
    MStatus st = parseObjectPlug(object, plugPath, node, key);
    if (!st) {
        setStatus(status, st);
        return Value();
    }
    return readOwnValue(*node, key, status);
}

Value getAttr(const std::string& nodeDotPlug, MStatus* status) {
    Node* node = nullptr;
    PlugKey key;
    MStatus st = parseNodePlug(nodeDotPlug, node, key);
    if (!st) {
        setStatus(status, st);
        return Value();
    }
    return readOwnValue(*node, key, status);
}

MStatus connectAttr(const MPlug& src, const MPlug& dst, ConnectOptions options,
                    MPlug* connectedDst) {
    Node* s = nullptr;
    Node* d = nullptr;
    PlugKey sk, dk;
    if (!keyOf(src, s, sk) || !keyOf(dst, d, dk))
        return MS::kInvalidParameter;
    PlugKey made;
    MStatus st = connectKeys(*s, sk, *d, dk, options, connectedDst ? &made : nullptr);
    if (st && connectedDst)
        *connectedDst = makePlug(*d, made);
    return st;
}

MStatus connectAttr(const MPlug& src, const MPlug& dst, ConnectOptions options) {
    return connectAttr(src, dst, options, nullptr);
}

// Plugs by text, straight to their keys, as setAttr does.
MStatus connectAttr(const MObject& srcNode, const std::string& srcPlug, const MObject& dstNode,
                    const std::string& dstPlug, ConnectOptions options) {
    Node* s = nullptr;
    Node* d = nullptr;
    PlugKey sk, dk;
    MStatus st = parseObjectPlug(srcNode, srcPlug, s, sk);
    if (!st)
        return st;
    st = parseObjectPlug(dstNode, dstPlug, d, dk);
    if (!st)
        return st;
    return connectKeys(*s, sk, *d, dk, options, nullptr);
}

MStatus connectAttr(const std::string& src, const std::string& dst, ConnectOptions options) {
    Node* s = nullptr;
    Node* d = nullptr;
    PlugKey sk, dk;
    MStatus st = parseNodePlug(src, s, sk);
    if (!st)
        return st;
    st = parseNodePlug(dst, d, dk);
    if (!st)
        return st;
    return connectKeys(*s, sk, *d, dk, options, nullptr);
}

MStatus disconnectAttr(const MPlug& src, const MPlug& dst) {
    Node* s = nullptr;
    Node* d = nullptr;
    PlugKey sk, dk;
    if (!keyOf(src, s, sk) || !keyOf(dst, d, dk))
        return MS::kInvalidParameter;
    return disconnectKeys(*s, sk, *d, dk);
}

MStatus disconnectAttr(const std::string& src, const std::string& dst) {
    MStatus st;
    MPlug s = findPlug(src, &st);
    if (!st)
        return st;
    MPlug d = findPlug(dst, &st);
    if (!st)
        return st;
    return disconnectAttr(s, d);
}

std::vector<Connection> connections() {
    std::vector<Connection> out;
    for (const ConnectionRec& c : scene().connections) {
        if (!c.alive)
            continue;
        const Node* s = nodeAt(c.srcSlot);
        const Node* d = nodeAt(c.dstSlot);
        if (s && d)
            out.push_back({makePlug(*s, c.src), makePlug(*d, c.dst)});
    }
    return out;
}

Value plugValue(const MPlug& plug, MStatus* status) {
    Node* node = nullptr;
    PlugKey key;
    if (!keyOf(plug, node, key)) {
        setStatus(status, MS::kFailure);
        return Value();
    }
    return readValue(*node, key, status);
}

}  // namespace mayastub
