// Animation curve math against figures Maya itself wrote or exported:
//  - rhino_rig_anim_001.ma (maya-usd test samples): an interior auto key whose tangent Maya
//    wrote out (key 4 of rt_ft_scapular_002_cnt_translateY);
//  - UsdExportCameraAttrSplineTest.ma with testUsdExportCameraAttrSpline.py (maya-usd): the
//    slopes and handle widths Maya exported for its auto, fixed and infinity settings;
//  - Maya's documented infinity modes; the Hermite and Bezier forms of a segment otherwise.
// Times here are seconds at 24 fps (frame / 24), as the evaluator hands them over.

#include "AnimCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

using namespace mayastub::curve;

namespace {

constexpr double kFps = 24.0;

Curve curveOf(std::initializer_list<std::pair<double, double>> frameValues, int type,
              bool weighted = false) {
    Curve c;
    c.weighted = weighted;
    for (const auto& fv : frameValues) {
        Key k;
        k.time = fv.first / kFps;
        k.value = fv.second;
        k.inType = k.outType = type;
        c.keys.push_back(k);
    }
    return c;
}

double at(const Curve& c, double frame) {
    return evaluate(c, frame / kFps);
}

// The slope per frame around a frame, from either side.
double slopeAt(const Curve& c, double frame, double side) {
    const double h = 1e-6 * side;
    return (at(c, frame + h) - at(c, frame)) / h;
}

TEST(AnimCurve, InteriorAutoKeyTakesTheTangentMayaWrote) {
    // Keys 3..5 of rt_ft_scapular_002_cnt_translateY; Maya wrote key 4's tangent as
    // (0.072070740344926665, 0.99739952295263012): 13.8393 cm per second.
    Curve c = curveOf({{36, -20.758761145906021}, {48, -5.5260579504243736}, {72, 0}}, kAuto);
    resolveTangents(c);
    // Maya keeps tangents in single precision: agreement to a part in 10^5.
    const double maya = 0.99739952295263012 / 0.072070740344926665;
    EXPECT_NEAR(c.keys[1].outY / c.keys[1].outX, maya, 1e-5 * maya);
    EXPECT_NEAR(c.keys[1].inY / c.keys[1].inX, maya, 1e-5 * maya);
    // End keys are flat, as Maya wrote (1, 0) for key 5.
    EXPECT_EQ(c.keys[2].inY, 0.0);
    EXPECT_EQ(c.keys[0].outY, 0.0);
}

TEST(AnimCurve, AutoKeyNeverOvershootsItsNeighbours) {
    // A key barely above its left neighbour: the chord slope would overshoot, three times the
    // short chord's slope is the most it takes.
    Curve c = curveOf({{0, 0}, {1, 0.1}, {2, 10}}, kAuto);
    resolveTangents(c);
    EXPECT_NEAR(c.keys[1].outY / c.keys[1].outX, 3 * 0.1 * kFps, 1e-9);
    for (double f = 0; f <= 2; f += 0.05)
        EXPECT_LE(at(c, f), 10.0 + 1e-12) << f;
    // A local extremum is flat.
    Curve peak = curveOf({{0, 0}, {1, 5}, {2, 0}}, kAuto);
    resolveTangents(peak);
    EXPECT_EQ(peak.keys[1].outY, 0.0);
}

TEST(AnimCurve, FixedTangentsAreTheOnesMayaWrote) {
    // orthoCamera focal length: 0:35, 3:89.2275 (fixed), 5:2.5; maya-usd exported key 3 with
    // slope -18.585257 per frame, the auto end keys with slope 0.
    Curve c = curveOf({{0, 35}, {3, 89.22747826086956}, {5, 2.5}}, kAuto);
    c.keys[1].inType = c.keys[1].outType = kFixed;
    c.keys[1].inGiven = c.keys[1].outGiven = true;
    c.keys[1].inX = 0.0022419150571818453, c.keys[1].inY = -0.99999748690528045;
    c.keys[1].outX = 0.0022419148821685685, c.keys[1].outY = -0.99999748690567281;
    resolveTangents(c);
    EXPECT_NEAR(slopeAt(c, 3, -1), -18.585245, 1e-3);
    EXPECT_NEAR(slopeAt(c, 3, +1), -18.585257, 1e-3);
    EXPECT_NEAR(slopeAt(c, 0, +1), 0.0, 1e-4);
    EXPECT_NEAR(slopeAt(c, 5, -1), 0.0, 1e-4);
    EXPECT_DOUBLE_EQ(at(c, 3), 89.22747826086956);
}

TEST(AnimCurve, TangentTypesShapeTheSegments) {
    // Keys 0:0, 10:10, 20:0; the value at frames 5 and 15 for each type.
    struct Row {
        int type;
        double at5, at15;
    };
    const Row rows[] = {
        {kLinear, 5.0, 5.0},
        {kStep, 0.0, 10.0},
        {kStepNext, 10.0, 0.0},
        // Flat at every key: the cubic's middle is the mean of its ends.
        {kFlat, 5.0, 5.0},
        {kAuto, 5.0, 5.0},
        {kPlateau, 5.0, 5.0},
        // Spline: end keys aim at their neighbour (slope 1), the peak takes the neighbours'
        // chord (0): 0.5*0 + 0.125*10*1 + 0.5*10 - 0.125*10*0.
        {kSpline, 6.25, 6.25},
        {kClamped, 6.25, 6.25},
        // A code nobody knows evaluates as auto.
        {28, 5.0, 5.0},
    };
    for (const Row& row : rows) {
        Curve c = curveOf({{0, 0}, {10, 10}, {20, 0}}, row.type);
        resolveTangents(c);
        EXPECT_NEAR(at(c, 5), row.at5, 1e-9) << row.type;
        EXPECT_NEAR(at(c, 15), row.at15, 1e-9) << row.type;
        EXPECT_DOUBLE_EQ(at(c, 10), 10.0) << row.type;
    }
}

TEST(AnimCurve, ClampedFlattensBesideANearlyEqualNeighbour) {
    Curve c = curveOf({{0, 0}, {10, 10}, {20, 10}, {30, 0}}, kClamped);
    resolveTangents(c);
    EXPECT_EQ(c.keys[1].outY, 0.0);
    Curve s = curveOf({{0, 0}, {10, 10}, {20, 10}, {30, 0}}, kSpline);
    resolveTangents(s);
    EXPECT_GT(s.keys[1].outY, 0.0);
}

TEST(AnimCurve, WeightedSegmentsFollowTheirHandles) {
    // Handles three spans long pull the curve flat for longer than the Hermite form would:
    // with control points x (0, 1, 0, 1) and y (0, 0, 1, 1), x = 0.25 is reached at
    // s = 0.1031497 where y = 0.0297246.
    Curve c = curveOf({{0, 0}, {24, 1}}, kFixed, true);
    for (Key& k : c.keys) {
        k.inGiven = k.outGiven = true;
        k.inX = k.outX = 3.0;  // seconds: three times the one-second span
        k.inY = k.outY = 0.0;
    }
    resolveTangents(c);
    EXPECT_NEAR(at(c, 6), 0.0297246055, 1e-8);
    EXPECT_NEAR(at(c, 12), 0.5, 1e-8);  // where the time polynomial's slope is zero
    // Handles of a third of the span make the weighted curve the non-weighted one.
    for (Key& k : c.keys)
        k.inX = k.outX = 1.0;
    EXPECT_NEAR(at(c, 6), 0.15625, 1e-9);
    c.weighted = false;
    EXPECT_NEAR(at(c, 6), 0.15625, 1e-9);
}

TEST(AnimCurve, InfinitiesRepeatOrExtendTheCurve) {
    // perspCamera_horizontalFilmOffset: 0:1, 5:3 auto, the pre and post infinities Maya wrote
    // (cycle with offset, oscillate) and the others.
    struct Row {
        int pre, post;
        double frame, value;
    };
    const Row rows[] = {
        {kConstant, kConstant, -3, 1.0},
        {kConstant, kConstant, 9, 3.0},
        {kCycle, kCycle, 7.5, 2.0},
        {kCycle, kCycle, -2.5, 2.0},
        {kCycle, kCycle, 10, 1.0},
        {kCycleRelative, kCycleRelative, -2.5, 0.0},  // one cycle back: 2 - 2
        {kCycleRelative, kCycleRelative, -5, -1.0},   // the first key, one cycle down
        {kCycleRelative, kCycleRelative, 12.5, 6.0},  // two cycles up: 2 + 4
        {kOscillate, kOscillate, 6, at(curveOf({{0, 1}, {5, 3}}, kAuto), 4)},
        {kOscillate, kOscillate, 10, 1.0},  // back at the first key after one mirrored pass
        {kOscillate, kOscillate, -1, at(curveOf({{0, 1}, {5, 3}}, kAuto), 1)},
        {kOscillate, kOscillate, 12.5, 2.0},
        // Linear infinity continues along the end tangent: flat for auto end keys.
        {kLinearInfinity, kLinearInfinity, 20, 3.0},
    };
    for (const Row& row : rows) {
        Curve c = curveOf({{0, 1}, {5, 3}}, kAuto);
        c.preInfinity = row.pre;
        c.postInfinity = row.post;
        resolveTangents(c);
        EXPECT_NEAR(at(c, row.frame), row.value, 1e-9) << row.pre << " at " << row.frame;
    }
    Curve linear = curveOf({{0, 1}, {5, 3}}, kLinear);
    linear.preInfinity = linear.postInfinity = kLinearInfinity;
    resolveTangents(linear);
    EXPECT_NEAR(at(linear, 10), 5.0, 1e-9);
    EXPECT_NEAR(at(linear, -5), -1.0, 1e-9);
}

TEST(AnimCurve, DegenerateCurves) {
    Curve empty;
    EXPECT_EQ(evaluate(empty, 1.0), 0.0);
    Curve single = curveOf({{3, 7}}, kAuto);
    single.preInfinity = single.postInfinity = kCycle;
    resolveTangents(single);
    EXPECT_EQ(at(single, -10), 7.0);
    EXPECT_EQ(at(single, 10), 7.0);
    EXPECT_EQ(at(single, 3), 7.0);
}

}  // namespace
