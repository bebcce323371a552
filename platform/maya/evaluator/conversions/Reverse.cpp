// reverse: one minus each component.

#include "UtilityNodes.h"

namespace mayastub {
namespace detail {

namespace {

class Reverse final : public NodeTypeRecord {
  public:
    void build(Builder& b) override {
        dependNodeAttributes(b);
        m_input = float3Attr(b, "input", "i", {0, 0, 0});
        b.output(float3Attr(b, "output", "o", {0, 0, 0}));
    }

    bool compute(Evaluation& eval, const Node& node, const PlugKey&, Value& out) const override {
        const Double3 v = eval.triple(node, m_input);
        out = float3Value({1 - v[0], 1 - v[1], 1 - v[2]});
        return true;
    }

  private:
    uint32_t m_input = 0;
};

}  // namespace

void addReverseType(NodeTypeList& list) {
    list.add<Reverse>("reverse");
}

}  // namespace detail
}  // namespace mayastub
