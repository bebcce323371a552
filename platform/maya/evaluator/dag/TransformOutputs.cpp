// The matrices a DAG node offers as outputs (.matrix, .worldMatrix[i], .parentMatrix[i], ...),
// computed from its evaluated transform attributes and those above it, so that constraints and
// matrix nodes reading them see the current time. Array outputs are per instance: element i
// belongs to the node's DAG path i.

#include "ComputeFunctions.h"

namespace mayastub {
namespace detail {

namespace {

enum class Output { kNone, kLocal, kLocalInverse, kWorld, kWorldInverse, kParent, kParentInverse };

Output outputOf(const AttrDef& def) {
    struct Name {
        const char* longName;
        const char* shortName;
        Output output;
    };
    static const Name kNames[] = {
        {"matrix", "m", Output::kLocal},
        {"xformMatrix", "xm", Output::kLocal},
        {"inverseMatrix", "im", Output::kLocalInverse},
        {"worldMatrix", "wm", Output::kWorld},
        {"worldInverseMatrix", "wim", Output::kWorldInverse},
        {"parentMatrix", "pm", Output::kParent},
        {"parentInverseMatrix", "pim", Output::kParentInverse},
    };
    if (def.type != AttrType::kMatrix || def.parent != kNoAttr)
        return Output::kNone;
    for (const Name& n : kNames)
        if (def.longName == n.longName || def.shortName == n.shortName)
            return n.output;
    return Output::kNone;
}

}  // namespace

bool computeDagOutputs(Evaluation&, const Node& node, const PlugKey& plug, Value& out) {
    const Output output = outputOf(node.attr(plug.attr));
    if (output == Output::kNone)
        return false;
    if (output == Output::kLocal || output == Output::kLocalInverse) {
        const MMatrix local = localMatrixOf(node);
        out = Value(output == Output::kLocal ? local : local.inverse());
        return true;
    }
    // An array output without an index (a whole-array connection) stands for instance 0.
    const uint32_t instance = plug.count > 0 && plug.idx[0] > 0 ? uint32_t(plug.idx[0]) : 0;
    MMatrix m;
    std::vector<uint32_t> chain;
    if (node.dag && pathChain(node, instance, chain)) {
        if (output == Output::kWorld || output == Output::kWorldInverse) {
            m = chainMatrix(chain, true);
        } else if (chain.size() > 1) {
            chain.pop_back();
            m = chainMatrix(chain, true);
        }
    }
    const bool inverse = output == Output::kWorldInverse || output == Output::kParentInverse;
    out = Value(inverse ? m.inverse() : m);
    return true;
}

}  // namespace detail
}  // namespace mayastub
