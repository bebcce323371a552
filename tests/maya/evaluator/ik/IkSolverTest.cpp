// The chain solvers on plain chains: reaching or not, the pole vector's side, twist, single chain
// against rotate plane, preferred angles, limits, and the Euler and blend helpers.

#include "IkSolvers.h"
#include "RigTestSupport.h"

#include <vector>

using namespace mayastub::rig;
using rigtest::deg;
using rigtest::matrixNear;
using rigtest::vecNear;

namespace {

Vec3 positionOf(const MMatrix& m) {
    return {m[3][0], m[3][1], m[3][2]};
}

// Bones along x of the given lengths, each joint bent by `bend` about z from the one above.
IkChain chainOf(const std::vector<double>& bones, double bend = deg(10)) {
    IkChain c;
    double offset = 0.0;
    for (double b : bones) {
        IkJoint j;
        j.post = translationMatrix({offset, 0, 0});
        j.rotate = c.joints.empty() ? Vec3{0, 0, 0} : Vec3{0, 0, bend};
        c.joints.push_back(j);
        offset = b;
    }
    c.effector = translationMatrix({offset, 0, 0});
    return c;
}

struct Placed {
    std::vector<Vec3> joints;
    Vec3 effector;
};

Placed place(const IkChain& c, const IkSolution& s) {
    const std::vector<MMatrix> w = chainWorlds(c, &s.rotate);
    Placed p;
    for (const MMatrix& m : w)
        p.joints.push_back(positionOf(m));
    p.effector = positionOf(c.effector * w.back());
    return p;
}

IkGoal goalAt(const Vec3& position, const Vec3& pole = {0, 1, 0}, double twist = 0.0) {
    IkGoal g;
    g.position = position;
    g.poleVector = pole;
    g.twist = twist;
    return g;
}

// Where the middle joint sits off the start-to-handle line, as a direction.
Vec3 sideOf(const Placed& p, const Vec3& handle) {
    const Vec3 axis = normalized(sub(handle, p.joints[0]));
    const Vec3 m = sub(p.joints[1], p.joints[0]);
    return normalized(sub(m, mul(axis, dot(m, axis))));
}

TEST(IkSolver, TwoBoneChainsReachWhatTheyCanAndPointStraightAtTheRest) {
    struct Case {
        std::vector<double> bones;
        Vec3 handle;
        bool reached;
        Vec3 effector;  // where it ends up
    } cases[] = {
        {{1, 1}, {1.2, 0.5, 0}, true, {1.2, 0.5, 0}},
        {{1, 1}, {0.3, -1.1, 0.4}, true, {0.3, -1.1, 0.4}},
        {{1, 1}, {2, 0, 0}, true, {2, 0, 0}},  // just at full stretch
        {{1, 1}, {3, 0, 0}, false, {2, 0, 0}},
        {{1, 1}, {0, 5, 0}, false, {0, 2, 0}},
        {{2, 0.5}, {0.5, 0, 0}, false, {1.5, 0, 0}},  // nearer than the bones fold
    };
    for (IkSolverType type : {kRotatePlaneSolver, kSingleChainSolver, kTwoBoneSolver})
        for (const Case& c : cases) {
            const IkChain chain = chainOf(c.bones);
            const IkSolution s = solveChain(chain, type, goalAt(c.handle));
            EXPECT_EQ(s.reached, c.reached) << type << " " << c.handle[0] << " " << c.handle[1];
            const Placed p = place(chain, s);
            EXPECT_TRUE(vecNear(p.effector, c.effector, 1e-9))
                << type << " " << c.handle[0] << " " << c.handle[1];
        }
}

TEST(IkSolver, RotatePlaneTurnsTheMiddleJointToThePoleVectorAndTwistsAboutTheHandle) {
    const double s = std::sqrt(0.5);
    struct Case {
        Vec3 pole;
        double twist;
        Vec3 side;
    } cases[] =
        {
            {{0, 1, 0}, 0, {0, 1, 0}},         {{0, -1, 0}, 0, {0, -1, 0}},
            {{0, 0, 1}, 0, {0, 0, 1}},         {{0, 0, -1}, 0, {0, 0, -1}},
            {{0.5, 2, 2}, 0, {0, s, s}},        // only the part square to the handle counts
            {{0, 1, 0}, deg(90), {0, 0, 1}},    // y turned about x
            {{0, 1, 0}, deg(-90), {0, 0, -1}},  //
            {{0, 1, 0}, deg(180), {0, -1, 0}},  //
            {{0, 0, 1}, deg(45), {0, -s, s}},
        };
    const IkChain chain = chainOf({1, 1});
    const Vec3 handle = {1.5, 0, 0};
    for (const Case& c : cases) {
        const IkSolution sol =
            solveChain(chain, kRotatePlaneSolver, goalAt(handle, c.pole, c.twist));
        const Placed p = place(chain, sol);
        EXPECT_TRUE(vecNear(p.effector, handle, 1e-9));
        EXPECT_TRUE(vecNear(sideOf(p, handle), c.side, 1e-9))
            << c.pole[0] << " " << c.pole[1] << " " << c.pole[2] << " twist " << c.twist;
    }
}

TEST(IkSolver, SingleChainKeepsItsOwnPlaneWhereRotatePlaneFollowsThePole) {
    const IkChain chain = chainOf({1, 1});  // bent in the xy plane, middle joint towards -y
    const Vec3 handle = {1.2, 0, 0.6};
    const IkSolution sc = solveChain(chain, kSingleChainSolver, goalAt(handle, {0, 0, 1}));
    const IkSolution rp = solveChain(chain, kRotatePlaneSolver, goalAt(handle, {0, 0, 1}));
    const Placed a = place(chain, sc), b = place(chain, rp);
    EXPECT_TRUE(vecNear(a.effector, handle, 1e-9));
    EXPECT_TRUE(vecNear(b.effector, handle, 1e-9));
    // Single chain: the pole vector has no say.
    const IkSolution scOtherPole = solveChain(chain, kSingleChainSolver, goalAt(handle, {0, 1, 0}));
    for (size_t i = 0; i < 2; ++i)
        EXPECT_TRUE(vecNear(sc.rotate[i], scOtherPole.rotate[i], 0.0)) << i;
    const Vec3 axis = normalized(handle);
    EXPECT_TRUE(vecNear(sideOf(b, handle), normalized(sub({0, 0, 1}, mul(axis, axis[2]))), 1e-9));
    // With the pole where the chain already bends, the two agree.
    const Vec3 along = {1.5, 0, 0};
    const IkSolution sc2 = solveChain(chain, kSingleChainSolver, goalAt(along, {0, -1, 0}));
    const IkSolution rp2 = solveChain(chain, kRotatePlaneSolver, goalAt(along, {0, -1, 0}));
    for (size_t i = 0; i < 2; ++i)
        EXPECT_TRUE(vecNear(sc2.rotate[i], rp2.rotate[i], 1e-9)) << i;
}

TEST(IkSolver, AStraightChainBendsAsItsPreferredAnglesSayOrNotAtAll) {
    IkChain chain = chainOf({1, 1}, 0.0);
    const Vec3 handle = {1.5, 0, 0};
    // No preferred angle: it cannot tell which way to bend and points at the handle.
    const IkSolution stiff = solveChain(chain, kSingleChainSolver, goalAt({1.5, 1.5, 0}));
    EXPECT_FALSE(stiff.reached);
    EXPECT_TRUE(vecNear(place(chain, stiff).effector, {std::sqrt(2.0), std::sqrt(2.0), 0}, 1e-9));
    for (double preferred : {deg(30), deg(-30)}) {
        chain.joints[1].preferredAngle = {0, 0, preferred};
        const IkSolution s = solveChain(chain, kSingleChainSolver, goalAt(handle));
        EXPECT_TRUE(s.reached);
        // The middle joint bends the way its preferred angle does.
        EXPECT_GT(s.rotate[1][2] * preferred, 0.0);
        EXPECT_LT(place(chain, s).joints[1][1] * preferred, 0.0);
    }
}

TEST(IkSolver, AChainAtItsHandleWithinTheToleranceKeepsItsPose) {
    IkChain chain = chainOf({1, 1});
    chain.joints[0].rotate = {deg(3), deg(-4), deg(5)};
    const Placed start = place(chain, {{chain.joints[0].rotate, chain.joints[1].rotate}, false});
    IkGoal goal = goalAt(add(start.effector, {4e-6, 0, 0}), sideOf(start, start.effector));
    const IkSolution s = solveChain(chain, kRotatePlaneSolver, goal);
    EXPECT_TRUE(s.reached);
    for (size_t i = 0; i < 2; ++i)
        EXPECT_TRUE(vecNear(s.rotate[i], chain.joints[i].rotate, 1e-12)) << i;
    // Farther off it solves.
    goal.position = add(start.effector, {4e-4, 0, 0});
    EXPECT_FALSE(vecNear(solveChain(chain, kRotatePlaneSolver, goal).rotate[1],
                         chain.joints[1].rotate, 1e-6));
}

TEST(IkSolver, JointLimitsHoldTheSolvedAngles) {
    IkChain chain = chainOf({1, 1});
    chain.joints[1].maxLimited[2] = true;
    chain.joints[1].maxLimit[2] = deg(20);
    const IkSolution s = solveChain(chain, kSingleChainSolver, goalAt({1.0, 0, 0}));
    EXPECT_DOUBLE_EQ(s.rotate[1][2], deg(20));
    EXPECT_FALSE(s.reached);
    chain.joints[1].maxLimit[2] = deg(170);
    EXPECT_TRUE(solveChain(chain, kSingleChainSolver, goalAt({1.0, 0, 0})).reached);
}

TEST(IkSolver, ThePoleVectorIsInTheStartJointsParentSpace) {
    const IkChain plain = chainOf({1, 1});
    IkChain moved = plain;
    moved.parentWorld = eulerMatrix({deg(20), deg(-70), deg(35)}, kXYZ) * scaleMatrix({2, 2, 2}) *
                        translationMatrix({3, -1, 4});
    const Vec3 handle = {1.1, 0.4, 0.3}, pole = {0, 0.3, 1};
    const IkSolution a = solveChain(plain, kRotatePlaneSolver, goalAt(handle, pole, deg(15)));
    const IkSolution b =
        solveChain(moved, kRotatePlaneSolver,
                   goalAt(transformPoint(handle, moved.parentWorld), pole, deg(15)));
    for (size_t i = 0; i < 2; ++i)
        EXPECT_TRUE(vecNear(a.rotate[i], b.rotate[i], 1e-9)) << i;
}

TEST(IkSolver, LongerChainsReachByDescent) {
    const IkChain chain = chainOf({1, 1, 1, 0.5});
    for (const Vec3& handle : {Vec3{2, 1, 0.5}, Vec3{-1, 1.5, 0}, Vec3{0.5, 0.2, -2}}) {
        const IkSolution s = solveChain(chain, kRotatePlaneSolver, goalAt(handle, {0, 0, 1}));
        EXPECT_TRUE(s.reached) << handle[0] << " " << handle[1] << " " << handle[2];
        EXPECT_TRUE(vecNear(place(chain, s).effector, handle, 1e-4));
    }
}

TEST(IkSolver, EulerAnglesNearestTheGivenOnes) {
    struct Case {
        Vec3 angles;
        int order;
        Vec3 near;
        Vec3 want;
    } cases[] = {
        {{10, 20, 30}, kXYZ, {0, 0, 0}, {10, 20, 30}},
        {{10, 20, 30}, kXYZ, {190, 160, 210}, {190, 160, 210}},  // the flipped triple
        {{10, 20, 30}, kXYZ, {370, 20, -330}, {370, 20, -330}},  // whole turns
        {{-170, 5, 175}, kZXY, {185, 0, -190}, {190, 5, -185}},
        {{0, 0, 179}, kYZX, {0, 0, -179}, {0, 0, -181}},
    };
    for (const Case& c : cases) {
        const Vec3 r = {deg(c.angles[0]), deg(c.angles[1]), deg(c.angles[2])};
        const Vec3 n = {deg(c.near[0]), deg(c.near[1]), deg(c.near[2])};
        const Vec3 got = eulerNear(eulerMatrix(r, c.order), c.order, n);
        EXPECT_TRUE(vecNear(got, {deg(c.want[0]), deg(c.want[1]), deg(c.want[2])}, 1e-9))
            << c.near[0] << " " << c.near[1] << " " << c.near[2];
        EXPECT_TRUE(matrixNear(eulerMatrix(got, c.order), eulerMatrix(r, c.order), 1e-12));
    }
    // The flipped triple stands for the same rotation in every order.
    for (int order = 0; order < 6; ++order) {
        const Vec3 r = {deg(25), deg(-35), deg(140)};
        const Vec3 far = eulerNear(eulerMatrix(r, order), order, {deg(200), deg(200), deg(300)});
        EXPECT_TRUE(matrixNear(eulerMatrix(far, order), eulerMatrix(r, order), 1e-12)) << order;
    }
}

TEST(IkSolver, BlendRunsFromForwardKinematicsToTheSolution) {
    const Vec3 fk = {0, 0, 0}, ik = {0, 0, deg(90)};
    EXPECT_TRUE(vecNear(blendRotation(fk, ik, kXYZ, 0.0), fk, 0.0));
    EXPECT_TRUE(vecNear(blendRotation(fk, ik, kXYZ, 1.0), ik, 0.0));
    EXPECT_TRUE(vecNear(blendRotation(fk, ik, kXYZ, 0.5), {0, 0, deg(45)}, 1e-12));
    // Along the shorter arc: a quarter of the way from 170 to -170 degrees is 175.
    EXPECT_TRUE(vecNear(blendRotation({0, 0, deg(170)}, {0, 0, deg(-170)}, kXYZ, 0.25),
                        {0, 0, deg(175)}, 1e-9));
}

}  // namespace
