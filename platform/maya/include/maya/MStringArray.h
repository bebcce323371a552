#pragma once

// MStringArray: a growable list of MString.

#include <mayastub/Export.h>
#include <maya/MStatus.h>
#include <maya/MString.h>

#include <vector>

class MAYA_STUB_EXPORT MStringArray {
  public:
    MStringArray();
    MStringArray(unsigned int count, const MString& value);
    MStringArray(const MStringArray& other);
    ~MStringArray();
    MStringArray& operator=(const MStringArray& other);

    MStatus append(const MString& value);
    MStatus insert(const MString& value, unsigned int index);
    MStatus remove(unsigned int index);
    MStatus set(const MString& value, unsigned int index);
    MStatus setLength(unsigned int length);
    MStatus clear();
    unsigned int length() const;
    int indexOf(const MString& value) const;

    MString& operator[](unsigned int index);
    const MString& operator[](unsigned int index) const;

  private:
    std::vector<MString> m_items;
};
