// Unit conversion nodes, which Maya puts between plugs of different units. Time crosses them
// in Maya's ticks (6000 per second), so a factor written by Maya for one time unit keeps its
// meaning in another.

#include "ComputeFunctions.h"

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

}  // namespace

bool computeUnitConversion(Evaluation& eval, const Node& node, const PlugKey& plug, Value& out) {
    if (!Evaluation::is(node, plug, "output"))
        return false;
    out = Value(eval.number(node, "input") * eval.number(node, "conversionFactor", 1.0));
    return true;
}

bool computeTimeToUnitConversion(Evaluation& eval, const Node& node, const PlugKey& plug,
                                 Value& out) {
    if (!Evaluation::is(node, plug, "output"))
        return false;
    out = Value(framesToTicks(eval.number(node, "input")) *
                eval.number(node, "conversionFactor", 1.0));
    return true;
}

bool computeUnitToTimeConversion(Evaluation& eval, const Node& node, const PlugKey& plug,
                                 Value& out) {
    if (!Evaluation::is(node, plug, "output"))
        return false;
    out = Value::time(
        ticksToFrames(eval.number(node, "input") * eval.number(node, "conversionFactor", 1.0)));
    return true;
}

}  // namespace detail
}  // namespace mayastub
