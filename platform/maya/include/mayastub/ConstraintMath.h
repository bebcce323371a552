#pragma once

// What Maya's point, orient, aim, parent and scale constraints compute, as plain functions of the
// values on their plugs (no scene involved). Outputs are in the constrained node's parent space:
// .ct with its rotate pivot and pivot translate taken off, .cr in its rotate order with its joint
// orient taken off, .cs.

#include <mayastub/Export.h>
#include <mayastub/RigMath.h>
#include <maya/MMatrix.h>

#include <vector>

namespace mayastub {
namespace rig {

// One element of a constraint's .target array.
struct ConstraintTarget {
    Vec3 translate = {0, 0, 0};        // .tt
    Vec3 rotatePivot = {0, 0, 0};      // .trp
    Vec3 rotateTranslate = {0, 0, 0};  // .trt
    Vec3 rotate = {0, 0, 0};           // .tr
    int rotateOrder = kXYZ;            // .tro
    Vec3 scale = {1, 1, 1};            // .ts
    Vec3 jointOrient = {0, 0, 0};      // .tjo
    bool scaleCompensate = false;      // .tsc: the joint undoes its parent's scale
    Vec3 inverseScale = {1, 1, 1};     // .tis
    MMatrix parentMatrix;              // .tpm
    Vec3 offsetTranslate = {0, 0, 0};  // .tot (parent constraint)
    Vec3 offsetRotate = {0, 0, 0};     // .tor (parent constraint)
    double weight = 1.0;               // .tw; below zero counts as zero
};

// The constrained node, as its plugs reach the constraint.
struct ConstrainedNode {
    MMatrix parentInverse;             // .cpim
    Vec3 translate = {0, 0, 0};        // .ct, where an aim constraint aims from
    Vec3 rotatePivot = {0, 0, 0};      // .crp
    Vec3 rotateTranslate = {0, 0, 0};  // .crt
    int rotateOrder = kXYZ;            // .cro
    Vec3 jointOrient = {0, 0, 0};      // .cjo
};

// .erp with .rst / .rsrr / .rsrs: with the rest position on, the rest value takes the weight the
// targets leave below 1; off, the targets' weights are normalised.
struct RestPosition {
    bool enabled = false;
    Vec3 translate = {0, 0, 0};
    Vec3 rotate = {0, 0, 0};
    Vec3 scale = {1, 1, 1};
};

// .interpType. No flip and cache depend on earlier frames; they are solved as shortest.
enum InterpType { kNoFlip = 0, kAverage = 1, kShortest = 2, kLongest = 3, kCache = 4 };

// .worldUpType of the aim constraint.
enum WorldUpType { kSceneUp = 0, kObjectUp = 1, kObjectRotationUp = 2, kVectorUp = 3, kNoUp = 4 };

struct AimSettings {
    Vec3 aimVector = {1, 0, 0};      // .a
    Vec3 upVector = {0, 1, 0};       // .u
    Vec3 worldUpVector = {0, 1, 0};  // .wu
    MMatrix worldUpMatrix;           // .wum
    int worldUpType = kVectorUp;     // .wut
    Vec3 sceneUp = {0, 1, 0};        // the scene's up axis
};

// solved is false when no target has weight and the rest position is off: the outputs keep the
// values they hold.
struct ConstraintResult {
    bool solved = false;
    Vec3 translate = {0, 0, 0};
    Vec3 rotate = {0, 0, 0};
    Vec3 scale = {1, 1, 1};
};

// Where a target's rotate pivot is in world space.
MAYA_STUB_EXPORT Vec3 targetPivot(const ConstraintTarget& t);
// A target's world orientation: rotate, joint orient, parent's rotation.
MAYA_STUB_EXPORT MMatrix targetRotation(const ConstraintTarget& t);
// The weighted rotation of several, by interpolation type (weights already summed to 1).
MAYA_STUB_EXPORT MMatrix blendRotations(const std::vector<MMatrix>& rotations,
                                        const std::vector<double>& weights, int interpType);

// The offset is added in the constrained node's parent space.
MAYA_STUB_EXPORT ConstraintResult pointConstraint(const std::vector<ConstraintTarget>& targets,
                                                  const ConstrainedNode& node, const Vec3& offset,
                                                  const RestPosition& rest);
// The offset rotation (xyz) acts first, in the constrained node's own space.
MAYA_STUB_EXPORT ConstraintResult orientConstraint(const std::vector<ConstraintTarget>& targets,
                                                   const ConstrainedNode& node, const Vec3& offset,
                                                   int interpType, const RestPosition& rest);
MAYA_STUB_EXPORT ConstraintResult aimConstraint(const std::vector<ConstraintTarget>& targets,
                                                const ConstrainedNode& node, const AimSettings& aim,
                                                const Vec3& offset, const RestPosition& rest);
// Each target carries the constrained node as a child would be: its .tot/.tor offset in the
// target's space (scaled by the target's scale), then the target's pivot and orientation.
MAYA_STUB_EXPORT ConstraintResult parentConstraint(const std::vector<ConstraintTarget>& targets,
                                                   const ConstrainedNode& node, int interpType,
                                                   const RestPosition& rest);
// The targets' world scale seen from the constrained node's parent, times the offset.
MAYA_STUB_EXPORT ConstraintResult scaleConstraint(const std::vector<ConstraintTarget>& targets,
                                                  const ConstrainedNode& node, const Vec3& offset,
                                                  const RestPosition& rest);

}  // namespace rig
}  // namespace mayastub
