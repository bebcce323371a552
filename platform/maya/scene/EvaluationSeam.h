#pragma once

// What the store asks of the evaluator, declared here and defined by it: the store reads a
// connected or computed plug through these and knows nothing else of evaluation.

#include "SceneGraph.h"

#include <memory>
#include <string>

namespace mayastub {
namespace detail {

// A fresh record of the node type of that name, when the evaluator computes it (null otherwise).
std::unique_ptr<NodeTypeRecord> nodeTypeRecordFor(const std::string& typeName);

// The value the source of a connection gives its destination at the current time. False when the
// source cannot be evaluated (a node type the stand-in does not compute, a cycle): the caller then
// reads the destination's stored value; the warning has been given.
bool evaluateSource(const Node& dst, const PlugKey& dstKey, const Node& src, const PlugKey& srcKey,
                    Value& out);

// A plug of a node whose type computes it, read directly: false when the type does not compute
// that plug (or a cycle reached it), and the caller reads it as a plain plug.
bool evaluateOwn(const Node& node, const PlugKey& key, Value& out);

// Forgets every evaluated value (a new scene).
void clearEvaluation();

}  // namespace detail
}  // namespace mayastub
