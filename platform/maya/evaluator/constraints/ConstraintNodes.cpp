// The constraints, one record per node type: transforms (as in Maya) whose attributes say what
// each target and the constrained node bring. A record gathers those plugs and leaves the math to
// mayastub/ConstraintMath.h; every output of one constraint comes from one solve, kept in the
// evaluator's memo for the scene revision and time it was made at.

#include "dag/DagOutputs.h"

#include <mayastub/ConstraintMath.h>

#include <string>

namespace mayastub {
namespace detail {

using namespace rig;

namespace {

enum class Solver { kPoint, kOrient, kAim, kLookAt, kParent, kScale };

// Attribute numbers of the plugs a constraint reads, found when its type is built (kNoAttr where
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

const char* const kAttrNames[Attrs::kCount] = {
    "tg",   "tt",   "trp", "trt",  "tr", "tro", "ts",  "tjo", "tsc", "tis", "tot",
    "tor",  "tpm",  "tw",  "cpim", "ct", "crp", "crt", "cro", "cjo", "erp", "rst",
    "rsrr", "rsrs", "int", "o",    "a",  "u",   "wu",  "wum", "wut", "tws"};

// Reads a constraint's plugs by attribute number: at the top level, or in target element i.
class Plugs {
  public:
    Plugs(const Evaluation& eval, const Node& node, const Attrs& attrs)
        : m_eval(eval), m_node(node), m_attrs(attrs) {}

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

std::vector<ConstraintTarget> readTargets(Plugs& p, Solver kind) {
    std::vector<ConstraintTarget> targets;
    const Vec3 zero = {0, 0, 0}, one = {1, 1, 1};
    for (int32_t i : p.targets()) {
        p.target(i);
        ConstraintTarget t;
        t.weight = p.number(Attrs::kTw, 1.0, true);
        t.parentMatrix = p.matrix(Attrs::kTpm, true);
        if (kind != Solver::kOrient && kind != Solver::kScale) {
            t.translate = p.vec(Attrs::kTt, zero, true);
            t.rotatePivot = p.vec(Attrs::kTrp, zero, true);
            t.rotateTranslate = p.vec(Attrs::kTrt, zero, true);
        }
        if (kind == Solver::kOrient || kind == Solver::kParent) {
            t.rotate = p.vec(Attrs::kTr, zero, true);
            t.rotateOrder = static_cast<int>(p.number(Attrs::kTro, 0, true));
            t.jointOrient = p.vec(Attrs::kTjo, zero, true);
            t.scaleCompensate = p.number(Attrs::kTsc, 0, true) != 0.0;
            t.inverseScale = p.vec(Attrs::kTis, one, true);
        }
        if (kind == Solver::kParent) {
            t.offsetTranslate = p.vec(Attrs::kTot, zero, true);
            t.offsetRotate = p.vec(Attrs::kTor, zero, true);
        }
        if (kind == Solver::kParent || kind == Solver::kScale)
            t.scale = p.vec(Attrs::kTs, one, true);
        targets.push_back(t);
    }
    return targets;
}

ConstrainedNode readConstrained(const Plugs& p, Solver kind) {
    ConstrainedNode c;
    const Vec3 zero = {0, 0, 0};
    c.parentInverse = p.matrix(Attrs::kCpim);
    // Where the node is, an input of the aim constraints only: on a point or parent constraint
    // .ct is the output being solved.
    if (kind == Solver::kAim || kind == Solver::kLookAt)
        c.translate = p.vec(Attrs::kCt, zero);
    c.rotatePivot = p.vec(Attrs::kCrp, zero);
    c.rotateTranslate = p.vec(Attrs::kCrt, zero);
    c.rotateOrder = static_cast<int>(p.number(Attrs::kCro, 0));
    c.jointOrient = p.vec(Attrs::kCjo, zero);
    return c;
}

ConstraintResult solve(const Evaluation& eval, const Node& node, const Attrs& attrs, Solver kind) {
    Plugs p(eval, node, attrs);
    const std::vector<ConstraintTarget> targets = readTargets(p, kind);
    const ConstrainedNode constrained = readConstrained(p, kind);
    RestPosition rest;
    rest.enabled = p.number(Attrs::kErp, 0) != 0.0;
    rest.translate = p.vec(Attrs::kRst, {0, 0, 0});
    rest.rotate = p.vec(Attrs::kRsrr, {0, 0, 0});
    rest.scale = p.vec(Attrs::kRsrs, {1, 1, 1});
    const int interp = static_cast<int>(p.number(Attrs::kInt, kAverage));
    switch (kind) {
        case Solver::kPoint:
            return pointConstraint(targets, constrained, p.vec(Attrs::kO, {0, 0, 0}), rest);
        case Solver::kOrient:
            return orientConstraint(targets, constrained, p.vec(Attrs::kO, {0, 0, 0}), interp,
                                    rest);
        case Solver::kScale:
            return scaleConstraint(targets, constrained, p.vec(Attrs::kO, {1, 1, 1}), rest);
        case Solver::kParent:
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
    if (kind == Solver::kLookAt && r.solved) {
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
    bool cyclic = false;  // the solve met a cycle: its outputs are not to be trusted
    ConstraintResult result;
};

const Double3 kOne = {1, 1, 1};

uint32_t constraintBase(Builder& b) {
    transformAttributes(b);
    b.add("enableRestPosition", "erp", Kind::kBool);
    b.add("lockOutput", "lo", Kind::kBool);
    return b.multi("target", "tg", Kind::kCompound);
}

// What every target that gives a position carries.
void targetPoint(Builder& b, int32_t tg) {
    b.vec3("targetTranslate", "tt", tg);
    b.vec3("targetRotatePivot", "trp", tg);
    b.vec3("targetRotateTranslate", "trt", tg);
}

void targetTail(Builder& b, int32_t tg) {
    b.add("targetParentMatrix", "tpm", Kind::kMatrix, Value(), tg);
    b.add("targetWeight", "tw", Kind::kDouble, Value(1.0), tg);
}

void targetJoint(Builder& b, int32_t tg) {
    b.vec3("targetJointOrient", "tjo", tg);
    b.add("targetScaleCompensate", "tsc", Kind::kBool, Value(), tg);
    b.vec3("targetInverseScale", "tis", tg, kOne);
}

void constrainedPivot(Builder& b) {
    b.add("constraintParentInverseMatrix", "cpim", Kind::kMatrix);
    b.vec3("constraintRotatePivot", "crp");
    b.vec3("constraintRotateTranslate", "crt");
}

void constrainedRotation(Builder& b) {
    b.add("constraintRotateOrder", "cro", Kind::kShort);
    b.vec3("constraintJointOrient", "cjo");
    b.vec3("inverseScale", "is", kNoAttr, kOne);
    b.vec3("constraintRotate", "cr");
    b.vec3("restRotate", "rsrr");
}

void pointConstraintAttributes(Builder& b) {
    const int32_t tg = static_cast<int32_t>(constraintBase(b));
    targetPoint(b, tg);
    targetTail(b, tg);
    constrainedPivot(b);
    b.vec3("offset", "o");
    b.vec3("constraintTranslate", "ct");
    b.vec3("restTranslate", "rst");
}

void orientConstraintAttributes(Builder& b) {
    const int32_t tg = static_cast<int32_t>(constraintBase(b));
    b.vec3("targetRotate", "tr", tg);
    b.add("targetRotateOrder", "tro", Kind::kShort, Value(), tg);
    targetJoint(b, tg);
    targetTail(b, tg);
    b.add("constraintParentInverseMatrix", "cpim", Kind::kMatrix);
    constrainedRotation(b);
    b.vec3("offset", "o");
    b.add("interpType", "int", Kind::kShort, Value(int16_t(1)));
    b.vec3("lastTargetRotate", "lr");
}

void aimBase(Builder& b) {
    const int32_t tg = static_cast<int32_t>(constraintBase(b));
    targetPoint(b, tg);
    targetTail(b, tg);
    constrainedPivot(b);
    b.vec3("constraintTranslate", "ct");
    constrainedRotation(b);
    b.vec3("aimVector", "a", kNoAttr, {1, 0, 0});
    b.vec3("upVector", "u", kNoAttr, {0, 1, 0});
    b.vec3("worldUpVector", "wu", kNoAttr, {0, 1, 0});
    b.add("worldUpMatrix", "wum", Kind::kMatrix);
    b.add("worldUpType", "wut", Kind::kShort, Value(int16_t(3)));
    b.vec3("offset", "o");
}

void aimConstraintAttributes(Builder& b) {
    aimBase(b);
}

// The camera aim of Maya's camera-and-aim rigs: an aim constraint with a twist about the aim.
void lookAtAttributes(Builder& b) {
    aimBase(b);
    b.add("twist", "tws", Kind::kDouble);
    b.add("distanceBetween", "db", Kind::kDouble);
}

void parentConstraintAttributes(Builder& b) {
    const int32_t tg = static_cast<int32_t>(constraintBase(b));
    targetPoint(b, tg);
    b.vec3("targetRotate", "tr", tg);
    b.add("targetRotateOrder", "tro", Kind::kShort, Value(), tg);
    b.vec3("targetScale", "ts", tg, kOne);
    targetJoint(b, tg);
    b.vec3("targetOffsetTranslate", "tot", tg);
    b.vec3("targetOffsetRotate", "tor", tg);
    targetTail(b, tg);
    constrainedPivot(b);
    constrainedRotation(b);
    b.vec3("constraintTranslate", "ct");
    b.add("interpType", "int", Kind::kShort, Value(int16_t(1)));
    b.vec3("restTranslate", "rst");
    b.vec3("lastTargetRotate", "lr");
}

void scaleConstraintAttributes(Builder& b) {
    const int32_t tg = static_cast<int32_t>(constraintBase(b));
    b.vec3("targetScale", "ts", tg, kOne);
    targetTail(b, tg);
    b.add("constraintParentInverseMatrix", "cpim", Kind::kMatrix);
    b.vec3("offset", "o", kNoAttr, kOne);
    b.vec3("constraintScale", "cs", kNoAttr, kOne);
    b.vec3("restScale", "rsrs", kNoAttr, kOne);
}

class Constraint final : public NodeTypeRecord {
  public:
    explicit Constraint(Solver kind) : m_kind(kind) {}

    void build(Builder& b) override {
        b.dagShape(true, {MFn::kTransform});
        switch (m_kind) {
            case Solver::kPoint:
                pointConstraintAttributes(b);
                break;
            case Solver::kOrient:
                orientConstraintAttributes(b);
                break;
            case Solver::kAim:
                aimConstraintAttributes(b);
                break;
            case Solver::kLookAt:
                lookAtAttributes(b);
                break;
            case Solver::kParent:
                parentConstraintAttributes(b);
                break;
            case Solver::kScale:
                scaleConstraintAttributes(b);
                break;
        }
        for (int i = 0; i < Attrs::kCount; ++i) {
            const uint32_t a = b.find(kAttrNames[i]);
            m_attrs.index[i] = a == Builder::kNoAttrNumber ? kNoAttr : static_cast<int32_t>(a);
        }
        m_dag.build(b);
        if (m_kind == Solver::kPoint || m_kind == Solver::kParent)
            m_translate = b.output(b.find("ct"));
        if (m_kind != Solver::kPoint && m_kind != Solver::kScale)
            m_rotate = b.output(b.find("cr"));
        if (m_kind == Solver::kScale)
            b.output(b.find("cs"));
        if (m_kind == Solver::kLookAt)
            m_distance = b.output(b.find("db"));
    }

    // The output asked for; false when nothing holds weight, so the output keeps its stored
    // value.
    bool compute(Evaluation& eval, const Node& node, const PlugKey& plug,
                 Value& out) const override {
        if (m_dag.compute(node, plug, out))
            return true;
        if (plug.attr == m_distance) {
            Plugs p(eval, node, m_attrs);
            const std::vector<ConstraintTarget> targets = readTargets(p, m_kind);
            const ConstrainedNode c = readConstrained(p, m_kind);
            const Vec3 from = transformPoint(
                add(add(c.translate, c.rotatePivot), c.rotateTranslate), c.parentInverse.inverse());
            out = Value(targets.empty() ? 0.0 : length(sub(targetPivot(targets[0]), from)));
            return true;
        }
        const ConstraintResult* r = solved(eval, node);
        if (!r) {
            eval.cycle();
            return false;
        }
        if (!r->solved)
            return false;
        out = Value(plug.attr == m_translate ? r->translate
                    : plug.attr == m_rotate  ? r->rotate
                                             : r->scale);
        return true;
    }

  private:
    // The solve for the scene as it is now, made once for all of the outputs. Null while it is
    // being made (an output asked for meanwhile depends on the solve itself) and when it met a
    // cycle: the outputs then keep their destinations' stored values, as any plug of a cycle
    // does.
    const ConstraintResult* solved(Evaluation& eval, const Node& node) const {
        const Solved* s = eval.memo<Solved>(node, MemoLife::kFrame, [&] {
            Solved made;
            const uint64_t cycles = Evaluation::cyclesMet();
            made.result = solve(eval, node, m_attrs, m_kind);
            made.cyclic = Evaluation::cyclesMet() != cycles;
            return made;
        });
        return s && !s->cyclic ? &s->result : nullptr;
    }

    static constexpr uint32_t kNone = UINT32_MAX;
    Solver m_kind;
    Attrs m_attrs;
    DagOutputs m_dag;
    uint32_t m_translate = kNone, m_rotate = kNone, m_distance = kNone;
};

}  // namespace

void addConstraintTypes(NodeTypeList& list) {
    list.add<Constraint>("pointConstraint", Solver::kPoint);
    list.add<Constraint>("orientConstraint", Solver::kOrient);
    list.add<Constraint>("aimConstraint", Solver::kAim);
    list.add<Constraint>("lookAt", Solver::kLookAt);
    list.add<Constraint>("parentConstraint", Solver::kParent);
    list.add<Constraint>("scaleConstraint", Solver::kScale);
}

}  // namespace detail
}  // namespace mayastub
