// The ik family's computes: a joint's rotate where an ikHandle drives it, and the pole vector
// constraint. A handle reaches its joints through no connection, so the joints' rotate is what
// asks: which handle drives which joints is found once per scene change, and each chain solved
// once per time for every joint of it (IkSolvers.h does the math), both in the evaluator's memo.

#include "IkNodes.h"
#include "IkSolvers.h"
#include "SplineSolver.h"

#include <mayastub/ConstraintMath.h>

#include <cmath>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace mayastub {
namespace detail {

using namespace rig;

namespace {

enum class Fault { kNone, kNoSolver, kSolverNotEvaluated, kBrokenChain };

// One handle and the joints it drives, start joint first.
struct Handle {
    uint32_t slot = 0;
    uint32_t serial = 0;
    std::vector<uint32_t> joints;
    uint32_t effector = 0;
    IkSolverType type = kRotatePlaneSolver;
    const Node* solver = nullptr;
    Fault fault = Fault::kNone;
};

// Which handle drives each joint.
struct Index {
    std::vector<Handle> handles;
    std::unordered_map<uint32_t, size_t> byJoint;  // joint slot -> handles[i]
};

// The node whose plug feeds `attr` of `node`, or null.
const Node* sourceOf(const Node& node, uint32_t attr) {
    const PlugKey key = plugOf(attr);
    if (const std::vector<uint32_t>* ids = connectionsAt(node, key))
        for (uint32_t id : *ids) {
            const ConnectionRec& c = scene().connections[id];
            if (c.alive && c.dstSlot == node.slot && c.dst == key)
                return nodeAt(c.srcSlot);
        }
    return nullptr;
}

const IkHandleNode& handleRecord(const Node& handle) {
    return static_cast<const IkHandleNode&>(*handle.type->record);
}

Handle chainOf(const Node& node) {
    const IkHandleNode& r = handleRecord(node);
    Handle h;
    h.slot = node.slot;
    h.serial = node.serial;
    h.solver = sourceOf(node, r.solver);
    if (!h.solver) {
        h.fault = Fault::kNoSolver;
    } else if (h.solver->type->name == "ikRPsolver") {
        h.type = kRotatePlaneSolver;
    } else if (h.solver->type->name == "ikSCsolver") {
        h.type = kSingleChainSolver;
    } else if (h.solver->type->name == "ik2Bsolver") {
        h.type = kTwoBoneSolver;
    } else if (h.solver->type->name == "ikSplineSolver") {
        h.type = kSplineSolver;
    } else {
        h.fault = Fault::kSolverNotEvaluated;
    }
    const Node* start = sourceOf(node, r.startJoint);
    const Node* effector = sourceOf(node, r.endEffector);
    // The effector's parents up to the start joint, all of them joints.
    std::vector<uint32_t> up;
    const Node* at =
        effector && !effector->parents.empty() ? nodeAt(effector->parents[0]) : nullptr;
    while (at && at->type->joint && up.size() < 256) {
        up.push_back(at->slot);
        if (at == start)
            break;
        at = at->parents.empty() ? nullptr : nodeAt(at->parents[0]);
    }
    if (!start || !effector || up.empty() || up.back() != start->slot) {
        h.fault = Fault::kBrokenChain;
        // The start joint still says that its handle cannot move it.
        if (start && start->type->joint)
            h.joints.push_back(start->slot);
        return h;
    }
    h.effector = effector->slot;
    h.joints.assign(up.rbegin(), up.rend());
    return h;
}

Index buildIndex() {
    static const TypeInfo* const handleType = &typeInfo("ikHandle");
    Index i;
    for (const std::unique_ptr<Node>& n : scene().slots) {
        if (!n || n->type != handleType)
            continue;
        i.handles.push_back(chainOf(*n));
        // A joint two handles drive answers to the first one.
        for (uint32_t j : i.handles.back().joints)
            i.byJoint.emplace(j, i.handles.size() - 1);
    }
    return i;
}

const JointNode& jointRecord(const Node& joint) {
    return static_cast<const JointNode&>(*joint.type->record);
}

Vec3 plainRotate(const Node& joint) {
    MStatus status;
    return readPlainValue(joint, plugOf(jointRecord(joint).rotate), &status).asDouble3();
}

// A flag Maya's joints carry that the store's joint type does not (the rotate limits' switches):
// a scene file adds it to the node, so it is found on the node by name.
double addedFlag(const Evaluation& eval, const Node& node, const char* name) {
    const int32_t attr = node.findAttr(name);
    return attr == kNoAttr ? 0.0 : eval.number(node, static_cast<uint32_t>(attr));
}

IkJoint jointOf(const Evaluation& eval, const Node& node) {
    const JointNode& r = jointRecord(node);
    IkJoint j;
    j.rotate = plainRotate(node);
    j.rotateOrder = static_cast<int>(eval.number(node, r.rotateOrder));
    j.pre = scaleMatrix(eval.triple(node, r.scale)) *
            eulerMatrix(eval.triple(node, r.rotateAxis), kXYZ);
    Vec3 inverse = {1, 1, 1};
    if (eval.number(node, r.segmentScaleCompensate, 1) != 0.0) {
        const Vec3 is = eval.triple(node, r.inverseScale);
        for (int k = 0; k < 3; ++k)
            inverse[k] = is[k] != 0.0 ? 1.0 / is[k] : 1.0;
    }
    j.post = eulerMatrix(eval.triple(node, r.jointOrient), kXYZ) * scaleMatrix(inverse) *
             translationMatrix(eval.triple(node, r.translate));
    j.preferredAngle = eval.triple(node, r.preferredAngle);
    static const char* const kMinOn[3] = {"mrxe", "mrye", "mrze"};
    static const char* const kMaxOn[3] = {"xrxe", "xrye", "xrze"};
    const Vec3 lo = eval.triple(node, r.minRotLimit), hi = eval.triple(node, r.maxRotLimit);
    for (int k = 0; k < 3; ++k) {
        j.minLimited[k] = addedFlag(eval, node, kMinOn[k]) != 0.0;
        j.maxLimited[k] = addedFlag(eval, node, kMaxOn[k]) != 0.0;
    }
    j.minLimit = lo;
    j.maxLimit = hi;
    return j;
}

MMatrix parentWorld(const Node& node) {
    std::vector<uint32_t> chain;
    if (!pathChain(node, 0, chain) || chain.size() < 2)
        return MMatrix();
    chain.pop_back();
    return chainMatrix(chain, true);
}

struct Solved {
    bool cyclic = false;
    std::vector<Vec3> rotate;  // per joint of the chain, blended
};

std::vector<Vec3> solve(const Evaluation& eval, const Handle& h) {
    const Node& handle = *nodeAt(h.slot);
    const IkHandleNode& r = handleRecord(handle);
    const IkSolverNode& solver = static_cast<const IkSolverNode&>(*h.solver->type->record);
    IkChain chain;
    for (uint32_t slot : h.joints)
        chain.joints.push_back(jointOf(eval, *nodeAt(slot)));
    chain.parentWorld = parentWorld(*nodeAt(h.joints.front()));
    chain.effector = localMatrixOf(*nodeAt(h.effector));
    std::vector<uint32_t> path;
    MMatrix world;
    if (pathChain(handle, 0, path))
        world = chainMatrix(path, true);
    IkGoal goal;
    goal.position = transformPoint(eval.triple(handle, r.rotatePivot), world);
    goal.poleVector = eval.triple(handle, r.poleVector);
    goal.twist = eval.number(handle, r.twist);
    goal.tolerance = eval.number(*h.solver, solver.tolerance, 1e-5);
    // Maya's default is no bound at all; descent that has not converged by then will not.
    goal.maxIterations =
        static_cast<int>(std::fmin(eval.number(*h.solver, solver.maxIterations, 100), 100));
    // The scene's ikSystem can turn every solver off: the chains then keep their own rotations.
    // Its type is not one the store builds, so its switch is found on the node by name.
    Node* system = nullptr;
    int32_t instance = 0;
    bool solving = true;
    if (resolveNode("ikSystem", system, instance) && system) {
        const int32_t gsv = system->findAttr("gsv");
        solving = gsv == kNoAttr || eval.number(*system, static_cast<uint32_t>(gsv), 1.0) != 0.0;
    }
    const double blend = solving ? eval.number(handle, r.ikBlend, 1.0) : 0.0;
    std::vector<Vec3> out;
    if (blend <= 0.0) {
        for (const IkJoint& j : chain.joints)
            out.push_back(j.rotate);
        return out;
    }
    std::vector<Vec3> solution;
    if (h.type == kSplineSolver) {
        const Value curve = eval.input(handle, r.inCurve);
        std::string why = "it holds no curve data";
        if (!curve.asNurbsCurve() || !checkCurveData(*curve.asNurbsCurve(), why)) {
            eval.warn(handle.name + ".inCurve cannot be evaluated (" + why +
                      "): the chain keeps its own rotations");
            for (const IkJoint& j : chain.joints)
                out.push_back(j.rotate);
            return out;
        }
        SplineGoal spline;
        spline.offset = eval.number(handle, r.offset);
        spline.roll = eval.number(handle, r.roll);
        spline.twist = goal.twist;
        spline.twistType = static_cast<int>(eval.number(handle, r.twistType));
        solution = solveSplineChain(chain, *curve.asNurbsCurve(), spline);
    } else {
        solution = solveChain(chain, h.type, goal).rotate;
    }
    for (size_t i = 0; i < chain.joints.size(); ++i)
        out.push_back(
            blendRotation(chain.joints[i].rotate, solution[i], chain.joints[i].rotateOrder, blend));
    return out;
}

// The chain's rotations for the scene as it is now, solved once for all its joints; null while
// being solved (a joint asked for meanwhile depends on its own solve) and after a cycle.
const std::vector<Vec3>* solved(Evaluation& eval, const Handle& h) {
    const Solved* s = eval.memo<Solved>(*nodeAt(h.slot), MemoLife::kFrame, [&] {
        Solved made;
        const uint64_t cycles = Evaluation::cyclesMet();
        made.rotate = solve(eval, h);
        made.cyclic = Evaluation::cyclesMet() != cycles;
        return made;
    });
    return s && !s->cyclic ? &s->rotate : nullptr;
}

void warnUnsolved(const Evaluation& eval, const Node& joint, const PlugKey& plug, const Handle& h) {
    const Node& handle = *nodeAt(h.slot);
    std::string why;
    switch (h.fault) {
        case Fault::kNoSolver:
            why = ", which has no solver";
            break;
        case Fault::kSolverNotEvaluated:
            why = ", whose solver " + h.solver->name + " (" + h.solver->type->name +
                  ") is not evaluated";
            break;
        default:
            why = ", whose chain does not lead from its start joint to its end effector";
            break;
    }
    eval.warn(plugName(joint, plug, true, true) + " is driven by " + handle.name + " (ikHandle)" +
              why + ": its stored value is used");
}

}  // namespace

bool JointNode::compute(Evaluation& eval, const Node& node, const PlugKey& plug, Value& out) const {
    if (dag.compute(node, plug, out))
        return true;
    // rotateX and the others are answered from rotate by the evaluator.
    if (plug.count != 0 || plug.attr != rotate)
        return false;
    const Index* i = eval.memo<Index>(MemoLife::kScene, buildIndex);
    if (!i)
        return false;
    auto it = i->byJoint.find(node.slot);
    if (it == i->byJoint.end())
        return false;
    const Handle& h = i->handles[it->second];
    if (h.fault != Fault::kNone) {
        warnUnsolved(eval, node, plug, h);
        return false;
    }
    const std::vector<Vec3>* rotated = solved(eval, h);
    if (!rotated) {
        eval.cycle();
        return false;
    }
    for (size_t k = 0; k < h.joints.size(); ++k)
        if (h.joints[k] == node.slot) {
            out = Value((*rotated)[k]);
            return true;
        }
    return false;
}

bool PoleVectorConstraintNode::compute(Evaluation& eval, const Node& node, const PlugKey& plug,
                                       Value& out) const {
    if (dag.compute(node, plug, out))
        return true;
    // The weighted targets' point, seen from the start joint in its parent's space.
    Vec3 point = {0, 0, 0};
    double total = 0.0;
    for (int32_t e : eval.elements(node, target)) {
        ConstraintTarget t;
        t.translate = eval.triple(node, plugOf(targetTranslate, e));
        t.rotatePivot = eval.triple(node, plugOf(targetRotatePivot, e));
        t.rotateTranslate = eval.triple(node, plugOf(targetRotateTranslate, e));
        t.parentMatrix = eval.matrix(node, plugOf(targetParentMatrix, e));
        const double w = std::fmax(0.0, eval.number(node, plugOf(targetWeight, e), 1.0));
        point = add(point, mul(targetPivot(t), w));
        total += w;
    }
    if (total <= 0.0) {
        if (eval.number(node, enableRestPosition) == 0.0)
            return false;
        out = Value(eval.triple(node, restTranslate));
        return true;
    }
    point = mul(point, 1.0 / total);
    const MMatrix space = eval.matrix(node, pivotSpace);
    const Vec3 local = transformPoint(point, space.inverse());
    out = Value(add(sub(local, eval.triple(node, rotatePivot)), eval.triple(node, offset)));
    return true;
}

}  // namespace detail
}  // namespace mayastub
