// Unit conversion nodes, which Maya puts between plugs of different units. Time crosses them
// in Maya's ticks (6000 per second), so a factor written by Maya for one time unit keeps its
// meaning in another.

#include "UtilityNodes.h"

namespace mayastub {
namespace detail {

namespace {

constexpr double kTicksPerSecond = 6000.0;

double framesToTicks(double frames) {
    return MTime(frames, scene().unit).as(MTime::kSeconds) * kTicksPerSecond;
}

double ticksToFrames(double ticks) {
    return MTime(ticks / kTicksPerSecond, MTime::kSeconds).as(scene().unit);
}

// unitConversion (numbers), timeToUnitConversion (frames in, ticks out) and
// unitToTimeConversion (ticks in, frames out).
class UnitConversion final : public NodeTypeRecord {
  public:
    UnitConversion(Kind inputType, Kind outputType)
        : m_inputType(inputType), m_outputType(outputType) {}

    void build(Builder& b) override {
        dependNodeAttributes(b);
        m_factor = b.add("conversionFactor", "cf", Kind::kDouble, Value(1.0));
        m_input = b.add("input", "i", m_inputType);
        b.output(b.add("output", "o", m_outputType));
    }

    bool compute(Evaluation& eval, const Node& node, const PlugKey&, Value& out) const override {
        // Each form as its type has always computed it (the order its inputs are read in too).
        if (m_inputType == Kind::kTime)
            out =
                Value(framesToTicks(eval.number(node, m_input)) * eval.number(node, m_factor, 1.0));
        else if (m_outputType == Kind::kTime)
            out = Value::time(
                ticksToFrames(eval.number(node, m_input) * eval.number(node, m_factor, 1.0)));
        else
            out = Value(eval.number(node, m_input) * eval.number(node, m_factor, 1.0));
        return true;
    }

  private:
    Kind m_inputType;
    Kind m_outputType;
    uint32_t m_factor = 0, m_input = 0;
};

}  // namespace

void addUnitConversionTypes(NodeTypeList& list) {
    list.add<UnitConversion>("unitConversion", Kind::kDouble, Kind::kDouble);
    list.add<UnitConversion>("timeToUnitConversion", Kind::kTime, Kind::kDouble);
    list.add<UnitConversion>("unitToTimeConversion", Kind::kDouble, Kind::kTime);
}

}  // namespace detail
}  // namespace mayastub
