#pragma once

// Maya
#include <maya/MMatrix.h>

// Renderer
#include <redshift/RSCore.h>

// Crowd core
#include <mvkCore/Matrix4.h>

// Project
#include "ProxyRenderParams.h"

namespace mvk::redshiftplugin {

// Conversions between Maya's double matrices and the float matrices of the parameter record and
// the renderer. All of them keep Maya's row order (translation in the fourth row).

// The renderer mirrors Maya's z axis: diag(1, 1, -1, 1). Held once per matrix type, each built on
// its first use and never changed afterwards.
template <class MatrixType>
const MatrixType& ZFlipMatrix();
template <>
const RSMatrix4x4& ZFlipMatrix<RSMatrix4x4>();
template <>
const mvk::Matrix4& ZFlipMatrix<mvk::Matrix4>();

// Element by element, rounded to the nearest float, the fourth column included. No flip.
void toFloatMatrix(const MMatrix& source, float destination[16]);

// The transform a procedural receives: the fourth column forced to (0, 0, 0, 1), then mirrored
// with ZFlipMatrix on the right, so the third column comes out negated.
void toRedshiftTransform(const MMatrix& source, RSMatrix4x4& destination);

// destination = left x right in single precision, the four terms of each element summed in order
// k = 0..3. destination must be neither operand.
void multiplyMatrices(const RSMatrix4x4& left, const RSMatrix4x4& right, RSMatrix4x4& destination);

// Stores the proxy's world matrix and its inverse (through Matrix4::inverse) in the record,
// both in Maya's axes. Returns the inverse, which the camera position is expressed against.
mvk::Matrix4 storeProxyWorldMatrices(const MMatrix& world, ProxyRenderParams& params);

// Hands the procedural the world matrix as a one-element array of renderer transforms, released
// again once SetTransforms returns. False, with SetTransforms not called, when the renderer core
// cannot supply the array's storage.
bool setProceduralTransform(RSProcedural& procedural, const MMatrix& world);

}  // namespace mvk::redshiftplugin
