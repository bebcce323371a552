#pragma once

// The library's own way into the private parts of the value classes: how an MObject, an MDagPath
// and an MPlug name what they stand for. Nothing here is part of the Maya API.

#include <maya/MDagPath.h>
#include <maya/MObject.h>
#include <maya/MPlug.h>

#include <cstdint>

namespace mayastub {

class Internals {
  public:
    static constexpr uint32_t kMaxPlugDepth = MPlug::kMaxDepth;

    static uint32_t slot(const MObject& object) { return object.m_slot; }
    static uint32_t serial(const MObject& object) { return object.m_serial; }
    static MObject makeObject(uint32_t slot, uint32_t serial) {
        MObject o;
        o.m_slot = slot;
        o.m_serial = serial;
        return o;
    }

    // The path of a node's instance, without checking either.
    static MDagPath makePath(const MObject& node, unsigned int instance) {
        MDagPath p;
        p.m_node = node;
        p.m_instance = instance;
        return p;
    }

    static uint32_t plugAttribute(const MPlug& plug) { return plug.m_attribute; }
    static uint32_t plugIndexCount(const MPlug& plug) { return plug.m_indexCount; }
    static int32_t plugIndex(const MPlug& plug, unsigned int level) {
        return plug.m_indices[level];
    }
    static MPlug makePlug(const MObject& node, uint32_t attribute, const int32_t* indices,
                          uint32_t indexCount) {
        MPlug p;
        p.m_node = node;
        p.m_attribute = attribute;
        p.m_indexCount = indexCount > kMaxPlugDepth ? kMaxPlugDepth : indexCount;
        for (uint32_t i = 0; i < p.m_indexCount; ++i)
            p.m_indices[i] = indices[i];
        return p;
    }
};

}  // namespace mayastub
