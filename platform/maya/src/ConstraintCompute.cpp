// Compute functions of the constraints: they gather each target's and the constrained node's
// plugs and leave the math to mayastub/ConstraintMath.h. Every output of one constraint comes
// from one solve, kept for the scene revision and time it was made at.

#include "ComputeFunctions.h"

#include <mayastub/ConstraintMath.h>

#include <string>
#include <unordered_map>

namespace mayastub {
namespace detail {

using namespace rig;

namespace {

enum class Kind { kPoint, kOrient, kAim, kLookAt, kParent, kScale };

// The plugs of target i, as "tg[i].<child>".
class TargetPlugs {
  public:
    TargetPlugs(const Evaluation& eval, const Node& node, int32_t index)
        : m_eval(eval), m_node(node), m_prefix("tg[" + std::to_string(index) + "].") {}

    Vec3 vec(const char* child, const Vec3& fallback) const {
        const Value v = m_eval.input(m_node, (m_prefix + child).c_str());
        return v.componentCount() == 3 ? v.asDouble3() : fallback;
    }
    double number(const char* child, double fallback) const {
        return m_eval.number(m_node, (m_prefix + child).c_str(), fallback);
    }
    MMatrix matrix(const char* child) const {
        return m_eval.input(m_node, (m_prefix + child).c_str()).asMatrix();
    }

  private:
    const Evaluation& m_eval;
    const Node& m_node;
    std::string m_prefix;
};

Vec3 vecAt(const Evaluation& eval, const Node& node, const char* path, const Vec3& fallback) {
    const Value v = eval.input(node, path);
    return v.componentCount() == 3 ? v.asDouble3() : fallback;
}

std::vector<ConstraintTarget> readTargets(const Evaluation& eval, const Node& node, Kind kind) {
    std::vector<ConstraintTarget> targets;
    const Vec3 zero = {0, 0, 0}, one = {1, 1, 1};
    for (int32_t i : eval.elements(node, "tg")) {
        const TargetPlugs p(eval, node, i);
        ConstraintTarget t;
        t.weight = p.number("tw", 1.0);
        t.parentMatrix = p.matrix("tpm");
        if (kind != Kind::kOrient && kind != Kind::kScale) {
            t.translate = p.vec("tt", zero);
            t.rotatePivot = p.vec("trp", zero);
            t.rotateTranslate = p.vec("trt", zero);
        }
        if (kind == Kind::kOrient || kind == Kind::kParent) {
            t.rotate = p.vec("tr", zero);
            t.rotateOrder = static_cast<int>(p.number("tro", 0));
            t.jointOrient = p.vec("tjo", zero);
            t.scaleCompensate = p.number("tsc", 0) != 0.0;
            t.inverseScale = p.vec("tis", one);
        }
        if (kind == Kind::kParent) {
            t.offsetTranslate = p.vec("tot", zero);
            t.offsetRotate = p.vec("tor", zero);
        }
        if (kind == Kind::kParent || kind == Kind::kScale)
            t.scale = p.vec("ts", one);
        targets.push_back(t);
    }
    return targets;
}

ConstrainedNode readConstrained(const Evaluation& eval, const Node& node) {
    ConstrainedNode c;
    const Vec3 zero = {0, 0, 0};
    c.parentInverse = eval.input(node, "cpim").asMatrix();
    c.translate = vecAt(eval, node, "ct", zero);
    c.rotatePivot = vecAt(eval, node, "crp", zero);
    c.rotateTranslate = vecAt(eval, node, "crt", zero);
    c.rotateOrder = static_cast<int>(eval.number(node, "cro", 0));
    c.jointOrient = vecAt(eval, node, "cjo", zero);
    return c;
}

ConstraintResult solve(const Evaluation& eval, const Node& node, Kind kind) {
    const std::vector<ConstraintTarget> targets = readTargets(eval, node, kind);
    const ConstrainedNode constrained = readConstrained(eval, node);
    RestPosition rest;
    rest.enabled = eval.number(node, "erp", 0) != 0.0;
    rest.translate = vecAt(eval, node, "rst", {0, 0, 0});
    rest.rotate = vecAt(eval, node, "rsrr", {0, 0, 0});
    rest.scale = vecAt(eval, node, "rsrs", {1, 1, 1});
    const int interp = static_cast<int>(eval.number(node, "int", kAverage));
    switch (kind) {
        case Kind::kPoint:
            return pointConstraint(targets, constrained, vecAt(eval, node, "o", {0, 0, 0}), rest);
        case Kind::kOrient:
            return orientConstraint(targets, constrained, vecAt(eval, node, "o", {0, 0, 0}), interp,
                                    rest);
        case Kind::kScale:
            return scaleConstraint(targets, constrained, vecAt(eval, node, "o", {1, 1, 1}), rest);
        case Kind::kParent:
            return parentConstraint(targets, constrained, interp, rest);
        default:
            break;
    }
    AimSettings aim;
    aim.aimVector = vecAt(eval, node, "a", {1, 0, 0});
    aim.upVector = vecAt(eval, node, "u", {0, 1, 0});
    aim.worldUpVector = vecAt(eval, node, "wu", {0, 1, 0});
    aim.worldUpMatrix = eval.input(node, "wum").asMatrix();
    aim.worldUpType = static_cast<int>(eval.number(node, "wut", kVectorUp));
    Vec3 offset = vecAt(eval, node, "o", {0, 0, 0});
    ConstraintResult r = aimConstraint(targets, constrained, aim, offset, rest);
    if (kind == Kind::kLookAt && r.solved) {
        // The twist turns the node about its aim axis before the aim.
        const double twist = eval.number(node, "tws", 0);
        if (twist != 0.0) {
            const MMatrix parentRotation = rotationOf(constrained.parentInverse.inverse());
            const MMatrix local = eulerMatrix(r.rotate, constrained.rotateOrder) *
                                  eulerMatrix(constrained.jointOrient, kXYZ);
            const MMatrix world = axisAngleRotation(aim.aimVector, twist) * local * parentRotation;
            r.rotate = matrixEuler(rotationOf(world * constrained.parentInverse) *
                                       eulerMatrix(constrained.jointOrient, kXYZ).transpose(),
                                   constrained.rotateOrder);
        }
    }
    return r;
}

struct Solved {
    bool solving = false;
    uint32_t serial = 0;
    uint64_t revision = 0;
    double time = 0.0;
    MTime::Unit unit = MTime::kInvalid;
    ConstraintResult result;
};

// The solve of a constraint for the scene as it is now, made once for all of its outputs. Null
// while it is being made: an output asked for meanwhile depends on the solve itself.
const ConstraintResult* solved(const Evaluation& eval, const Node& node, Kind kind) {
    static auto* memo = new std::unordered_map<uint32_t, Solved>();
    const Scene& s = scene();
    Solved& entry = (*memo)[node.slot];  // stays put while the map grows
    if (entry.solving)
        return nullptr;
    if (entry.serial != node.serial || entry.revision != s.revision ||
        entry.time != s.currentValue || entry.unit != s.currentUnit) {
        entry.solving = true;
        const ConstraintResult result = solve(eval, node, kind);
        entry.solving = false;
        entry.result = result;
        entry.serial = node.serial;
        entry.revision = s.revision;
        entry.time = s.currentValue;
        entry.unit = s.currentUnit;
    }
    return &entry.result;
}

// The output asked for, or false for a plug that is not one (or when nothing holds weight, so
// the output keeps its stored value).
bool output(Evaluation& eval, const Node& node, const PlugKey& plug, Kind kind, Value& out) {
    const bool translate =
        (kind == Kind::kPoint || kind == Kind::kParent) && Evaluation::is(node, plug, "ct");
    const bool rotate =
        kind != Kind::kPoint && kind != Kind::kScale && Evaluation::is(node, plug, "cr");
    const bool scale = kind == Kind::kScale && Evaluation::is(node, plug, "cs");
    const bool distance = kind == Kind::kLookAt && Evaluation::is(node, plug, "db");
    if (!translate && !rotate && !scale && !distance)
        return false;
    if (distance) {
        const std::vector<ConstraintTarget> targets = readTargets(eval, node, kind);
        const ConstrainedNode c = readConstrained(eval, node);
        const Vec3 from = transformPoint(add(add(c.translate, c.rotatePivot), c.rotateTranslate),
                                         c.parentInverse.inverse());
        out = Value(targets.empty() ? 0.0 : length(sub(targetPivot(targets[0]), from)));
        return true;
    }
    const ConstraintResult* r = solved(eval, node, kind);
    if (!r) {
        eval.cycle();
        return false;
    }
    if (!r->solved)
        return false;
    out = Value(translate ? r->translate : rotate ? r->rotate : r->scale);
    return true;
}

}  // namespace

bool computePointConstraint(Evaluation& eval, const Node& node, const PlugKey& plug, Value& out) {
    return computeDagOutputs(eval, node, plug, out) || output(eval, node, plug, Kind::kPoint, out);
}

bool computeOrientConstraint(Evaluation& eval, const Node& node, const PlugKey& plug, Value& out) {
    return computeDagOutputs(eval, node, plug, out) || output(eval, node, plug, Kind::kOrient, out);
}

bool computeAimConstraint(Evaluation& eval, const Node& node, const PlugKey& plug, Value& out) {
    return computeDagOutputs(eval, node, plug, out) || output(eval, node, plug, Kind::kAim, out);
}

bool computeLookAt(Evaluation& eval, const Node& node, const PlugKey& plug, Value& out) {
    return computeDagOutputs(eval, node, plug, out) || output(eval, node, plug, Kind::kLookAt, out);
}

bool computeParentConstraint(Evaluation& eval, const Node& node, const PlugKey& plug, Value& out) {
    return computeDagOutputs(eval, node, plug, out) || output(eval, node, plug, Kind::kParent, out);
}

bool computeScaleConstraint(Evaluation& eval, const Node& node, const PlugKey& plug, Value& out) {
    return computeDagOutputs(eval, node, plug, out) || output(eval, node, plug, Kind::kScale, out);
}

}  // namespace detail
}  // namespace mayastub
