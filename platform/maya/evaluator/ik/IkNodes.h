#pragma once

// The ik family's records, with the attribute numbers the handles' solving reads
// (IkHandles.cpp): joints (whose rotate a handle may drive), handles, effectors, solvers and the
// pole vector constraint.

#include "NodeFamilies.h"
#include "dag/DagOutputs.h"

namespace mayastub {
namespace detail {

// A joint: the DAG family's matrices, and its rotate where an ikHandle drives it.
class JointNode final : public NodeTypeRecord {
  public:
    void build(Builder& b) override;
    bool compute(Evaluation& eval, const Node& node, const PlugKey& plug,
                 Value& out) const override;

    DagOutputs dag;
    uint32_t translate = 0, rotate = 0, scale = 0, rotateAxis = 0, rotateOrder = 0;
    uint32_t segmentScaleCompensate = 0, inverseScale = 0, jointOrient = 0, preferredAngle = 0;
    uint32_t minRotLimit = 0, maxRotLimit = 0;
};

class IkHandleNode final : public NodeTypeRecord {
  public:
    void build(Builder& b) override;
    bool compute(Evaluation&, const Node& node, const PlugKey& plug, Value& out) const override {
        return dag.compute(node, plug, out);
    }

    DagOutputs dag;
    uint32_t startJoint = 0, endEffector = 0, solver = 0, rotatePivot = 0, twist = 0;
    uint32_t poleVector = 0, poWeight = 0, ikBlend = 0;
    uint32_t inCurve = 0, offset = 0, roll = 0, twistType = 0;  // the spline solver's
};

class IkEffectorNode final : public NodeTypeRecord {
  public:
    void build(Builder& b) override;
    bool compute(Evaluation&, const Node& node, const PlugKey& plug, Value& out) const override {
        return dag.compute(node, plug, out);
    }

    DagOutputs dag;
};

// What a handle reads of its solver; the solving itself is IkHandles.cpp's.
class IkSolverNode final : public NodeTypeRecord {
  public:
    void build(Builder& b) override;
    bool compute(Evaluation&, const Node&, const PlugKey&, Value&) const override { return false; }

    uint32_t maxIterations = 0, tolerance = 0;
};

// A point constraint whose constraintTranslate is the pole vector: the targets' point in
// pivotSpace (the start joint's parent matrix), from constraintRotatePivot (its translate).
class PoleVectorConstraintNode final : public NodeTypeRecord {
  public:
    void build(Builder& b) override;
    bool compute(Evaluation& eval, const Node& node, const PlugKey& plug,
                 Value& out) const override;

    DagOutputs dag;
    uint32_t target = 0, targetTranslate = 0, targetRotatePivot = 0, targetRotateTranslate = 0;
    uint32_t targetParentMatrix = 0, targetWeight = 0, enableRestPosition = 0, restTranslate = 0;
    uint32_t pivotSpace = 0, rotatePivot = 0, offset = 0, constraintTranslate = 0;
};

}  // namespace detail
}  // namespace mayastub
