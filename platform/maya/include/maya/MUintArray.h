#pragma once

// MUintArray: a growable list of unsigned ints.

#include <mayastub/Export.h>
#include <maya/MStatus.h>

#include <vector>

class MAYA_STUB_EXPORT MUintArray {
  public:
    MUintArray();
    MUintArray(unsigned int count, unsigned int value);
    MUintArray(const MUintArray& other);
    ~MUintArray();
    MUintArray& operator=(const MUintArray& other);

    MStatus append(unsigned int value);
    MStatus insert(unsigned int value, unsigned int index);
    MStatus remove(unsigned int index);
    MStatus set(unsigned int value, unsigned int index);
    MStatus setLength(unsigned int length);
    MStatus clear();
    unsigned int length() const;

    unsigned int& operator[](unsigned int index);
    unsigned int operator[](unsigned int index) const;

  private:
    std::vector<unsigned int> m_items;
};
