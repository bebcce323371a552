// What the HTML report draws, worked out from the values a block carries: proxy placement, and
// the render camera's position and frustum from its two matrices. Row vectors throughout
// (p' = p x M, translation in the fourth row), as the block stores its matrices.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "ProceduralParameterBlock.h"

namespace crowdproxy {
namespace html {

using Mat4 = std::array<double, 16>;  // element (r, c) at 4 r + c

struct Vec3 {
    double x = 0.0, y = 0.0, z = 0.0;
};

Mat4 multiply(const Mat4& left, const Mat4& right);
// False for a singular or non-finite matrix.
bool invert(const Mat4& m, Mat4& inverse);
// (p, 1) x M without a division by w.
Vec3 transformPoint(const Vec3& p, const Mat4& m);
Vec3 rowOf(const Mat4& m, int row);
double distance(const Vec3& a, const Vec3& b);

// The items of one block that say where things are. Each `has` flag is whether the item is
// present in the block; absent items are never filled in from elsewhere.
struct BlockPlacement {
    bool hasWorld = false;
    Mat4 world{};
    bool culling = false;
    bool lod = false;
    bool hasOrtho = false;
    bool ortho = false;
    bool hasMatrixA = false;
    Mat4 matrixA{};
    bool hasMatrixB = false;
    Mat4 matrixB{};
    bool hasFrustumMargin = false;
    double frustumMargin = 0.0;
    bool hasCameraMargin = false;
    double cameraMargin = 0.0;
    bool hasLocalPosition = false;
    Vec3 localPosition;
};

BlockPlacement readPlacement(const std::vector<mvk::redshiftplugin::BlockItem>& items);

// A frustum's corners: near plane 0-3, far plane 4-7, each (left, bottom), (right, bottom),
// (right, top), (left, top) as the camera sees them.
struct Frustum {
    bool ok = false;
    std::array<Vec3, 8> corners;
};

// The render camera as one block describes it, from cameraMatrixA (world to camera) and
// cameraMatrixB (the projection).
struct CameraFromBlock {
    bool ok = false;
    std::string problem;  // why not, when not ok
    Mat4 worldToClip{};
    Mat4 cameraWorld{};
    Vec3 position;
    double nearDistance = 0.0;
    double farDistance = 0.0;
    double aspect = 1.0;  // image width over height
    Frustum frustum;
    // Every side plane pushed out by frustumMargin; not ok when the block has no margin.
    Frustum widened;
};

CameraFromBlock cameraFromBlock(const BlockPlacement& placement);

// Corners of the clip volume of `worldToClip`, every plane moved outwards by `margin` world
// units.
Frustum frustumCorners(const Mat4& worldToClip, double margin);

struct ClipPoint {
    double x = 0.0, y = 0.0, z = 0.0, w = 0.0;
};
ClipPoint toClip(const Vec3& p, const Mat4& worldToClip);

}  // namespace html
}  // namespace crowdproxy
