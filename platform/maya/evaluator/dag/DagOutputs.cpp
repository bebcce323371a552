// The matrix outputs of DAG nodes (DagOutputs.h).

#include "DagOutputs.h"

namespace mayastub {
namespace detail {

namespace {

struct OutputName {
    const char* longName;
    const char* shortName;
};

// In the order of DagOutputs::Output.
const OutputName kNames[] = {
    {"matrix", "m"},
    {"xformMatrix", "xm"},
    {"inverseMatrix", "im"},
    {"worldMatrix", "wm"},
    {"worldInverseMatrix", "wim"},
    {"parentMatrix", "pm"},
    {"parentInverseMatrix", "pim"},
};

}  // namespace

void DagOutputs::build(Builder& b) {
    for (int k = 0; k < kCount; ++k) {
        m_attr[k] = b.find(kNames[k].longName);
        if (m_attr[k] != Builder::kNoAttrNumber) {
            b.output(m_attr[k]);
        } else {
            b.dynamicOutput(kNames[k].longName);
            b.dynamicOutput(kNames[k].shortName);
        }
    }
}

DagOutputs::Output DagOutputs::outputOf(const Node& node, uint32_t attr) const {
    for (int k = 0; k < kCount; ++k)
        if (m_attr[k] == attr)
            return static_cast<Output>(k);
    if (attr < node.staticCount())
        return kNone;
    const AttrDef& def = node.attr(attr);
    if (def.type != AttrType::kMatrix || def.parent != kNoAttr)
        return kNone;
    for (int k = 0; k < kCount; ++k)
        if (def.longName == kNames[k].longName || def.shortName == kNames[k].shortName)
            return static_cast<Output>(k);
    return kNone;
}

bool DagOutputs::compute(const Node& node, const PlugKey& plug, Value& out) const {
    const Output output = outputOf(node, plug.attr);
    if (output == kNone)
        return false;
    if (output == kLocal || output == kXform || output == kLocalInverse) {
        const MMatrix local = localMatrixOf(node);
        out = Value(output == kLocalInverse ? local.inverse() : local);
        return true;
    }
    // An array output without an index (a whole-array connection) stands for instance 0.
    const uint32_t instance = plug.count > 0 && plug.idx[0] > 0 ? uint32_t(plug.idx[0]) : 0;
    MMatrix m;
    std::vector<uint32_t> chain;
    if (node.dag && pathChain(node, instance, chain)) {
        if (output == kWorld || output == kWorldInverse) {
            m = chainMatrix(chain, true);
        } else if (chain.size() > 1) {
            chain.pop_back();
            m = chainMatrix(chain, true);
        }
    }
    const bool inverse = output == kWorldInverse || output == kParentInverse;
    out = Value(inverse ? m.inverse() : m);
    return true;
}

}  // namespace detail
}  // namespace mayastub
