#pragma once

// MObject: a handle on one node of the current scene.

#include <mayastub/Export.h>
#include <maya/MFn.h>

#include <cstdint>

namespace mayastub {
class ObjectInternals;
}

// A reference to one node of the current scene. It never owns the node: once the node is deleted
// or the scene reset, the object is dead (isNull() stays false, but function sets refuse it and
// MObjectHandle reports it dead).
class MAYA_STUB_EXPORT MObject {
  public:
    MObject();
    MObject(const MObject& other);
    ~MObject();
    // Inline: assignment changes no count, and objects are assigned by the million.
    MObject& operator=(const MObject& other) {
        m_slot = other.m_slot;
        m_serial = other.m_serial;
        return *this;
    }

    bool isNull() const { return m_serial == 0; }
    MFn::Type apiType() const;
    bool hasFn(MFn::Type type) const;
    const char* apiTypeStr() const;

    bool operator==(const MObject& other) const {
        return m_slot == other.m_slot && m_serial == other.m_serial;
    }
    bool operator!=(const MObject& other) const { return !(*this == other); }

    static const MObject kNullObj;

  private:
    friend class mayastub::ObjectInternals;
    // Slot and serial number of the node it names (0 for null).
    uint32_t m_slot = 0;
    uint32_t m_serial = 0;
};
