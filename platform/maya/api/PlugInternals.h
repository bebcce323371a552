#pragma once

// The API's way into the private parts of MPlug and MDagPath: how a plug and a path name what
// they stand for, and the conversions between an MPlug and the store's plug key. Nothing here is
// part of the Maya API.

#include <maya/MDagPath.h>
#include <maya/MObject.h>
#include <maya/MPlug.h>
#include <maya/MPlugArray.h>

#include "ObjectInternals.h"
#include "SceneGraph.h"

#include <cstdint>

namespace mayastub {

class PlugInternals {
  public:
    static_assert(MPlug::kMaxDepth == detail::kMaxPlugDepth,
                  "an MPlug holds as many multi indices as a plug key");

    // The path of a node's instance, without checking either.
    static MDagPath makePath(const MObject& node, unsigned int instance) {
        MDagPath p;
        p.m_node = node;
        p.m_instance = instance;
        return p;
    }

    // Tells the node-use observer (mayastub/Scene.h), when there is one.
    static void noteNodeUse(const MObject& node, int instance);

    static const MObject& plugNode(const MPlug& plug) { return plug.m_node; }
    static uint32_t plugAttribute(const MPlug& plug) { return plug.m_attribute; }
    static uint32_t plugIndexCount(const MPlug& plug) { return plug.m_indexCount; }
    static int32_t plugIndex(const MPlug& plug, unsigned int level) {
        return plug.m_indices[level];
    }
    static MPlug makePlug(const MObject& node, uint32_t attribute, const int32_t* indices,
                          uint32_t indexCount) {
        MPlug p;
        p.m_node = node;
        setPlug(p, attribute, indices, indexCount);
        return p;
    }
    // A store plug appended to an array as it is made, with no plug or object copied on the way:
    // connection queries make them by the hundred thousand.
    static void appendPlug(MPlugArray& plugs, const detail::Node& node,
                           const detail::PlugKey& key) {
        MPlug& p = plugs.m_items.emplace_back();
        ObjectInternals::point(p.m_node, node.slot, node.serial);
        setPlug(p, key.attr, key.idx, key.count);
    }

  private:
    static void setPlug(MPlug& p, uint32_t attribute, const int32_t* indices, uint32_t indexCount) {
        p.m_attribute = attribute;
        p.m_indexCount = indexCount > detail::kMaxPlugDepth ? detail::kMaxPlugDepth : indexCount;
        for (uint32_t i = 0; i < p.m_indexCount; ++i)
            p.m_indices[i] = indices[i];
    }
};

namespace detail {

// The MPlug of a store plug, and the store plug of an MPlug (false for a plug of no live node or
// beyond its node's attributes).
MPlug makePlug(const Node& node, const PlugKey& key);
bool keyOf(const MPlug& plug, Node*& node, PlugKey& key);

}  // namespace detail
}  // namespace mayastub
