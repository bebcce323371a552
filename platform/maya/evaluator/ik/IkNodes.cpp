// The ik family's node types, one record each: ikHandle and ikEffector (transforms whose outputs
// are their matrices), the solvers (settings only) and the pole vector constraint.

#include "ComputeFunctions.h"
#include "NodeFamilies.h"

namespace mayastub {
namespace detail {

namespace {

// The matrices of a transform-derived record's node, computed as the DAG family computes them.
void dagOutputs(Builder& b) {
    for (const char* name : {"m", "im", "wm", "wim", "pm", "pim", "xm"}) {
        const uint32_t a = b.find(name);
        if (a != Builder::kNoAttrNumber)
            b.output(a);
    }
}

class IkHandleNode final : public NodeTypeRecord {
  public:
    void build(Builder& b) override {
        transformAttributes(b);
        b.dagShape(true, {MFn::kTransform});
        b.add("startJoint", "hsj", Kind::kMessage);
        b.add("endEffector", "hee", Kind::kMessage);
        b.add("ikSolver", "hsv", Kind::kMessage);
        b.add("priority", "pri", Kind::kShort, Value(int16_t(1)));
        b.add("weight", "w", Kind::kDouble, Value(1.0));
        b.add("poWeight", "pow", Kind::kDouble, Value(1.0));
        b.add("stickiness", "stk", Kind::kShort);
        b.add("snapEnable", "hse", Kind::kBool, Value(true));
        b.add("twist", "twi", Kind::kDouble);
        b.add("roll", "rol", Kind::kDouble);
        b.double3("poleVector", "pv", kXYZLong, kXYZShort, {0, 0, 1});
        b.add("offset", "off", Kind::kDouble);
        b.add("rootOnCurve", "roc", Kind::kBool);
        b.add("rootTwistMode", "rtm", Kind::kBool);
        b.add("ikBlend", "ikb", Kind::kDouble, Value(1.0));
        b.add("ikFkControl", "ikfc", Kind::kBool);
        dagOutputs(b);
    }
    bool compute(Evaluation& eval, const Node& node, const PlugKey& plug,
                 Value& out) const override {
        return computeDagOutputs(eval, node, plug, out);
    }
};

class IkEffectorNode final : public NodeTypeRecord {
  public:
    void build(Builder& b) override {
        transformAttributes(b);
        b.dagShape(true, {MFn::kTransform});
        b.multi("handlePath", "hp", Kind::kMessage);
        b.add("hideDisplay", "hd", Kind::kBool);
        dagOutputs(b);
    }
    bool compute(Evaluation& eval, const Node& node, const PlugKey& plug,
                 Value& out) const override {
        return computeDagOutputs(eval, node, plug, out);
    }
};

// What a handle reads of its solver; the solving itself is IkHandles.cpp's.
class IkSolverNode final : public NodeTypeRecord {
  public:
    void build(Builder& b) override {
        dependNodeAttributes(b);
        b.add("maxIterations", "mxi", Kind::kInt, Value(int32_t(2147483647)));
        b.add("tolerance", "tol", Kind::kDouble, Value(1e-5));
    }
    bool compute(Evaluation&, const Node&, const PlugKey&, Value&) const override { return false; }
};

// A point constraint whose constraintTranslate is the pole vector: the targets' point in
// pivotSpace (the start joint's parent matrix), from constraintRotatePivot (its translate).
class PoleVectorConstraintNode final : public NodeTypeRecord {
  public:
    void build(Builder& b) override {
        transformAttributes(b);
        b.dagShape(true, {MFn::kTransform});
        b.add("enableRestPosition", "erp", Kind::kBool);
        b.add("lockOutput", "lo", Kind::kBool);
        const int32_t tg = static_cast<int32_t>(b.multi("target", "tg", Kind::kCompound));
        vec3(b, "targetTranslate", "tt", tg);
        vec3(b, "targetRotatePivot", "trp", tg);
        vec3(b, "targetRotateTranslate", "trt", tg);
        b.add("targetParentMatrix", "tpm", Kind::kMatrix, Value(), tg);
        b.add("targetWeight", "tw", Kind::kDouble, Value(1.0), tg);
        b.add("constraintParentInverseMatrix", "cpim", Kind::kMatrix);
        vec3(b, "constraintRotatePivot", "crp");
        vec3(b, "constraintRotateTranslate", "crt");
        vec3(b, "offset", "o");
        b.output(vec3(b, "constraintTranslate", "ct"));
        vec3(b, "restTranslate", "rst");
        b.add("pivotSpace", "ps", Kind::kMatrix);
        dagOutputs(b);
    }
    bool compute(Evaluation& eval, const Node& node, const PlugKey& plug,
                 Value& out) const override {
        return computePoleVectorConstraint(eval, node, plug, out);
    }

  private:
    static uint32_t vec3(Builder& b, const char* longName, const char* shortName,
                         int32_t parent = kNoAttr) {
        const uint32_t p =
            b.add(longName, shortName, Kind::kDouble3, Value(Double3{0, 0, 0}), parent);
        for (int i = 0; i < 3; ++i)
            b.add((std::string(longName) + kXYZLong[i]).c_str(),
                  (std::string(shortName) + kXYZShort[i]).c_str(), Kind::kDouble, Value(0.0),
                  static_cast<int32_t>(p));
        return p;
    }
};

}  // namespace

void addIkTypes(NodeTypeList& list) {
    list.add<IkHandleNode>("ikHandle");
    list.add<IkEffectorNode>("ikEffector");
    list.add<IkSolverNode>("ikSCsolver");
    list.add<IkSolverNode>("ikRPsolver");
    list.add<IkSolverNode>("ik2Bsolver");
    list.add<PoleVectorConstraintNode>("poleVectorConstraint");
}

}  // namespace detail
}  // namespace mayastub
