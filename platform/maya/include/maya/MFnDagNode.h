#pragma once

// MFnDagNode: a DAG node's paths, parents, children and transforms.

#include <mayastub/Export.h>
#include <maya/MDagPath.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MMatrix.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>
#include <maya/MString.h>

// Attached to a node it stands for the node's first path (instance 0); attached to a path it
// keeps that path.
class MAYA_STUB_EXPORT MFnDagNode : public MFnDependencyNode {
  public:
    MFnDagNode();
    MFnDagNode(MObject& object, MStatus* status = nullptr);
    MFnDagNode(const MObject& object, MStatus* status = nullptr);
    MFnDagNode(const MDagPath& path, MStatus* status = nullptr);
    ~MFnDagNode() override;

    MFn::Type type() const override;
    MStatus setObject(MObject& object) override;
    MStatus setObject(const MObject& object) override;
    virtual MStatus setObject(const MDagPath& path);

    MStatus getPath(MDagPath& path) const;
    MDagPath dagPath(MStatus* status = nullptr) const;
    MString fullPathName(MStatus* status = nullptr) const;
    MString partialPathName(MStatus* status = nullptr) const;
    MStatus getAllPaths(MDagPathArray& paths) const;

    unsigned int parentCount(MStatus* status = nullptr) const;
    MObject parent(unsigned int index, MStatus* status = nullptr) const;
    unsigned int childCount(MStatus* status = nullptr) const;
    MObject child(unsigned int index, MStatus* status = nullptr) const;
    bool isInstanced(bool indirect = true, MStatus* status = nullptr) const;
    unsigned int instanceCount(bool total, MStatus* status = nullptr) const;
    bool isIntermediateObject(MStatus* status = nullptr) const;
    MMatrix transformationMatrix(MStatus* status = nullptr) const;

  protected:
    MDagPath m_path;
    bool m_hasPath = false;
};
