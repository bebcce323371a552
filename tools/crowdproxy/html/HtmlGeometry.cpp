// Geometry for the page: the camera's frustum and each proxy's placement, from the block items.

#include "HtmlGeometry.h"

#include <cmath>

namespace crowdproxy {
namespace html {

using mvk::redshiftplugin::BlockItem;
using mvk::redshiftplugin::BlockItemKind;

Mat4 multiply(const Mat4& left, const Mat4& right) {
    Mat4 product{};
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k) {
                sum += left[4 * r + k] * right[4 * k + c];
            }
            product[4 * r + c] = sum;
        }
    }
    return product;
}

bool invert(const Mat4& m, Mat4& inverse) {
    // Gauss-Jordan with partial pivoting on [m | I].
    double a[4][8];
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            if (!std::isfinite(m[4 * r + c])) {
                return false;
            }
            a[r][c] = m[4 * r + c];
            a[r][c + 4] = r == c ? 1.0 : 0.0;
        }
    }
    for (int col = 0; col < 4; ++col) {
        int pivot = col;
        for (int r = col + 1; r < 4; ++r) {
            if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) {
                pivot = r;
            }
        }
        if (std::fabs(a[pivot][col]) < 1e-300) {
            return false;
        }
        if (pivot != col) {
            for (int c = 0; c < 8; ++c) {
                std::swap(a[pivot][c], a[col][c]);
            }
        }
        const double scale = 1.0 / a[col][col];
        for (int c = 0; c < 8; ++c) {
            a[col][c] *= scale;
        }
        for (int r = 0; r < 4; ++r) {
            if (r != col && a[r][col] != 0.0) {
                const double factor = a[r][col];
                for (int c = 0; c < 8; ++c) {
                    a[r][c] -= factor * a[col][c];
                }
            }
        }
    }
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            inverse[4 * r + c] = a[r][c + 4];
        }
    }
    return true;
}

Vec3 transformPoint(const Vec3& p, const Mat4& m) {
    Vec3 out;
    out.x = p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12];
    out.y = p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13];
    out.z = p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14];
    return out;
}

Vec3 rowOf(const Mat4& m, int row) {
    Vec3 v;
    v.x = m[4 * row];
    v.y = m[4 * row + 1];
    v.z = m[4 * row + 2];
    return v;
}

double distance(const Vec3& a, const Vec3& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) +
                     (a.z - b.z) * (a.z - b.z));
}

ClipPoint toClip(const Vec3& p, const Mat4& m) {
    ClipPoint out;
    out.x = p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12];
    out.y = p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13];
    out.z = p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14];
    out.w = p.x * m[3] + p.y * m[7] + p.z * m[11] + m[15];
    return out;
}

namespace {

bool readMatrix(const BlockItem& item, Mat4& m) {
    if (item.kind != BlockItemKind::Matrix || item.floats.size() != 16) {
        return false;
    }
    for (int i = 0; i < 16; ++i) {
        m[i] = item.floats[i];
    }
    return true;
}

bool readFloat(const BlockItem& item, double& value) {
    if (item.kind != BlockItemKind::F32 || item.floats.size() != 1) {
        return false;
    }
    value = item.floats[0];
    return true;
}

// A plane a x + b y + c z + d = 0 with (a, b, c) of unit length; the volume is where it is >= 0.
struct Plane {
    double a = 0.0, b = 0.0, c = 0.0, d = 0.0;
};

// For row vectors clip_j is p dotted with column j, so each side is a sum of two columns.
bool clipPlane(const Mat4& m, int axis, double sign, Plane& plane) {
    plane.a = m[3] + sign * m[axis];
    plane.b = m[7] + sign * m[4 + axis];
    plane.c = m[11] + sign * m[8 + axis];
    plane.d = m[15] + sign * m[12 + axis];
    const double length = std::sqrt(plane.a * plane.a + plane.b * plane.b + plane.c * plane.c);
    if (!(length > 1e-300) || !std::isfinite(length)) {
        return false;
    }
    plane.a /= length;
    plane.b /= length;
    plane.c /= length;
    plane.d /= length;
    return std::isfinite(plane.d);
}

bool intersect(const Plane& p, const Plane& q, const Plane& r, Vec3& point) {
    const double det = p.a * (q.b * r.c - q.c * r.b) - p.b * (q.a * r.c - q.c * r.a) +
                       p.c * (q.a * r.b - q.b * r.a);
    if (std::fabs(det) < 1e-12) {
        return false;
    }
    const double dp = -p.d, dq = -q.d, dr = -r.d;
    point.x =
        (dp * (q.b * r.c - q.c * r.b) - p.b * (dq * r.c - q.c * dr) + p.c * (dq * r.b - q.b * dr)) /
        det;
    point.y =
        (p.a * (dq * r.c - q.c * dr) - dp * (q.a * r.c - q.c * r.a) + p.c * (q.a * dr - dq * r.a)) /
        det;
    point.z =
        (p.a * (q.b * dr - dq * r.b) - p.b * (q.a * dr - dq * r.a) + dp * (q.a * r.b - q.b * r.a)) /
        det;
    return std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z);
}

double planeValue(const Plane& plane, const Vec3& p) {
    return plane.a * p.x + plane.b * p.y + plane.c * p.z + plane.d;
}

}  // namespace

BlockPlacement readPlacement(const std::vector<BlockItem>& items) {
    BlockPlacement placement;
    for (const BlockItem& item : items) {
        const std::string& name = item.name;
        if (name == "proxyWorldMatrix") {
            placement.hasWorld = readMatrix(item, placement.world);
        } else if (name == "cameraMatrixA") {
            placement.hasMatrixA = readMatrix(item, placement.matrixA);
        } else if (name == "cameraMatrixB") {
            placement.hasMatrixB = readMatrix(item, placement.matrixB);
        } else if (name == "frustumMargin") {
            placement.hasFrustumMargin = readFloat(item, placement.frustumMargin);
        } else if (name == "cameraMargin") {
            placement.hasCameraMargin = readFloat(item, placement.cameraMargin);
        } else if (name == "enableFrustumCulling" && item.kind == BlockItemKind::Bool) {
            placement.culling = item.integer != 0;
        } else if (name == "enableLOD" && item.kind == BlockItemKind::Bool) {
            placement.lod = item.integer != 0;
        } else if (name == "cameraIsOrtho" && item.kind == BlockItemKind::Bool) {
            placement.hasOrtho = true;
            placement.ortho = item.integer != 0;
        } else if (name == "cameraLocalPosition" && item.kind == BlockItemKind::Vector3 &&
                   item.floats.size() == 3) {
            placement.hasLocalPosition = true;
            placement.localPosition.x = item.floats[0];
            placement.localPosition.y = item.floats[1];
            placement.localPosition.z = item.floats[2];
        }
    }
    return placement;
}

Frustum frustumCorners(const Mat4& worldToClip, double margin) {
    Frustum frustum;
    Plane left, right, bottom, top, nearPlane, farPlane;
    if (!clipPlane(worldToClip, 0, 1.0, left) || !clipPlane(worldToClip, 0, -1.0, right) ||
        !clipPlane(worldToClip, 1, 1.0, bottom) || !clipPlane(worldToClip, 1, -1.0, top) ||
        !clipPlane(worldToClip, 2, 1.0, nearPlane) || !clipPlane(worldToClip, 2, -1.0, farPlane)) {
        return frustum;
    }
    for (Plane* plane : {&left, &right, &bottom, &top, &nearPlane, &farPlane}) {
        plane->d += margin;
    }
    const Plane* sidesX[4] = {&left, &right, &right, &left};
    const Plane* sidesY[4] = {&bottom, &bottom, &top, &top};
    for (int i = 0; i < 8; ++i) {
        const Plane& depth = i < 4 ? nearPlane : farPlane;
        if (!intersect(*sidesX[i % 4], *sidesY[i % 4], depth, frustum.corners[i])) {
            return frustum;
        }
    }
    frustum.ok = true;
    return frustum;
}

CameraFromBlock cameraFromBlock(const BlockPlacement& placement) {
    CameraFromBlock camera;
    if (!placement.hasMatrixA || !placement.hasMatrixB) {
        camera.problem = "no cameraMatrixA and cameraMatrixB in the block";
        return camera;
    }
    if (!invert(placement.matrixA, camera.cameraWorld)) {
        camera.problem = "cameraMatrixA cannot be inverted";
        return camera;
    }
    camera.position = rowOf(camera.cameraWorld, 3);
    camera.worldToClip = multiply(placement.matrixA, placement.matrixB);
    camera.frustum = frustumCorners(camera.worldToClip, 0.0);
    Plane nearPlane, farPlane;
    if (!camera.frustum.ok || !clipPlane(camera.worldToClip, 2, 1.0, nearPlane) ||
        !clipPlane(camera.worldToClip, 2, -1.0, farPlane)) {
        camera.problem = "cameraMatrixB gives no closed view volume";
        return camera;
    }
    camera.nearDistance = -planeValue(nearPlane, camera.position);
    camera.farDistance = planeValue(farPlane, camera.position);
    const std::array<Vec3, 8>& c = camera.frustum.corners;
    const double height = distance(c[4], c[7]);
    camera.aspect = height > 0.0 ? distance(c[4], c[5]) / height : 1.0;
    if (!(camera.nearDistance > 0.0) || !(camera.farDistance > camera.nearDistance) ||
        !std::isfinite(camera.aspect) || !(camera.aspect > 0.0)) {
        camera.problem = "cameraMatrixB is not a perspective view in front of the camera";
        return camera;
    }
    if (placement.hasFrustumMargin && std::isfinite(placement.frustumMargin)) {
        camera.widened = frustumCorners(camera.worldToClip, placement.frustumMargin);
    }
    camera.ok = true;
    return camera;
}

}  // namespace html
}  // namespace crowdproxy
