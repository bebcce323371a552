#pragma once

// MFnCamera: a camera shape's projection, lens, film back and clipping planes.

#include <mayastub/Export.h>
#include <maya/MDagPath.h>
#include <maya/MFnDagNode.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>

// Attaches to a camera shape, or to a transform with exactly one camera shape child (the path is
// then extended to that shape); anything else fails with kInvalidParameter. Lengths are in
// centimetres, film apertures in inches, as Maya keeps them.
class MAYA_STUB_EXPORT MFnCamera : public MFnDagNode {
  public:
    MFnCamera();
    MFnCamera(MObject& object, MStatus* status = nullptr);
    MFnCamera(const MObject& object, MStatus* status = nullptr);
    MFnCamera(const MDagPath& path, MStatus* status = nullptr);
    ~MFnCamera() override;

    MFn::Type type() const override;
    MStatus setObject(MObject& object) override;
    MStatus setObject(const MObject& object) override;
    MStatus setObject(const MDagPath& path) override;

    bool isOrtho(MStatus* status = nullptr) const;
    MStatus setIsOrtho(bool orthographic);
    double orthoWidth(MStatus* status = nullptr) const;
    double focalLength(MStatus* status = nullptr) const;
    double horizontalFilmAperture(MStatus* status = nullptr) const;
    double verticalFilmAperture(MStatus* status = nullptr) const;
    double nearClippingPlane(MStatus* status = nullptr) const;
    double farClippingPlane(MStatus* status = nullptr) const;
    double lensSqueezeRatio(MStatus* status = nullptr) const;
    double centerOfInterest(MStatus* status = nullptr) const;
    bool isRenderable(MStatus* status = nullptr) const;
};
