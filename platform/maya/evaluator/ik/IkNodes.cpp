// The ik family's node types and their attributes (IkNodes.h).

#include "IkNodes.h"

namespace mayastub {
namespace detail {

void JointNode::build(Builder& b) {
    // The store has built the joint's attributes already.
    dag.build(b);
    translate = b.find("t");
    rotate = b.output(b.find("r"));
    scale = b.find("s");
    rotateAxis = b.find("ra");
    rotateOrder = b.find("ro");
    segmentScaleCompensate = b.find("ssc");
    inverseScale = b.find("is");
    jointOrient = b.find("jo");
    preferredAngle = b.find("pa");
    minRotLimit = b.find("mnrl");
    maxRotLimit = b.find("mxrl");
}

void IkHandleNode::build(Builder& b) {
    transformAttributes(b);
    b.dagShape(true, {MFn::kTransform});
    startJoint = b.add("startJoint", "hsj", Kind::kMessage);
    endEffector = b.add("endEffector", "hee", Kind::kMessage);
    solver = b.add("ikSolver", "hsv", Kind::kMessage);
    b.add("priority", "pri", Kind::kShort, Value(int16_t(1)));
    b.add("weight", "w", Kind::kDouble, Value(1.0));
    poWeight = b.add("poWeight", "pow", Kind::kDouble, Value(1.0));
    b.add("stickiness", "stk", Kind::kShort);
    b.add("snapEnable", "hse", Kind::kBool, Value(true));
    twist = b.add("twist", "twi", Kind::kDouble);
    roll = b.add("roll", "rol", Kind::kDouble);
    poleVector = b.double3("poleVector", "pv", kXYZLong, kXYZShort, {0, 0, 1});
    offset = b.add("offset", "off", Kind::kDouble);
    b.add("rootOnCurve", "roc", Kind::kBool);
    b.add("rootTwistMode", "rtm", Kind::kBool);
    ikBlend = b.add("ikBlend", "ikb", Kind::kDouble, Value(1.0));
    inCurve = b.add("inCurve", "ic", Kind::kNurbsCurve);
    twistType = b.add("twistType", "twt", Kind::kShort);
    b.add("ikFkControl", "ikfc", Kind::kBool);
    rotatePivot = b.find("rp");
    dag.build(b);
}

void IkEffectorNode::build(Builder& b) {
    transformAttributes(b);
    b.dagShape(true, {MFn::kTransform});
    b.multi("handlePath", "hp", Kind::kMessage);
    b.add("hideDisplay", "hd", Kind::kBool);
    dag.build(b);
}

void IkSolverNode::build(Builder& b) {
    dependNodeAttributes(b);
    maxIterations = b.add("maxIterations", "mxi", Kind::kInt, Value(int32_t(2147483647)));
    tolerance = b.add("tolerance", "tol", Kind::kDouble, Value(1e-5));
}

void PoleVectorConstraintNode::build(Builder& b) {
    transformAttributes(b);
    b.dagShape(true, {MFn::kTransform});
    enableRestPosition = b.add("enableRestPosition", "erp", Kind::kBool);
    b.add("lockOutput", "lo", Kind::kBool);
    target = b.multi("target", "tg", Kind::kCompound);
    const int32_t tg = static_cast<int32_t>(target);
    targetTranslate = b.vec3("targetTranslate", "tt", tg);
    targetRotatePivot = b.vec3("targetRotatePivot", "trp", tg);
    targetRotateTranslate = b.vec3("targetRotateTranslate", "trt", tg);
    targetParentMatrix = b.add("targetParentMatrix", "tpm", Kind::kMatrix, Value(), tg);
    targetWeight = b.add("targetWeight", "tw", Kind::kDouble, Value(1.0), tg);
    b.add("constraintParentInverseMatrix", "cpim", Kind::kMatrix);
    rotatePivot = b.vec3("constraintRotatePivot", "crp");
    b.vec3("constraintRotateTranslate", "crt");
    offset = b.vec3("offset", "o");
    constraintTranslate = b.output(b.vec3("constraintTranslate", "ct"));
    restTranslate = b.vec3("restTranslate", "rst");
    pivotSpace = b.add("pivotSpace", "ps", Kind::kMatrix);
    dag.build(b);
}

void addIkTypes(NodeTypeList& list) {
    list.add<JointNode>("joint");
    list.add<IkHandleNode>("ikHandle");
    list.add<IkEffectorNode>("ikEffector");
    list.add<IkSolverNode>("ikSCsolver");
    list.add<IkSolverNode>("ikRPsolver");
    list.add<IkSolverNode>("ik2Bsolver");
    list.add<IkSolverNode>("ikSplineSolver");
    list.add<PoleVectorConstraintNode>("poleVectorConstraint");
}

}  // namespace detail
}  // namespace mayastub
