#pragma once

// MDagPath: one DAG path to a node, its matrices, and MDagPathArray.

#include <mayastub/Export.h>
#include <maya/MFn.h>
#include <maya/MMatrix.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>
#include <maya/MString.h>

#include <cstdint>
#include <vector>

class MDagPathArray;
namespace mayastub {
class PlugInternals;
}

// A path names a node and which of its DAG paths (instance number, depth-first over the parents
// in the order they were added) it stands for. It is small and trivially relocatable so that a
// renderer's fixed-size node entry can begin with one.
class MAYA_STUB_EXPORT MDagPath {
  public:
    MDagPath();
    MDagPath(const MDagPath& other);
    ~MDagPath();
    MDagPath& operator=(const MDagPath& other);

    bool isValid(MStatus* status = nullptr) const;
    MObject node(MStatus* status = nullptr) const;
    MObject transform(MStatus* status = nullptr) const;
    unsigned int length(MStatus* status = nullptr) const;
    MString fullPathName(MStatus* status = nullptr) const;
    MString partialPathName(MStatus* status = nullptr) const;
    unsigned int instanceNumber(MStatus* status = nullptr) const;
    bool isInstanced(MStatus* status = nullptr) const;
    MFn::Type apiType(MStatus* status = nullptr) const;
    bool hasFn(MFn::Type type, MStatus* status = nullptr) const;

    MMatrix inclusiveMatrix(MStatus* status = nullptr) const;
    MMatrix exclusiveMatrix(MStatus* status = nullptr) const;
    MMatrix inclusiveMatrixInverse(MStatus* status = nullptr) const;
    MMatrix exclusiveMatrixInverse(MStatus* status = nullptr) const;

    unsigned int childCount(MStatus* status = nullptr) const;
    MObject child(unsigned int index, MStatus* status = nullptr) const;
    MStatus push(const MObject& child);
    MStatus pop(unsigned int count = 1);
    MStatus extendToShape();
    MStatus extendToShapeDirectlyBelow(unsigned int index);
    MStatus numberOfShapesDirectlyBelow(unsigned int& count) const;

    bool operator==(const MDagPath& other) const;
    bool operator!=(const MDagPath& other) const { return !(*this == other); }

    static MStatus getAPathTo(const MObject& node, MDagPath& path);
    static MStatus getAllPathsTo(const MObject& node, MDagPathArray& paths);

  private:
    friend class mayastub::PlugInternals;
    MObject m_node;
    uint32_t m_instance = 0;
    uint32_t m_reserved = 0;
};

// A renderer's 80-byte node entry begins with a path and keeps its own data after it.
static_assert(sizeof(MDagPath) <= 72, "MDagPath must fit in the first 72 bytes of a node entry");

class MAYA_STUB_EXPORT MDagPathArray {
  public:
    MDagPathArray();
    MDagPathArray(const MDagPathArray& other);
    ~MDagPathArray();
    MDagPathArray& operator=(const MDagPathArray& other);

    MStatus append(const MDagPath& path);
    MStatus remove(unsigned int index);
    MStatus setLength(unsigned int length);
    MStatus clear();
    unsigned int length() const;
    MDagPath& operator[](unsigned int index);
    const MDagPath& operator[](unsigned int index) const;

  private:
    std::vector<MDagPath> m_items;
};
