// Compute functions of the constraints: they gather each target's and the constrained node's
// plugs and leave the math to mayastub/ConstraintMath.h. Every output of one constraint comes
// from one solve, kept for the scene revision and time it was made at.

#include "ComputeFunctions.h"

#include <mayastub/ConstraintMath.h>

#include <mutex>
#include <string>
#include <unordered_map>

namespace mayastub {
namespace detail {

using namespace rig;

namespace {

enum class Kind { kPoint, kOrient, kAim, kLookAt, kParent, kScale };

// Attribute numbers of the plugs a constraint reads, looked up once per node type (kNoAttr where
// the type has none): a solve reads some twenty plugs per target, every frame.
struct Attrs {
    enum Name {
        kTg,
        kTt,
        kTrp,
        kTrt,
        kTr,
        kTro,
        kTs,
        kTjo,
        kTsc,
        kTis,
        kTot,
        kTor,
        kTpm,
        kTw,
        kCpim,
        kCt,
        kCrp,
        kCrt,
        kCro,
        kCjo,
        kErp,
        kRst,
        kRsrr,
        kRsrs,
        kInt,
        kO,
        kA,
        kU,
        kWu,
        kWum,
        kWut,
        kTws,
        kCount
    };
    int32_t index[kCount];
};

const Attrs& attrsOf(const TypeInfo& type) {
    static const char* const kNames[Attrs::kCount] = {
        "tg",   "tt",   "trp", "trt",  "tr", "tro", "ts",  "tjo", "tsc", "tis", "tot",
        "tor",  "tpm",  "tw",  "cpim", "ct", "crp", "crt", "cro", "cjo", "erp", "rst",
        "rsrr", "rsrs", "int", "o",    "a",  "u",   "wu",  "wum", "wut", "tws"};
    static std::mutex mutex;
    static auto* byType = new std::unordered_map<const TypeInfo*, Attrs>();
    std::lock_guard<std::mutex> lock(mutex);
    auto it = byType->find(&type);
    if (it == byType->end()) {
        Attrs a;
        for (int i = 0; i < Attrs::kCount; ++i)
            a.index[i] = type.attrs.find(kNames[i]);
        it = byType->emplace(&type, a).first;
    }
    return it->second;
}

// Reads a constraint's plugs by attribute number: at the top level, or in target element i.
class Plugs {
  public:
    Plugs(const Evaluation& eval, const Node& node)
        : m_eval(eval), m_node(node), m_attrs(attrsOf(*node.type)) {}

    void target(int32_t element) { m_element = element; }
    std::vector<int32_t> targets() const {
        const int32_t tg = m_attrs.index[Attrs::kTg];
        if (tg == kNoAttr)
            return {};
        PlugKey key;
        key.attr = static_cast<uint32_t>(tg);
        return existingElements(m_node, key);
    }

    Value value(Attrs::Name name, bool inTarget) const {
        const int32_t attr = m_attrs.index[name];
        if (attr == kNoAttr)
            return Value();
        PlugKey key;
        key.attr = static_cast<uint32_t>(attr);
        if (inTarget) {
            key.count = 1;
            key.idx[0] = m_element;
        }
        return m_eval.input(m_node, key);
    }
    Vec3 vec(Attrs::Name name, const Vec3& fallback, bool inTarget = false) const {
        const Value v = value(name, inTarget);
        return v.componentCount() == 3 ? v.asDouble3() : fallback;
    }
    double number(Attrs::Name name, double fallback, bool inTarget = false) const {
        const Value v = value(name, inTarget);
        return v.componentCount() == 1 && v.type() != AttrType::kMatrix ? v.asDouble() : fallback;
    }
    MMatrix matrix(Attrs::Name name, bool inTarget = false) const {
        return value(name, inTarget).asMatrix();
    }

  private:
    const Evaluation& m_eval;
    const Node& m_node;
    const Attrs& m_attrs;
    int32_t m_element = 0;
};

std::vector<ConstraintTarget> readTargets(Plugs& p, Kind kind) {
    std::vector<ConstraintTarget> targets;
    const Vec3 zero = {0, 0, 0}, one = {1, 1, 1};
    for (int32_t i : p.targets()) {
        p.target(i);
        ConstraintTarget t;
        t.weight = p.number(Attrs::kTw, 1.0, true);
        t.parentMatrix = p.matrix(Attrs::kTpm, true);
        if (kind != Kind::kOrient && kind != Kind::kScale) {
            t.translate = p.vec(Attrs::kTt, zero, true);
            t.rotatePivot = p.vec(Attrs::kTrp, zero, true);
            t.rotateTranslate = p.vec(Attrs::kTrt, zero, true);
        }
        if (kind == Kind::kOrient || kind == Kind::kParent) {
            t.rotate = p.vec(Attrs::kTr, zero, true);
            t.rotateOrder = static_cast<int>(p.number(Attrs::kTro, 0, true));
            t.jointOrient = p.vec(Attrs::kTjo, zero, true);
            t.scaleCompensate = p.number(Attrs::kTsc, 0, true) != 0.0;
            t.inverseScale = p.vec(Attrs::kTis, one, true);
        }
        if (kind == Kind::kParent) {
            t.offsetTranslate = p.vec(Attrs::kTot, zero, true);
            t.offsetRotate = p.vec(Attrs::kTor, zero, true);
        }
        if (kind == Kind::kParent || kind == Kind::kScale)
            t.scale = p.vec(Attrs::kTs, one, true);
        targets.push_back(t);
    }
    return targets;
}

ConstrainedNode readConstrained(const Plugs& p, Kind kind) {
    ConstrainedNode c;
    const Vec3 zero = {0, 0, 0};
    c.parentInverse = p.matrix(Attrs::kCpim);
    // Where the node is, an input of the aim constraints only: on a point or parent constraint
    // .ct is the output being solved.
    if (kind == Kind::kAim || kind == Kind::kLookAt)
        c.translate = p.vec(Attrs::kCt, zero);
    c.rotatePivot = p.vec(Attrs::kCrp, zero);
    c.rotateTranslate = p.vec(Attrs::kCrt, zero);
    c.rotateOrder = static_cast<int>(p.number(Attrs::kCro, 0));
    c.jointOrient = p.vec(Attrs::kCjo, zero);
    return c;
}

ConstraintResult solve(const Evaluation& eval, const Node& node, Kind kind) {
    Plugs p(eval, node);
    const std::vector<ConstraintTarget> targets = readTargets(p, kind);
    const ConstrainedNode constrained = readConstrained(p, kind);
    RestPosition rest;
    rest.enabled = p.number(Attrs::kErp, 0) != 0.0;
    rest.translate = p.vec(Attrs::kRst, {0, 0, 0});
    rest.rotate = p.vec(Attrs::kRsrr, {0, 0, 0});
    rest.scale = p.vec(Attrs::kRsrs, {1, 1, 1});
    const int interp = static_cast<int>(p.number(Attrs::kInt, kAverage));
    switch (kind) {
        case Kind::kPoint:
            return pointConstraint(targets, constrained, p.vec(Attrs::kO, {0, 0, 0}), rest);
        case Kind::kOrient:
            return orientConstraint(targets, constrained, p.vec(Attrs::kO, {0, 0, 0}), interp,
                                    rest);
        case Kind::kScale:
            return scaleConstraint(targets, constrained, p.vec(Attrs::kO, {1, 1, 1}), rest);
        case Kind::kParent:
            return parentConstraint(targets, constrained, interp, rest);
        default:
            break;
    }
    AimSettings aim;
    aim.aimVector = p.vec(Attrs::kA, {1, 0, 0});
    aim.upVector = p.vec(Attrs::kU, {0, 1, 0});
    aim.worldUpVector = p.vec(Attrs::kWu, {0, 1, 0});
    aim.worldUpMatrix = p.matrix(Attrs::kWum);
    aim.worldUpType = static_cast<int>(p.number(Attrs::kWut, kVectorUp));
    ConstraintResult r =
        aimConstraint(targets, constrained, aim, p.vec(Attrs::kO, {0, 0, 0}), rest);
    if (kind == Kind::kLookAt && r.solved) {
        // The twist turns the node about its aim axis before the aim.
        const double twist = p.number(Attrs::kTws, 0);
        if (twist != 0.0) {
            const MMatrix parentRotation = rotationOf(constrained.parentInverse.inverse());
            const MMatrix jointOrient = eulerMatrix(constrained.jointOrient, kXYZ);
            const MMatrix local = eulerMatrix(r.rotate, constrained.rotateOrder) * jointOrient;
            const MMatrix world = axisAngleRotation(aim.aimVector, twist) * local * parentRotation;
            r.rotate =
                matrixEuler(rotationOf(world * constrained.parentInverse) * jointOrient.transpose(),
                            constrained.rotateOrder);
        }
    }
    return r;
}

struct Solved {
    bool solving = false;
    bool cyclic = false;  // the solve met a cycle: its outputs are not to be trusted
    uint32_t serial = 0;
    uint64_t revision = 0;
    double time = 0.0;
    MTime::Unit unit = MTime::kInvalid;
    ConstraintResult result;
};

// The solve of a constraint for the scene as it is now, made once for all of its outputs. Null
// while it is being made (an output asked for meanwhile depends on the solve itself) and when
// it met a cycle: the constraint's outputs then keep their destinations' stored values, as any
// plug of a cycle does.
const ConstraintResult* solved(const Evaluation& eval, const Node& node, Kind kind) {
    static auto* memo = new std::unordered_map<uint32_t, Solved>();
    const Scene& s = scene();
    Solved& entry = (*memo)[node.slot];  // stays put while the map grows
    if (entry.solving)
        return nullptr;
    if (entry.serial != node.serial || entry.revision != s.revision ||
        entry.time != s.currentValue || entry.unit != s.currentUnit) {
        entry.solving = true;
        const uint64_t cycles = Evaluation::cyclesMet();
        const ConstraintResult result = solve(eval, node, kind);
        entry.solving = false;
        entry.result = result;
        entry.cyclic = Evaluation::cyclesMet() != cycles;
        entry.serial = node.serial;
        entry.revision = s.revision;
        entry.time = s.currentValue;
        entry.unit = s.currentUnit;
    }
    return entry.cyclic ? nullptr : &entry.result;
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
        Plugs p(eval, node);
        const std::vector<ConstraintTarget> targets = readTargets(p, kind);
        const ConstrainedNode c = readConstrained(p, kind);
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
