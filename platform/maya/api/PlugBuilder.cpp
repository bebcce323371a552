// The scene builder's calls that take or give MPlug and MDagPath: the API's side of the store,
// where an MPlug or MDagPath is made from the store's keys and taken apart again.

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

Value getAttr(const MPlug& plug, MStatus* status) {
    Node* node = nullptr;
    PlugKey key;
    if (!keyOf(plug, node, key)) {
        setStatus(status, MS::kInvalidParameter);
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

MStatus disconnectAttr(const MPlug& src, const MPlug& dst) {
    Node* s = nullptr;
    Node* d = nullptr;
    PlugKey sk, dk;
    if (!keyOf(src, s, sk) || !keyOf(dst, d, dk))
        return MS::kInvalidParameter;
    return disconnectKeys(*s, sk, *d, dk);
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
