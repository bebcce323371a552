#pragma once

// MObjectArray: a growable list of MObject.

#include <mayastub/Export.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>

#include <vector>

class MAYA_STUB_EXPORT MObjectArray {
  public:
    MObjectArray();
    MObjectArray(unsigned int count, const MObject& value = MObject::kNullObj);
    MObjectArray(const MObjectArray& other);
    ~MObjectArray();
    MObjectArray& operator=(const MObjectArray& other);

    MStatus append(const MObject& value);
    MStatus insert(const MObject& value, unsigned int index);
    MStatus remove(unsigned int index);
    MStatus set(const MObject& value, unsigned int index);
    MStatus setLength(unsigned int length);
    MStatus clear();
    // Inline: read for every item of every query.
    unsigned int length() const { return static_cast<unsigned int>(m_items.size()); }

    MObject& operator[](unsigned int index) { return m_items[index]; }
    const MObject& operator[](unsigned int index) const { return m_items[index]; }

  private:
    std::vector<MObject> m_items;
};
