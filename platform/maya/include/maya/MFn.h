#pragma once

// Function-set type numbers. kMesh (296) and kShadingEngine (320) are Maya's values and binding;
// the others are this stand-in's own and must not be written anywhere that outlives the process.
class MFn {
  public:
    enum Type {
        kInvalid = 0,
        kBase = 1,
        kNamedObject = 2,
        kDependencyNode = 4,
        kDagNode = 107,
        kTransform = 110,
        kJoint = 121,
        kShape = 248,
        kCamera = 250,
        kLight = 302,
        kMesh = 296,
        kShadingEngine = 320,
        kSet = 459,
        kTime = 513,
        kGroupId = 348,
        kGroupParts = 349,
        kLambert = 362,
        kPluginDependNode = 456,
        kPluginShape = 703,
        kLast = 1200
    };
};
