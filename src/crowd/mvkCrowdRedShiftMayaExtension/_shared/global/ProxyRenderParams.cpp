// Comparing two proxies' render parameters bit for bit, so that unchanged ones are not sent again.

#include "ProxyRenderParams.h"

#include <cstring>

namespace mvk {
namespace redshiftplugin {

namespace {

bool sameBits(const float* a, const float* b, size_t count) {
    return std::memcmp(a, b, count * sizeof(float)) == 0;
}

bool sameBits(float a, float b) {
    return sameBits(&a, &b, 1);
}

}  // namespace

bool operator==(const ProxyRenderParams& a, const ProxyRenderParams& b) {
    return a.version == b.version && a.crowdFields == b.crowdFields && a.cacheName == b.cacheName &&
           a.cacheFileDir == b.cacheFileDir && a.characterFiles == b.characterFiles &&
           a.dirmap == b.dirmap && a.shadingNamespaces == b.shadingNamespaces &&
           a.shadingEngineNames == b.shadingEngineNames && sameBits(a.frame, b.frame) &&
           a.proxyShadingEngine == b.proxyShadingEngine && a.objectIDBase == b.objectIDBase &&
           a.objectIDMode == b.objectIDMode && a.motionBlur == b.motionBlur &&
           sameBits(a.motionBlurStart, b.motionBlurStart) &&
           sameBits(a.motionBlurWindowSize, b.motionBlurWindowSize) &&
           a.motionBlurSamples == b.motionBlurSamples &&
           a.enableFrustumCulling == b.enableFrustumCulling &&
           sameBits(a.frustumMargin, b.frustumMargin) && sameBits(a.cameraMargin, b.cameraMargin) &&
           a.enableLOD == b.enableLOD && sameBits(a.renderEntityFraction, b.renderEntityFraction) &&
           a.geometryTag == b.geometryTag && a.logLevel == b.logLevel &&
           a.instancingEnabled == b.instancingEnabled &&
           sameBits(a.proxyWorldMatrix, b.proxyWorldMatrix, 16) &&
           sameBits(a.proxyWorldInverseMatrix, b.proxyWorldInverseMatrix, 16) &&
           a.cameraIsOrtho == b.cameraIsOrtho && sameBits(a.cameraMatrixA, b.cameraMatrixA, 16) &&
           sameBits(a.cameraMatrixB, b.cameraMatrixB, 16) &&
           sameBits(a.cameraLocalPosition, b.cameraLocalPosition, 3) &&
           std::memcmp(a.reserved, b.reserved, sizeof a.reserved) == 0 &&
           a.enableLayout == b.enableLayout && a.layoutFile == b.layoutFile &&
           a.terrainFile == b.terrainFile && a.primaryVisibility == b.primaryVisibility &&
           a.castsShadows == b.castsShadows && a.receiveShadows == b.receiveShadows &&
           a.visibleInReflections == b.visibleInReflections &&
           a.visibleInRefractions == b.visibleInRefractions &&
           a.rsEnableTesselation == b.rsEnableTesselation &&
           a.rsSubdivisionRule == b.rsSubdivisionRule &&
           a.rsScreenSpaceAdaptive == b.rsScreenSpaceAdaptive &&
           a.rsSmoothSubdiv == b.rsSmoothSubdiv && sameBits(a.rsMinEdgeLength, b.rsMinEdgeLength) &&
           a.rsMaxSubdivisions == b.rsMaxSubdivisions &&
           sameBits(a.rsOutOfFrustumFactor, b.rsOutOfFrustumFactor) &&
           a.rsEnableMatte == b.rsEnableMatte &&
           a.rsMatteShowBackground == b.rsMatteShowBackground &&
           sameBits(a.rsMatteAlpha, b.rsMatteAlpha);
}

}  // namespace redshiftplugin
}  // namespace mvk
