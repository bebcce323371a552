// The host's renderer objects: the crowd procedural type it registers and the camera it hands
// the extension.

#include "HostObjects.h"

// Maya
#include <maya/MFnCamera.h>
#include <maya/MMatrix.h>
#include <maya/MStatus.h>

// Renderer core
#include <redshift/RSProceduralRegistry.h>

#include <cmath>

namespace crowdproxy {

namespace {

RSMatrix4x4 toRenderer(const MMatrix& m) {
    RSMatrix4x4 out;
    for (unsigned int r = 0; r < 4; ++r) {
        for (unsigned int c = 0; c < 4; ++c) {
            out.m[4 * r + c] = static_cast<float>(m(r, c));
        }
    }
    return out;
}

MMatrix zFlip() {
    MMatrix flip;
    flip(2, 2) = -1.0;
    return flip;
}

// Maya's camera defaults, for values a scene leaves unusable.
constexpr double kDefaultFocalLength = 35.0;            // millimetres
constexpr double kDefaultHorizontalAperture = 1.41732;  // inches
constexpr double kDefaultVerticalAperture = 0.94488;
constexpr double kDefaultNearClip = 0.1;  // centimetres
constexpr double kDefaultFarClip = 10000.0;
constexpr double kDefaultOrthoWidth = 30.0;

double positiveOr(double value, double fallback) {
    return std::isfinite(value) && value > 0.0 ? value : fallback;
}

// The projection of a camera looking down its -z axis onto the unit cube, in row-vector form
// (the transpose of the usual column-vector matrix).
MMatrix projection(const MFnCamera& camera) {
    double hfa = positiveOr(camera.horizontalFilmAperture(), kDefaultHorizontalAperture);
    double vfa = positiveOr(camera.verticalFilmAperture(), kDefaultVerticalAperture);
    double n = positiveOr(camera.nearClippingPlane(), kDefaultNearClip);
    double f = positiveOr(camera.farClippingPlane(), kDefaultFarClip);
    if (!(f > n)) {
        n = kDefaultNearClip;
        f = kDefaultFarClip;
    }
    MMatrix p;
    if (camera.isOrtho()) {
        double width = positiveOr(camera.orthoWidth(), kDefaultOrthoWidth);
        double height = width * vfa / hfa;
        p(0, 0) = 2.0 / width;
        p(1, 1) = 2.0 / height;
        p(2, 2) = -2.0 / (f - n);
        p(3, 2) = -(f + n) / (f - n);
        p(3, 3) = 1.0;
        return p;
    }
    double focal = positiveOr(camera.focalLength(), kDefaultFocalLength);
    p(0, 0) = 2.0 * focal / (hfa * 25.4);
    p(1, 1) = 2.0 * focal / (vfa * 25.4);
    p(2, 2) = -(f + n) / (f - n);
    p(2, 3) = -1.0;
    p(3, 2) = -2.0 * f * n / (f - n);
    p(3, 3) = 0.0;
    return p;
}

}  // namespace

CrowdProcedural::CrowdProcedural(const RSProceduralInfo& info) : RSProcedural(info) {
    // Only whether the block reads is kept: the report reads the core's copy of the block again.
    mvk::redshiftplugin::BlockReadError error;
    if (!mvk::redshiftplugin::checkProxyRenderParams(block(), blockSize(), &error)) {
        blockError_.reset(new mvk::redshiftplugin::BlockReadError(std::move(error)));
    }
}

const char* CrowdProcedural::postCreateCall(size_t i) const {
    switch (calls_[i]) {
        case 'A':
            return "PostCreateStepA";
        case 'B':
            return "PostCreateStepB";
        default:
            return "PostCreateQuery";
    }
}

bool CrowdProcedural::PostCreateStepA() {
    calls_ += 'A';
    return true;
}

bool CrowdProcedural::PostCreateStepB() {
    calls_ += 'B';
    return true;
}

bool CrowdProcedural::PostCreateQuery(void*, void*, void*, void*) {
    calls_ += 'Q';
    return true;
}

void CrowdProcedural::SetTransforms(RSArray<RSMatrix4x4>& transforms) {
    // The caller frees the array right after this call.
    hasTransform_ = transforms.Size() > 0;
    if (hasTransform_) {
        transform_ = transforms[0];
    }
}

bool registerCrowdProceduralType() {
    RSProceduralTypeId id;
    for (int i = 0; i < 4; ++i) {
        id.words[i] = kCrowdProceduralTypeId[i];
    }
    return RS_RegisterProceduralType(id, "crowd", [](const RSProceduralInfo& info) {
        return static_cast<RSProcedural*>(new CrowdProcedural(info));
    });
}

RSMatrix4x4 HostCamera::GetMatrixB(int) {
    if (!haveB_) {
        MStatus status;
        MFnCamera camera(camera_, &status);
        if (!camera_.isValid() || !status) {
            b_ = toRenderer(MMatrix());
        } else {
            MMatrix flip = zFlip();
            b_ = toRenderer(flip * projection(camera) * flip);
        }
        haveB_ = true;
    }
    return b_;
}

RSMatrix4x4 HostCamera::GetMatrixA() {
    if (!haveA_) {
        MMatrix world;
        if (camera_.isValid()) {
            world = camera_.inclusiveMatrix();
        }
        a_ = toRenderer(zFlip() * world.inverse());
        haveA_ = true;
    }
    return a_;
}

}  // namespace crowdproxy
