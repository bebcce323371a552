// What several suites expect of the extension, written out once: the texts of its two
// best-known messages, the crowd procedural's type id and the attributes Eval looks up.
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

}  // namespace expected
