// The scene builder's plug calls by text (setAttr, getAttr, connectAttr, disconnectAttr), straight
// to the store's keys: what the readers build a scene with.

#include "SceneGraph.h"

namespace mayastub {

using namespace detail;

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

namespace {

// Both ends of a connection given as "node.plug" texts.
struct Ends {
    Node* src = nullptr;
    Node* dst = nullptr;
    PlugKey srcKey, dstKey;
};

MStatus parseEnds(const std::string& src, const std::string& dst, Ends& ends) {
    const MStatus st = parseNodePlug(src, ends.src, ends.srcKey);
    return st ? parseNodePlug(dst, ends.dst, ends.dstKey) : st;
}

}  // namespace

MStatus connectAttr(const std::string& src, const std::string& dst, ConnectOptions options) {
    Ends e;
    const MStatus st = parseEnds(src, dst, e);
    return st ? connectKeys(*e.src, e.srcKey, *e.dst, e.dstKey, options, nullptr) : st;
}

MStatus disconnectAttr(const std::string& src, const std::string& dst) {
    Ends e;
    const MStatus st = parseEnds(src, dst, e);
    return st ? disconnectKeys(*e.src, e.srcKey, *e.dst, e.dstKey) : st;
}

}  // namespace mayastub
