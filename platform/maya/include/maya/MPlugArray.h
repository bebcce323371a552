#pragma once

// MPlugArray: a list of MPlug, its first items kept in place.

#include <mayastub/Export.h>
#include <maya/MPlug.h>
#include <maya/MStatus.h>
#include <mayastub/InlineVector.h>

class MAYA_STUB_EXPORT MPlugArray {
  public:
    MPlugArray();
    MPlugArray(unsigned int count, const MPlug& value);
    MPlugArray(const MPlugArray& other);
    ~MPlugArray();
    MPlugArray& operator=(const MPlugArray& other);

    MStatus append(const MPlug& value);
    MStatus insert(const MPlug& value, unsigned int index);
    MStatus remove(unsigned int index);
    MStatus set(const MPlug& value, unsigned int index);
    MStatus setLength(unsigned int length);
    MStatus clear();
    unsigned int length() const;

    MPlug& operator[](unsigned int index);
    const MPlug& operator[](unsigned int index) const;

  private:
    friend class mayastub::PlugInternals;
    mayastub::InlineVector<MPlug, 2> m_items;
};
