// Maya's double matrices turned into the renderer's float transforms, and set on a procedural.

#include "TransformConversion.h"

namespace mvk::redshiftplugin {

namespace {

constexpr float kZFlipValues[16] = {
    1.0f, 0.0f, 0.0f,  0.0f,  //
    0.0f, 1.0f, 0.0f,  0.0f,  //
    0.0f, 0.0f, -1.0f, 0.0f,  //
    0.0f, 0.0f, 0.0f,  1.0f,  //
};

}  // namespace

template <>
const RSMatrix4x4& ZFlipMatrix<RSMatrix4x4>() {
    static const RSMatrix4x4 flip = [] {
        RSMatrix4x4 m;
        for (int i = 0; i < 16; ++i) {
            m.m[i] = kZFlipValues[i];
        }
        return m;
    }();
    return flip;
}

template <>
const mvk::Matrix4& ZFlipMatrix<mvk::Matrix4>() {
    static const mvk::Matrix4 flip(kZFlipValues);
    return flip;
}

void toFloatMatrix(const MMatrix& source, float destination[16]) {
    for (unsigned int r = 0; r < 4; ++r) {
        for (unsigned int c = 0; c < 4; ++c) {
            destination[4 * r + c] = static_cast<float>(source(r, c));
        }
    }
}

void multiplyMatrices(const RSMatrix4x4& left, const RSMatrix4x4& right, RSMatrix4x4& destination) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            // One float operation at a time, k in order: the procedural reproduces these bits.
            float sum = left.m[4 * r + 0] * right.m[0 + c];
            sum = sum + left.m[4 * r + 1] * right.m[4 + c];
            sum = sum + left.m[4 * r + 2] * right.m[8 + c];
            sum = sum + left.m[4 * r + 3] * right.m[12 + c];
            destination.m[4 * r + c] = sum;
        }
    }
}

void toRedshiftTransform(const MMatrix& source, RSMatrix4x4& destination) {
    const RSMatrix4x4& flip = ZFlipMatrix<RSMatrix4x4>();
    for (unsigned int r = 0; r < 4; ++r) {
        for (unsigned int c = 0; c < 3; ++c) {
            destination.m[4 * r + c] = static_cast<float>(source(r, c));
        }
    }
    // The renderer takes affine transforms only; whatever Maya kept in the fourth column is
    // dropped rather than handed on as a projection.
    destination.m[3] = 0.0f;
    destination.m[7] = 0.0f;
    destination.m[11] = 0.0f;
    destination.m[15] = 1.0f;
    RSMatrix4x4 flipped;
    multiplyMatrices(destination, flip, flipped);
    destination = flipped;
}

mvk::Matrix4 storeProxyWorldMatrices(const MMatrix& world, ProxyRenderParams& params) {
    mvk::Matrix4 w(false);
    toFloatMatrix(world, w.data());
    mvk::Matrix4 inverse(false);
    // A singular world matrix is stored as the crowd core inverts it; the determinant is not
    // needed for that.
    inverse.inverse(w, false);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            params.proxyWorldMatrix[4 * r + c] = w[r][c];
            params.proxyWorldInverseMatrix[4 * r + c] = inverse[r][c];
        }
    }
    return inverse;
}

bool setProceduralTransform(RSProcedural& procedural, const MMatrix& world) {
    RSArray<RSMatrix4x4> transforms;
    transforms.Resize(1);
    if (transforms.m_data == nullptr || transforms.Size() != 1) {
        return false;
    }
    toRedshiftTransform(world, transforms[0]);
    procedural.SetTransforms(transforms);
    return true;
}

}  // namespace mvk::redshiftplugin
