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
    unsigned int length() const;

    MObject& operator[](unsigned int index);
    const MObject& operator[](unsigned int index) const;

  private:
    std::vector<MObject> m_items;
};
