// The constraints' math: target weights, point, orient, parent, aim and scale results.

#include <mayastub/ConstraintMath.h>

#include <cmath>

namespace mayastub {
namespace rig {

namespace {

// The targets' weights as fractions of one, with the rest position's share last (0 when it
// takes none). False when nothing carries weight.
bool shares(const std::vector<ConstraintTarget>& targets, const RestPosition& rest,
            std::vector<double>& out, double& restShare) {
    double total = 0.0;
    out.clear();
    for (const ConstraintTarget& t : targets) {
        const double w = t.weight > 0.0 ? t.weight : 0.0;
        out.push_back(w);
        total += w;
    }
    restShare = 0.0;
    if (rest.enabled && total < 1.0) {
        restShare = 1.0 - total;
        total = 1.0;
    }
    if (total <= 0.0)
        return false;
    for (double& w : out)
        w /= total;
    return true;
}

// The constrained node's world rotation made local, with its joint orient taken off, as angles.
Vec3 localAngles(const MMatrix& worldRotation, const ConstrainedNode& node) {
    const MMatrix local = rotationOf(worldRotation * node.parentInverse);
    const MMatrix jointOrient = eulerMatrix(node.jointOrient, kXYZ);
    return matrixEuler(local * jointOrient.transpose(), node.rotateOrder);
}

// The rest rotation, as the world rotation it stands for (so it blends with the targets').
MMatrix restWorldRotation(const RestPosition& rest, const ConstrainedNode& node) {
    const MMatrix local =
        eulerMatrix(rest.rotate, node.rotateOrder) * eulerMatrix(node.jointOrient, kXYZ);
    return local * rotationOf(node.parentInverse.inverse());
}

// Where a world point lands as the constrained node's translate.
Vec3 localTranslate(const Vec3& world, const ConstrainedNode& node) {
    return sub(sub(transformPoint(world, node.parentInverse), node.rotatePivot),
               node.rotateTranslate);
}

Vec3 restWorldPoint(const RestPosition& rest, const ConstrainedNode& node) {
    return transformPoint(add(add(rest.translate, node.rotatePivot), node.rotateTranslate),
                          node.parentInverse.inverse());
}

Quat flipped(const Quat& q) {
    return {-q.x, -q.y, -q.z, -q.w};
}

// The rotations blended into world space with the rest rotation's share, if it has one.
MMatrix blendWithRest(std::vector<MMatrix> rotations, std::vector<double> weights, double restShare,
                      const RestPosition& rest, const ConstrainedNode& node, int interpType) {
    if (restShare > 0.0) {
        rotations.push_back(restWorldRotation(rest, node));
        weights.push_back(restShare);
    }
    return blendRotations(rotations, weights, interpType);
}

// Where the aim constraint aims from: the constrained node's rotate pivot in world space.
Vec3 constrainedPivot(const ConstrainedNode& node) {
    return transformPoint(add(add(node.translate, node.rotatePivot), node.rotateTranslate),
                          node.parentInverse.inverse());
}

}  // namespace

Vec3 targetPivot(const ConstraintTarget& t) {
    return transformPoint(add(add(t.translate, t.rotatePivot), t.rotateTranslate), t.parentMatrix);
}

MMatrix targetRotation(const ConstraintTarget& t) {
    return eulerMatrix(t.rotate, t.rotateOrder) * eulerMatrix(t.jointOrient, kXYZ) *
           rotationOf(t.parentMatrix);
}

MMatrix blendRotations(const std::vector<MMatrix>& rotations, const std::vector<double>& weights,
                       int interpType) {
    if (rotations.empty())
        return MMatrix();
    std::vector<Quat> quats;
    for (const MMatrix& r : rotations)
        quats.push_back(matrixQuat(r));
    if (interpType == kAverage) {
        // The normalised weighted sum, each quaternion taken on the first one's side.
        Quat sum{0, 0, 0, 0};
        for (size_t i = 0; i < quats.size(); ++i) {
            const Quat q = dot(quats[i], quats[0]) < 0 ? flipped(quats[i]) : quats[i];
            sum.x += q.x * weights[i];
            sum.y += q.y * weights[i];
            sum.z += q.z * weights[i];
            sum.w += q.w * weights[i];
        }
        return quatMatrix(normalized(sum));
    }
    // Shortest and longest: one target after another, each along the arc the type names.
    Quat q = quats[0];
    double so = weights[0];
    for (size_t i = 1; i < quats.size(); ++i) {
        if (weights[i] <= 0.0)
            continue;
        so += weights[i];
        Quat next = quats[i];
        const bool shorter = dot(q, next) >= 0;
        if (shorter == (interpType == kLongest))
            next = flipped(next);
        q = slerp(q, next, weights[i] / so);
    }
    return quatMatrix(q);
}

ConstraintResult pointConstraint(const std::vector<ConstraintTarget>& targets,
                                 const ConstrainedNode& node, const Vec3& offset,
                                 const RestPosition& rest) {
    ConstraintResult out;
    std::vector<double> w;
    double restShare;
    if (!shares(targets, rest, w, restShare))
        return out;
    Vec3 world = mul(restWorldPoint(rest, node), restShare);
    for (size_t i = 0; i < targets.size(); ++i)
        world = add(world, mul(targetPivot(targets[i]), w[i]));
    out.solved = true;
    out.translate = add(localTranslate(world, node), offset);
    return out;
}

ConstraintResult orientConstraint(const std::vector<ConstraintTarget>& targets,
                                  const ConstrainedNode& node, const Vec3& offset, int interpType,
                                  const RestPosition& rest) {
    ConstraintResult out;
    std::vector<double> w;
    double restShare;
    if (!shares(targets, rest, w, restShare))
        return out;
    std::vector<MMatrix> rotations;
    for (const ConstraintTarget& t : targets)
        rotations.push_back(targetRotation(t));
    const MMatrix world = blendWithRest(rotations, w, restShare, rest, node, interpType);
    out.solved = true;
    out.rotate = localAngles(eulerMatrix(offset, kXYZ) * world, node);
    return out;
}

ConstraintResult aimConstraint(const std::vector<ConstraintTarget>& targets,
                               const ConstrainedNode& node, const AimSettings& aim,
                               const Vec3& offset, const RestPosition& rest) {
    ConstraintResult out;
    std::vector<double> w;
    double restShare;
    if (!shares(targets, rest, w, restShare))
        return out;
    out.solved = true;
    if (restShare >= 1.0) {
        out.rotate = rest.rotate;
        return out;
    }
    const Vec3 from = constrainedPivot(node);
    Vec3 point = {0, 0, 0};
    for (size_t i = 0; i < targets.size(); ++i)
        point = add(point, mul(targetPivot(targets[i]), w[i] / (1.0 - restShare)));
    const Vec3 aimAxis = normalized(aim.aimVector);
    const Vec3 direction = normalized(sub(point, from));
    MMatrix world;
    if (length(aimAxis) == 0.0 || length(direction) == 0.0) {
        // Nothing to aim along: the constrained node keeps its parent's orientation.
        world = rotationOf(node.parentInverse.inverse());
    } else {
        Vec3 worldUp = {0, 0, 0};
        switch (aim.worldUpType) {
            case kSceneUp:
                worldUp = aim.sceneUp;
                break;
            case kObjectUp:
                worldUp = sub(transformPoint({0, 0, 0}, aim.worldUpMatrix), from);
                break;
            case kObjectRotationUp:
                worldUp = transformVector(aim.worldUpVector, aim.worldUpMatrix);
                break;
            case kVectorUp:
                worldUp = aim.worldUpVector;
                break;
            default:
                break;
        }
        // The up vector's part square to the aim, in the node's space and in the world's.
        const Vec3 up = normalized(sub(aim.upVector, mul(aimAxis, dot(aim.upVector, aimAxis))));
        const Vec3 wantUp = normalized(sub(worldUp, mul(direction, dot(worldUp, direction))));
        if (aim.worldUpType == kNoUp || length(up) == 0.0 || length(wantUp) == 0.0) {
            world = arcRotation(aimAxis, direction);
        } else {
            // The rotation that takes the frame (aim, up, aim x up) onto (direction, wantUp, ...).
            const MMatrix from3 = frameMatrix(aimAxis, up, cross(aimAxis, up));
            const MMatrix to3 = frameMatrix(direction, wantUp, cross(direction, wantUp));
            world = from3.transpose() * to3;
        }
    }
    world = eulerMatrix(offset, kXYZ) * world;
    if (restShare > 0.0)
        world = blendRotations({world, restWorldRotation(rest, node)}, {1.0 - restShare, restShare},
                               kShortest);
    out.rotate = localAngles(world, node);
    return out;
}

ConstraintResult parentConstraint(const std::vector<ConstraintTarget>& targets,
                                  const ConstrainedNode& node, int interpType,
                                  const RestPosition& rest) {
    ConstraintResult out;
    std::vector<double> w;
    double restShare;
    if (!shares(targets, rest, w, restShare))
        return out;
    Vec3 world = mul(restWorldPoint(rest, node), restShare);
    std::vector<MMatrix> rotations;
    for (size_t i = 0; i < targets.size(); ++i) {
        const ConstraintTarget& t = targets[i];
        const MMatrix orient =
            eulerMatrix(t.rotate, t.rotateOrder) * eulerMatrix(t.jointOrient, kXYZ);
        // The offset rides in the target's space, so the target's scale reaches it (and a
        // joint's undoing of its parent's scale).
        Vec3 offset = transformVector(t.offsetTranslate, scaleMatrix(t.scale) * orient);
        if (t.scaleCompensate)
            for (int k = 0; k < 3; ++k)
                offset[k] = t.inverseScale[k] != 0.0 ? offset[k] / t.inverseScale[k] : offset[k];
        const Vec3 local = add(add(add(t.translate, t.rotatePivot), t.rotateTranslate), offset);
        world = add(world, mul(transformPoint(local, t.parentMatrix), w[i]));
        rotations.push_back(eulerMatrix(t.offsetRotate, t.rotateOrder) * targetRotation(t));
    }
    const MMatrix rotation = blendWithRest(rotations, w, restShare, rest, node, interpType);
    out.solved = true;
    out.translate = localTranslate(world, node);
    out.rotate = localAngles(rotation, node);
    return out;
}

ConstraintResult scaleConstraint(const std::vector<ConstraintTarget>& targets,
                                 const ConstrainedNode& node, const Vec3& offset,
                                 const RestPosition& rest) {
    ConstraintResult out;
    std::vector<double> w;
    double restShare;
    if (!shares(targets, rest, w, restShare))
        return out;
    Vec3 scale = mul(rest.scale, restShare);
    for (size_t i = 0; i < targets.size(); ++i) {
        const ConstraintTarget& t = targets[i];
        const Vec3 s = decompose(scaleMatrix(t.scale) * t.parentMatrix * node.parentInverse).scale;
        scale = add(scale, mul(s, w[i]));
    }
    out.solved = true;
    out.scale = {scale[0] * offset[0], scale[1] * offset[1], scale[2] * offset[2]};
    return out;
}

}  // namespace rig
}  // namespace mayastub
