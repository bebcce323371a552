#pragma once

// The store's way into MObject's private parts: a node handle is a slot and a serial. Nothing
// here is part of the Maya API.

#include <maya/MObject.h>

#include <cstdint>

namespace mayastub {

class ObjectInternals {
  public:
    static uint32_t slot(const MObject& object) { return object.m_slot; }
    static uint32_t serial(const MObject& object) { return object.m_serial; }
    // Points an existing object at a node, without making one more.
    static void point(MObject& object, uint32_t slot, uint32_t serial) {
        object.m_slot = slot;
        object.m_serial = serial;
    }
    static MObject makeObject(uint32_t slot, uint32_t serial) {
        MObject o;
        o.m_slot = slot;
        o.m_serial = serial;
        return o;
    }
};

}  // namespace mayastub
