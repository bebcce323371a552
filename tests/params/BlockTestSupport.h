#pragma once

// Records, the worked example block and block surgery shared by the parameter block tests (and
// the extension tests that check the block a procedural is made from).

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "ProxyRenderParams.h"

namespace blocktest {

using mvk::redshiftplugin::ProxyRenderParams;

inline std::vector<uint8_t> write(const ProxyRenderParams& params) {
    uint8_t* data = nullptr;
    uint64_t size = 0;
    mvk::redshiftplugin::serializeProxyRenderParams(params, data, size);
    std::vector<uint8_t> block(data, data + size);
    delete[] data;
    return block;
}

// The 203 bytes of a default record whose frame is 1.0, position by position.
inline std::vector<uint8_t> workedExample() {
    std::vector<uint8_t> b(203, 0);
    b[0] = 0x01;
    b[18] = 0x80, b[19] = 0x3f;    // frame 1.0
    b[161] = 0x80, b[162] = 0x3f;  // renderEntityFraction 1.0
    for (int i = 175; i <= 179; ++i) {
        b[i] = 0x01;  // the five visibility flags
    }
    b[183] = b[184] = 0x01;        // rsScreenSpaceAdaptive, rsSmoothSubdiv
    b[187] = 0x80, b[188] = 0x40;  // rsMinEdgeLength 4.0
    b[189] = 0x06;                 // rsMaxSubdivisions 6
    b[195] = 0x80, b[196] = 0x40;  // rsOutOfFrustumFactor 4.0
    b[198] = 0x01;                 // rsMatteShowBackground
    b[201] = 0x80, b[202] = 0x3f;  // rsMatteAlpha 1.0
    return b;
}

inline uint32_t bitsOf(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

inline float floatFromBits(uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

inline void fillMatrix(float (&m)[16], float base) {
    for (int i = 0; i < 16; ++i) {
        m[i] = base + static_cast<float>(i);
    }
}

// Every field away from its default, strings of odd lengths so later items sit at odd offsets.
inline ProxyRenderParams richRecord() {
    ProxyRenderParams p;
    p.crowdFields = "crowdField1";
    p.cacheName = "battle";
    p.cacheFileDir = "/proj/cache/crowd";
    p.characterFiles = "chars/soldier.json;chars/horse.json";
    p.dirmap = "X:/;/mnt/x/";
    p.shadingNamespaces = "sold;hrs";
    p.shadingEngineNames = {{"skinSG", "skinSG<1234>"}, {"clothSG", "clothSG<99>"}};
    p.frame = 12.5f;
    p.proxyShadingEngine = "proxySG<77>";
    p.objectIDBase = -5;
    p.objectIDMode = 2;
    p.motionBlur = true;
    p.motionBlurStart = -0.25f;
    p.motionBlurWindowSize = 0.5f;
    p.motionBlurSamples = 3;
    p.enableFrustumCulling = true;
    p.frustumMargin = 1.5f;
    p.cameraMargin = 2.5f;
    p.enableLOD = true;
    p.renderEntityFraction = 0.75f;
    p.geometryTag = 4;
    p.logLevel = 1;
    p.instancingEnabled = true;
    fillMatrix(p.proxyWorldMatrix, 100.0f);
    fillMatrix(p.proxyWorldInverseMatrix, 200.0f);
    p.cameraIsOrtho = false;
    fillMatrix(p.cameraMatrixA, 300.0f);
    fillMatrix(p.cameraMatrixB, 400.0f);
    p.cameraLocalPosition[0] = -9.0f;
    p.cameraLocalPosition[1] = 2.0f;
    p.cameraLocalPosition[2] = 3.0f;
    p.enableLayout = true;
    p.layoutFile = "layout.lay";
    p.terrainFile = "ground.obj";
    p.primaryVisibility = false;
    p.castsShadows = false;
    p.receiveShadows = false;
    p.visibleInReflections = false;
    p.visibleInRefractions = false;
    p.rsEnableTesselation = true;
    p.rsSubdivisionRule = -2;
    p.rsScreenSpaceAdaptive = false;
    p.rsSmoothSubdiv = false;
    p.rsMinEdgeLength = 8.0f;
    p.rsMaxSubdivisions = 3;
    p.rsOutOfFrustumFactor = 2.0f;
    p.rsEnableMatte = true;
    p.rsMatteShowBackground = false;
    p.rsMatteAlpha = 0.5f;
    return p;
}

// A read target whose every field differs from anything the tests write, so a field a read
// should not touch is seen to keep its value.
inline ProxyRenderParams sentinelRecord() {
    ProxyRenderParams p;
    p.version = 9;
    p.crowdFields = p.cacheName = p.cacheFileDir = p.characterFiles = "old";
    p.dirmap = p.shadingNamespaces = p.proxyShadingEngine = "old";
    p.layoutFile = p.terrainFile = "old";
    p.frame = -1.0f;
    p.objectIDBase = p.objectIDMode = p.geometryTag = p.logLevel = p.rsMaxSubdivisions = 77;
    p.motionBlurStart = p.motionBlurWindowSize = p.frustumMargin = p.cameraMargin = 77.0f;
    p.motionBlurSamples = 77;
    p.rsSubdivisionRule = 77;
    fillMatrix(p.proxyWorldMatrix, 7700.0f);
    fillMatrix(p.proxyWorldInverseMatrix, 7700.0f);
    fillMatrix(p.cameraMatrixA, 7700.0f);
    fillMatrix(p.cameraMatrixB, 7700.0f);
    p.cameraLocalPosition[0] = p.cameraLocalPosition[1] = p.cameraLocalPosition[2] = 77.0f;
    p.cameraIsOrtho = true;
    p.reserved[3] = 0x5a;
    return p;
}

}  // namespace blocktest
