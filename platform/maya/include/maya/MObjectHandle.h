#pragma once

// MObjectHandle: tells whether the node an MObject names is still alive.

#include <mayastub/Export.h>
#include <maya/MObject.h>

class MAYA_STUB_EXPORT MObjectHandle {
  public:
    MObjectHandle();
    MObjectHandle(const MObject& object);
    MObjectHandle(const MObjectHandle& other);
    ~MObjectHandle();
    MObjectHandle& operator=(const MObjectHandle& other);
    MObjectHandle& operator=(const MObject& object);

    MObject object() const;
    const MObject& objectRef() const;
    bool isValid() const;
    bool isAlive() const;

    // Non-zero for a live node, 0 for the null object or a dead one. Building the same scene in
    // the same order gives the same codes; they are never meant to be stored.
    unsigned int hashCode() const;
    static unsigned int objectHashCode(const MObject& object);

    bool operator==(const MObject& object) const { return m_object == object; }
    bool operator!=(const MObject& object) const { return !(m_object == object); }
    bool operator==(const MObjectHandle& other) const { return m_object == other.m_object; }
    bool operator!=(const MObjectHandle& other) const { return !(m_object == other.m_object); }

  private:
    MObject m_object;
};
