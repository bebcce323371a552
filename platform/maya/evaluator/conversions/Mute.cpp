// mute: its hold value while muted, its input otherwise.

#include "UtilityNodes.h"

namespace mayastub {
namespace detail {

namespace {

class Mute final : public NodeTypeRecord {
  public:
    void build(Builder& b) override {
        dependNodeAttributes(b);
        m_input = b.add("input", "i", Kind::kDouble);
        m_hold = b.add("hold", "h", Kind::kDouble);
        m_mute = b.add("mute", "m", Kind::kBool, Value(true));
        b.output(b.add("output", "o", Kind::kDouble));
    }

    bool compute(Evaluation& eval, const Node& node, const PlugKey&, Value& out) const override {
        out = Value(eval.number(node, eval.number(node, m_mute, 1) != 0.0 ? m_hold : m_input));
        return true;
    }

  private:
    uint32_t m_input = 0, m_hold = 0, m_mute = 0;
};

}  // namespace

void addMuteType(NodeTypeList& list) {
    list.add<Mute>("mute");
}

}  // namespace detail
}  // namespace mayastub
