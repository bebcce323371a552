#pragma once

// The compute functions of the node types the evaluator knows, one per node family; the table
// that maps type names to them is in ComputeTable.cpp. See Evaluator.h for the contract.

#include "Evaluator.h"

namespace mayastub {
namespace detail {

// TransformOutputs.cpp: .matrix, .worldMatrix[i], .parentMatrix[i] and their inverses of any
// DAG node.
bool computeDagOutputs(Evaluation& eval, const Node& node, const PlugKey& plug, Value& out);

// ConstraintCompute.cpp (each also answers for the constraint's own DAG outputs)
bool computePointConstraint(Evaluation& eval, const Node& node, const PlugKey& plug, Value& out);
bool computeOrientConstraint(Evaluation& eval, const Node& node, const PlugKey& plug, Value& out);
bool computeAimConstraint(Evaluation& eval, const Node& node, const PlugKey& plug, Value& out);
bool computeLookAt(Evaluation& eval, const Node& node, const PlugKey& plug, Value& out);
bool computeParentConstraint(Evaluation& eval, const Node& node, const PlugKey& plug, Value& out);
bool computeScaleConstraint(Evaluation& eval, const Node& node, const PlugKey& plug, Value& out);

// ik/IkHandles.cpp: a joint's DAG outputs and, where an ikHandle drives it, its rotate; the pole
// vector constraint's output.
bool computeJointOutputs(Evaluation& eval, const Node& node, const PlugKey& plug, Value& out);
bool computePoleVectorConstraint(Evaluation& eval, const Node& node, const PlugKey& plug,
                                 Value& out);

}  // namespace detail
}  // namespace mayastub
