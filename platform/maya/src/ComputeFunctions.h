#pragma once

// The compute functions of the node types the evaluator knows, one per node family; the table
// that maps type names to them is in ComputeTable.cpp. See Evaluator.h for the contract.

#include "Evaluator.h"

namespace mayastub {
namespace detail {

// AnimCurveNodes.cpp
bool computeAnimCurveTime(Evaluation& eval, const Node& node, const PlugKey& plug, Value& out);
bool computeAnimCurveDriven(Evaluation& eval, const Node& node, const PlugKey& plug, Value& out);

// ConversionNodes.cpp
bool computeUnitConversion(Evaluation& eval, const Node& node, const PlugKey& plug, Value& out);
bool computeTimeToUnitConversion(Evaluation& eval, const Node& node, const PlugKey& plug,
                                 Value& out);
bool computeUnitToTimeConversion(Evaluation& eval, const Node& node, const PlugKey& plug,
                                 Value& out);

}  // namespace detail
}  // namespace mayastub
