// Compute functions of the ik family: a joint's rotate where an ikHandle drives it, and the pole
// vector constraint. A handle reaches its joints through no connection, so the joints' rotate is
// what asks: each handle's chain is found once per scene revision, and solved once per time for
// every joint of it (IkSolvers.h does the math).

#include "ComputeFunctions.h"
#include "IkSolvers.h"

#include <mayastub/ConstraintMath.h>

#include <cmath>
#include <string>
#include <unordered_map>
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

// Which handle drives each joint, for the scene as it was when it was found.
struct Index {
    bool built = false;
    uint64_t revision = 0;
    uint64_t dagRevision = 0;
    std::vector<Handle> handles;
    std::unordered_map<uint32_t, size_t> byJoint;  // joint slot -> handles[i]
};

Index& index() {
    static Index* i = new Index();
    return *i;
}

// The node whose plug feeds `attr` of `node`, or null.
const Node* sourceOf(const Node& node, const char* attr) {
    PlugKey key;
    if (!Evaluation::keyOf(node, attr, key))
        return nullptr;
    if (const std::vector<uint32_t>* ids = connectionsAt(node, key))
        for (uint32_t id : *ids) {
            const ConnectionRec& c = scene().connections[id];
            if (c.alive && c.dstSlot == node.slot && c.dst == key)
                return nodeAt(c.srcSlot);
        }
    return nullptr;
}

Handle chainOf(const Node& node) {
    Handle h;
    h.slot = node.slot;
    h.serial = node.serial;
    h.solver = sourceOf(node, "hsv");
    if (!h.solver) {
        h.fault = Fault::kNoSolver;
    } else if (h.solver->type->name == "ikRPsolver") {
        h.type = kRotatePlaneSolver;
    } else if (h.solver->type->name == "ikSCsolver") {
        h.type = kSingleChainSolver;
    } else if (h.solver->type->name == "ik2Bsolver") {
        h.type = kTwoBoneSolver;
    } else {
        h.fault = Fault::kSolverNotEvaluated;
    }
    const Node* start = sourceOf(node, "hsj");
    const Node* effector = sourceOf(node, "hee");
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

const Index& currentIndex() {
    Index& i = index();
    const Scene& s = scene();
    if (i.built && i.revision == s.revision && i.dagRevision == s.dagRevision)
        return i;
    static const TypeInfo* const handleType = &typeInfo("ikHandle");
    i.handles.clear();
    i.byJoint.clear();
    for (const std::unique_ptr<Node>& n : s.slots) {
        if (!n || n->type != handleType)
            continue;
        i.handles.push_back(chainOf(*n));
        // A joint two handles drive answers to the first one.
        for (uint32_t j : i.handles.back().joints)
            i.byJoint.emplace(j, i.handles.size() - 1);
    }
    i.built = true;
    i.revision = s.revision;
    i.dagRevision = s.dagRevision;
    return i;
}

Vec3 plainRotate(const Node& joint) {
    PlugKey key;
    key.attr = static_cast<uint32_t>(joint.type->matrixAttrs[kMaR]);
    MStatus status;
    return readPlainValue(joint, key, &status).asDouble3();
}

IkJoint jointOf(const Evaluation& eval, const Node& node) {
    IkJoint j;
    j.rotate = plainRotate(node);
    j.rotateOrder = static_cast<int>(eval.number(node, "ro"));
    j.pre = scaleMatrix(eval.triple(node, "s")) * eulerMatrix(eval.triple(node, "ra"), kXYZ);
    Vec3 inverse = {1, 1, 1};
    if (eval.number(node, "ssc", 1) != 0.0) {
        const Vec3 is = eval.triple(node, "is");
        for (int k = 0; k < 3; ++k)
            inverse[k] = is[k] != 0.0 ? 1.0 / is[k] : 1.0;
    }
    j.post = eulerMatrix(eval.triple(node, "jo"), kXYZ) * scaleMatrix(inverse) *
             translationMatrix(eval.triple(node, "t"));
    j.preferredAngle = eval.triple(node, "pa");
    static const char* const kMinOn[3] = {"mrxe", "mrye", "mrze"};
    static const char* const kMaxOn[3] = {"xrxe", "xrye", "xrze"};
    const Vec3 lo = eval.triple(node, "mnrl"), hi = eval.triple(node, "mxrl");
    for (int k = 0; k < 3; ++k) {
        j.minLimited[k] = eval.number(node, kMinOn[k]) != 0.0;
        j.maxLimited[k] = eval.number(node, kMaxOn[k]) != 0.0;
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
    bool solving = false;
    bool cyclic = false;
    uint32_t serial = 0;
    uint64_t revision = 0;
    double time = 0.0;
    MTime::Unit unit = MTime::kInvalid;
    std::vector<Vec3> rotate;  // per joint of the chain, blended
};

std::vector<Vec3> solve(const Evaluation& eval, const Handle& h) {
    const Node& handle = *nodeAt(h.slot);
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
    goal.position = transformPoint(eval.triple(handle, "rp"), world);
    goal.orientation = rotationOf(world);
    goal.poleVector = eval.triple(handle, "pv");
    goal.twist = eval.number(handle, "twi");
    goal.poWeight = eval.number(handle, "pow", 1.0);
    goal.tolerance = eval.number(*h.solver, "tol", 1e-5);
    // Maya's default is no bound at all; descent that has not converged by then will not.
    goal.maxIterations = static_cast<int>(std::fmin(eval.number(*h.solver, "mxi", 100), 100));
    const double blend = eval.number(handle, "ikb", 1.0);
    std::vector<Vec3> out;
    if (blend <= 0.0) {
        for (const IkJoint& j : chain.joints)
            out.push_back(j.rotate);
        return out;
    }
    const IkSolution s = solveChain(chain, h.type, goal);
    for (size_t i = 0; i < chain.joints.size(); ++i)
        out.push_back(
            blendRotation(chain.joints[i].rotate, s.rotate[i], chain.joints[i].rotateOrder, blend));
    return out;
}

// The chain's rotations for the scene as it is now, solved once for all its joints; null while
// being solved (a joint asked for meanwhile depends on its own solve) and after a cycle.
const std::vector<Vec3>* solved(const Evaluation& eval, const Handle& h) {
    static auto* memo = new std::unordered_map<uint32_t, Solved>();
    const Scene& s = scene();
    Solved& entry = (*memo)[h.slot];
    if (entry.solving)
        return nullptr;
    if (entry.serial != h.serial || entry.revision != s.revision || entry.time != s.currentValue ||
        entry.unit != s.currentUnit) {
        entry.solving = true;
        const uint64_t cycles = Evaluation::cyclesMet();
        std::vector<Vec3> rotate = solve(eval, h);
        entry.solving = false;
        entry.rotate = std::move(rotate);
        entry.cyclic = Evaluation::cyclesMet() != cycles;
        entry.serial = h.serial;
        entry.revision = s.revision;
        entry.time = s.currentValue;
        entry.unit = s.currentUnit;
    }
    return entry.cyclic ? nullptr : &entry.rotate;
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

bool computeJointOutputs(Evaluation& eval, const Node& node, const PlugKey& plug, Value& out) {
    if (computeDagOutputs(eval, node, plug, out))
        return true;
    // rotateX and the others are answered from rotate by the evaluator.
    if (plug.count != 0 || static_cast<int32_t>(plug.attr) != node.type->matrixAttrs[kMaR])
        return false;
    const Index& i = currentIndex();
    auto it = i.byJoint.find(node.slot);
    if (it == i.byJoint.end())
        return false;
    const Handle& h = i.handles[it->second];
    if (h.fault != Fault::kNone) {
        warnUnsolved(eval, node, plug, h);
        return false;
    }
    const std::vector<Vec3>* rotate = solved(eval, h);
    if (!rotate) {
        eval.cycle();
        return false;
    }
    for (size_t k = 0; k < h.joints.size(); ++k)
        if (h.joints[k] == node.slot) {
            out = Value((*rotate)[k]);
            return true;
        }
    return false;
}

bool computePoleVectorConstraint(Evaluation& eval, const Node& node, const PlugKey& plug,
                                 Value& out) {
    if (computeDagOutputs(eval, node, plug, out))
        return true;
    if (!Evaluation::is(node, plug, "ct"))
        return false;
    // The weighted targets' point, seen from the start joint in its parent's space.
    Vec3 point = {0, 0, 0};
    double total = 0.0;
    for (int32_t e : eval.elements(node, "tg")) {
        const std::string tg = "tg[" + std::to_string(e) + "].";
        ConstraintTarget t;
        t.translate = eval.triple(node, (tg + "tt").c_str());
        t.rotatePivot = eval.triple(node, (tg + "trp").c_str());
        t.rotateTranslate = eval.triple(node, (tg + "trt").c_str());
        t.parentMatrix = eval.input(node, (tg + "tpm").c_str()).asMatrix();
        const double w = std::fmax(0.0, eval.number(node, (tg + "tw").c_str(), 1.0));
        point = add(point, mul(targetPivot(t), w));
        total += w;
    }
    if (total <= 0.0) {
        if (eval.number(node, "erp") == 0.0)
            return false;
        out = Value(eval.triple(node, "rst"));
        return true;
    }
    point = mul(point, 1.0 / total);
    const MMatrix space = eval.input(node, "ps").asMatrix();
    const Vec3 local = transformPoint(point, space.inverse());
    out = Value(add(sub(local, eval.triple(node, "crp")), eval.triple(node, "o")));
    return true;
}

}  // namespace detail
}  // namespace mayastub
