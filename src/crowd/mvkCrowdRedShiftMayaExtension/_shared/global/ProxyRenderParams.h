#pragma once

// The parameter record of one crowd render proxy: everything the procedural needs to expand the
// crowd at render time. A plain value: copies are memberwise, nothing here knows about Maya.

#include <cstdint>
#include <string>

#include "ShadingEngineNameMap.h"

namespace mvk {
namespace redshiftplugin {

struct ProxyRenderParams {
    uint8_t version = 1;
    std::string crowdFields;
    std::string cacheName;
    std::string cacheFileDir;
    std::string characterFiles;
    std::string dirmap;
    std::string shadingNamespaces;
    ShadingEngineNameMap shadingEngineNames;
    // Eval sets it before anything reads it; zero keeps a fresh record deterministic.
    float frame = 0.0f;
    std::string proxyShadingEngine;
    int32_t objectIDBase = 0;
    int32_t objectIDMode = 0;
    bool motionBlur = false;
    float motionBlurStart = 0.0f;
    float motionBlurWindowSize = 0.0f;
    uint32_t motionBlurSamples = 0;
    bool enableFrustumCulling = false;
    float frustumMargin = 0.0f;
    float cameraMargin = 0.0f;
    bool enableLOD = false;
    float renderEntityFraction = 1.0f;
    int32_t geometryTag = 0;
    int32_t logLevel = 0;
    bool instancingEnabled = false;
    // Matrices in row order: element (r, c) at 4 * r + c, translation in the fourth row.
    float proxyWorldMatrix[16] = {};
    float proxyWorldInverseMatrix[16] = {};
    bool cameraIsOrtho = false;
    float cameraMatrixA[16] = {};
    float cameraMatrixB[16] = {};
    float cameraLocalPosition[3] = {};
    uint8_t reserved[8] = {};
    bool enableLayout = false;
    std::string layoutFile;
    std::string terrainFile;
    bool primaryVisibility = true;
    bool castsShadows = true;
    bool receiveShadows = true;
    bool visibleInReflections = true;
    bool visibleInRefractions = true;
    bool rsEnableTesselation = false;
    int16_t rsSubdivisionRule = 0;
    bool rsScreenSpaceAdaptive = true;
    bool rsSmoothSubdiv = true;
    float rsMinEdgeLength = 4.0f;
    int32_t rsMaxSubdivisions = 6;
    float rsOutOfFrustumFactor = 4.0f;
    bool rsEnableMatte = false;
    bool rsMatteShowBackground = true;
    float rsMatteAlpha = 1.0f;
};

// Every field, the reserved bytes and the map entries included. Floats compare bit for bit, so a
// record holding NaN equals its copy and -0.0 differs from 0.0: what a round trip must preserve.
bool operator==(const ProxyRenderParams& a, const ProxyRenderParams& b);
inline bool operator!=(const ProxyRenderParams& a, const ProxyRenderParams& b) {
    return !(a == b);
}

}  // namespace redshiftplugin
}  // namespace mvk

// One include gives the record and the functions that write and read its block.
#include "ProceduralParameterBlock.h"
