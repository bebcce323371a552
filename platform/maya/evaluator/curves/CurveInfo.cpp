// curveInfo: the arc length of its input curve, and its control points, weights and knots.

#include "CurveInput.h"

namespace mayastub {
namespace detail {

namespace {

class CurveInfo final : public NodeTypeRecord {
  public:
    void build(Builder& b) override {
        dependNodeAttributes(b);
        m_curve = b.add("inputCurve", "ic", Kind::kNurbsCurve);
        m_length = b.output(b.add("arcLength", "al", Kind::kDouble));
        m_points = b.output(b.add("controlPoints", "cp", Kind::kDouble3, Value(), kNoAttr, true));
        const int32_t cp = static_cast<int32_t>(m_points);
        b.add("xValue", "xv", Kind::kDouble, Value(), cp);
        b.add("yValue", "yv", Kind::kDouble, Value(), cp);
        b.add("zValue", "zv", Kind::kDouble, Value(), cp);
        m_weights = b.output(b.multi("weights", "wt", Kind::kDouble));
        m_knots = b.output(b.multi("knots", "kn", Kind::kDouble));
    }

    bool compute(Evaluation& eval, const Node& node, const PlugKey& plug,
                 Value& out) const override {
        if (plug.attr != m_length && plug.count == 0)
            return false;  // a whole array: only its elements are values
        Value holder;
        const NurbsCurveData* data = nullptr;
        if (!curveInput(eval, node, m_curve, holder, data))
            return false;
        if (plug.attr == m_length) {
            const double* length = eval.memo<double>(node, MemoLife::kFrame,
                                                     [&] { return curves::Curve(*data).length(); });
            if (!length) {
                eval.cycle();
                return false;
            }
            out = Value(*length);
            return true;
        }
        const int32_t i = plug.idx[plug.count - 1];
        const size_t count = plug.attr == m_knots ? data->knots.size() : data->cvs.size();
        if (i < 0 || size_t(i) >= count)
            return false;
        const size_t at = size_t(i);
        if (plug.attr == m_points)
            out = Value(Double3{data->cvs[at][0], data->cvs[at][1], data->cvs[at][2]});
        else if (plug.attr == m_weights)
            out = Value(data->cvs[at][3]);
        else
            out = Value(data->knots[at]);
        return true;
    }

  private:
    uint32_t m_curve = 0, m_length = 0, m_points = 0, m_weights = 0, m_knots = 0;
};

}  // namespace

void addCurveInfoType(NodeTypeList& list) {
    list.add<CurveInfo>("curveInfo");
}

}  // namespace detail
}  // namespace mayastub
