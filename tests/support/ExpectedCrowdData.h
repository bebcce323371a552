// What several suites expect of the extension, written out once: the texts of its two
// best-known messages, the crowd procedural's type id, the attributes Eval looks up and the
// parameter block's item order.
#pragma once

#include <cstdint>

namespace expected {

// Create's message when the render camera cannot be used for culling or level of detail.
inline constexpr const char* kNoCameraText =
    "Could not fetch a camera for LOD or frustum culling, disabling these options";

// Eval's message when motion blur with instancing asks for other than 3 samples.
inline constexpr const char* kMotionBlurWarning =
    "Redshift deformation blur is limited to 3 samples. While using instances, in Mirvak "
    "renderProxy advanced attributes, meshes instances, which are transformation blurred, will "
    "be mixed with deformation blurred meshes. You need to either : set Mirvak Motion Blur "
    "Samples to 3, or disable instancing, or disable motion blur. Motion blur will be disabled "
    "for this render.";

// The four words the crowd procedural type is registered under.
inline constexpr uint32_t kCrowdTypeIdWords[4] = {0xE4C47F68u, 0x2582466Bu, 0xBB52267Du,
                                                  0x900BC173u};

// The attributes Eval looks up on a proxy node, in the order it looks: on a node that has none,
// one not-found message each, in this order.
inline constexpr const char* kLookedUpAttributes[] = {"frame",
                                                      "crowdFields",
                                                      "cacheName",
                                                      "cacheDirs",
                                                      "characterFiles",
                                                      "instancingEnabled",
                                                      "motionBlur",
                                                      "enableFrustumCulling",
                                                      "frustumMargin",
                                                      "cameraMargin",
                                                      "enableLOD",
                                                      "objectIDBase",
                                                      "objectIDMode",
                                                      "renderEntityPercent",
                                                      "geometryTag",
                                                      "dirmap",
                                                      "shadingNamespaces",
                                                      "logLevel",
                                                      "enableLayout",
                                                      "layoutFile",
                                                      "terrainFile",
                                                      "primaryVisibility",
                                                      "castsShadows",
                                                      "receiveShadows",
                                                      "visibleInReflections",
                                                      "visibleInRefractions",
                                                      "rsEnableTesselation",
                                                      "rsSubdivisionRule",
                                                      "rsScreenSpaceAdaptive",
                                                      "rsSmoothSubdiv",
                                                      "rsMinEdgeLength",
                                                      "rsMaxSubdivisions",
                                                      "rsOutOfFrustumFactor",
                                                      "rsEnableMatte",
                                                      "rsMatteShowBackground",
                                                      "rsMatteAlpha"};
static_assert(sizeof kLookedUpAttributes / sizeof kLookedUpAttributes[0] == 36,
              "Eval looks up 36 attributes");

// The parameter block's items in the order the block holds them, each marked when it belongs to
// a section written only when it applies (motion blur samples, the culling camera, the level of
// detail camera position): a default record's block holds only the unmarked ones.
struct BlockItemName {
    const char* name;
    bool conditional;
};
inline constexpr BlockItemName kBlockItems[] = {
    {"version", false},
    {"crowdFields", false},
    {"cacheName", false},
    {"cacheFileDir", false},
    {"characterFiles", false},
    {"dirmap", false},
    {"shadingNamespaces", false},
    {"proxyShadingEngine", false},
    {"shadingEngineNames", false},
    {"frame", false},
    {"objectIDBase", false},
    {"objectIDMode", false},
    {"motionBlur", false},
    {"motionBlurStart", true},
    {"motionBlurWindowSize", true},
    {"motionBlurSamples", true},
    {"proxyWorldMatrix", false},
    {"proxyWorldInverseMatrix", false},
    {"enableFrustumCulling", false},
    {"cameraIsOrtho", true},
    {"frustumMargin", true},
    {"cameraMargin", true},
    {"cameraMatrixA", true},
    {"cameraMatrixB", true},
    {"enableLOD", false},
    {"cameraLocalPosition", true},
    {"renderEntityFraction", false},
    {"geometryTag", false},
    {"instancingEnabled", false},
    {"logLevel", false},
    {"enableLayout", false},
    {"layoutFile", false},
    {"terrainFile", false},
    {"primaryVisibility", false},
    {"castsShadows", false},
    {"receiveShadows", false},
    {"visibleInReflections", false},
    {"visibleInRefractions", false},
    {"rsEnableTesselation", false},
    {"rsSubdivisionRule", false},
    {"rsScreenSpaceAdaptive", false},
    {"rsSmoothSubdiv", false},
    {"rsMinEdgeLength", false},
    {"rsMaxSubdivisions", false},
    {"rsOutOfFrustumFactor", false},
    {"rsEnableMatte", false},
    {"rsMatteShowBackground", false},
    {"rsMatteAlpha", false},
};
static_assert(sizeof kBlockItems / sizeof kBlockItems[0] == 48, "the full block has 48 items");

}  // namespace expected
