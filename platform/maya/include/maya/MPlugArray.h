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
    // Inline: read for every item of every query.
    unsigned int length() const { return static_cast<unsigned int>(m_items.size()); }

    MPlug& operator[](unsigned int index) { return m_items[index]; }
    const MPlug& operator[](unsigned int index) const { return m_items[index]; }

  private:
    friend class mayastub::PlugInternals;
    mayastub::InlineVector<MPlug, 2> m_items;
};
