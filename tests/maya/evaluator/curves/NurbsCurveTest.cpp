// NURBS curve math against closed forms: Bezier and rational arcs, uniform periodic B-splines,
// polylines; derivatives against differences; arc length and its inverse.

#include "CurveMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace mayastub;
using curves::Curve;
using curves::Vec3;

namespace {

constexpr double kPi = 3.14159265358979323846;

NurbsCurveData make(int degree, int form, std::vector<double> knots,
                    std::vector<std::array<double, 4>> cvs) {
    NurbsCurveData c;
    c.degree = degree;
    c.form = form;
    c.knots = std::move(knots);
    c.cvs = std::move(cvs);
    for (const auto& cv : c.cvs)
        c.rational = c.rational || cv[3] != 1.0;
    return c;
}

// A clamped curve of one span: a Bezier curve of that degree.
NurbsCurveData bezier(const std::vector<std::array<double, 4>>& cvs) {
    const int d = static_cast<int>(cvs.size()) - 1;
    std::vector<double> knots(size_t(d), 0.0);
    knots.insert(knots.end(), size_t(d), 1.0);
    return make(d, 0, knots, cvs);
}

Vec3 deCasteljau(std::vector<std::array<double, 4>> p, double t) {
    for (size_t n = p.size(); n > 1; --n)
        for (size_t i = 0; i + 1 < n; ++i)
            for (int c = 0; c < 3; ++c)
                p[i][size_t(c)] = (1 - t) * p[i][size_t(c)] + t * p[i + 1][size_t(c)];
    return {p[0][0], p[0][1], p[0][2]};
}

// Maya's circle: degree 3, periodic, eight spans, the first three vertices repeated.
NurbsCurveData periodicCircle() {
    const double a = 0.78361162489122504, b = 1.1081941875543877;
    const double ring[8][2] = {{a, -a}, {0, -b}, {-a, -a}, {-b, 0},
                               {-a, a}, {0, b},  {a, a},   {b, 0}};
    std::vector<std::array<double, 4>> cvs;
    for (int i = 0; i < 11; ++i)
        cvs.push_back({ring[i % 8][0], 0, ring[i % 8][1], 1});
    return make(3, 2, {-2, -1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, cvs);
}

NurbsCurveData quarterCircle(double radius) {
    const double w = std::sqrt(0.5);
    return make(2, 0, {0, 0, 1, 1}, {{radius, 0, 0, 1}, {radius, radius, 0, w}, {0, radius, 0, 1}});
}

void expectNear(const Vec3& got, const Vec3& want, double tol, const std::string& what) {
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(got[size_t(c)], want[size_t(c)], tol) << what << " component " << c;
}

TEST(NurbsCurve, PointsOfEveryFormAndDegree) {
    const std::vector<std::array<double, 4>> seven = {{0, 0, 0, 1},  {1, 3, 0, 1}, {2, -1, 1, 1},
                                                      {4, 2, 2, 1},  {5, 0, 1, 1}, {6, 4, 0, 1},
                                                      {8, 1, -1, 1}, {9, 0, 0, 1}};
    const NurbsCurveData circle = periodicCircle();
    const auto& c = circle.cvs;
    struct Row {
        const char* name;
        NurbsCurveData curve;
        double u;
        Vec3 expected;
    };
    const Row rows[] = {
        {"linear, first span",
         make(1, 0, {0, 1, 2}, {{0, 0, 0, 1}, {10, 0, 0, 1}, {10, 10, 0, 1}}),
         0.5,
         {5, 0, 0}},
        {"linear, second span",
         make(1, 0, {0, 1, 2}, {{0, 0, 0, 1}, {10, 0, 0, 1}, {10, 10, 0, 1}}),
         1.5,
         {10, 5, 0}},
        {"linear, past the end clamps",
         make(1, 0, {0, 1, 2}, {{0, 0, 0, 1}, {10, 0, 0, 1}, {10, 10, 0, 1}}),
         7,
         {10, 10, 0}},
        {"closed square, degree 1",
         make(1, 1, {0, 1, 2, 3, 4},
              {{0, 0, 0, 1}, {1, 0, 0, 1}, {1, 1, 0, 1}, {0, 1, 0, 1}, {0, 0, 0, 1}}),
         3.25,
         {0, 0.75, 0}},
        {"cubic Bezier",
         bezier({{0, 0, 0, 1}, {1, 2, 0, 1}, {3, 2, 0, 1}, {4, 0, 0, 1}}),
         0.5,
         {2, 1.5, 0}},
        {"degree 7 Bezier", bezier(seven), 0.3, deCasteljau(seven, 0.3)},
        {"rational quarter circle", quarterCircle(1), 0.5, {std::sqrt(0.5), std::sqrt(0.5), 0}},
        {"periodic cubic at a knot",
         circle,
         0,
         {(c[0][0] + 4 * c[1][0] + c[2][0]) / 6, 0, (c[0][2] + 4 * c[1][2] + c[2][2]) / 6}},
        {"periodic cubic wraps past its end",
         circle,
         8,
         {(c[0][0] + 4 * c[1][0] + c[2][0]) / 6, 0, (c[0][2] + 4 * c[1][2] + c[2][2]) / 6}},
        {"periodic cubic wraps before its start",
         circle,
         -1,
         {(c[7][0] + 4 * c[8][0] + c[9][0]) / 6, 0, (c[7][2] + 4 * c[8][2] + c[9][2]) / 6}},
        {"cubic through its vertex at a triple knot",
         make(3, 0, {0, 0, 0, 1, 1, 1, 2, 2, 2},
              {{0, 0, 0, 1},
               {1, 1, 0, 1},
               {2, 1, 0, 1},
               {3, 0, 0, 1},
               {4, -1, 0, 1},
               {5, -1, 0, 1},
               {6, 0, 0, 1}}),
         1,
         {3, 0, 0}},
    };
    for (const Row& row : rows) {
        std::string why;
        ASSERT_TRUE(checkCurveData(row.curve, why)) << row.name << ": " << why;
        expectNear(Curve(row.curve).sample(row.u).point, row.expected, 1e-12, row.name);
    }
}

TEST(NurbsCurve, DerivativesMatchDifferences) {
    const NurbsCurveData curves[] = {
        quarterCircle(3), periodicCircle(),
        bezier({{0, 0, 0, 1}, {1, 3, 0, 2}, {2, -1, 1, 0.5}, {4, 2, 2, 1}})};
    for (const NurbsCurveData& data : curves) {
        const Curve curve(data);
        for (double f : {0.13, 0.5, 0.77}) {
            const double u = curve.minParam() + f * (curve.maxParam() - curve.minParam());
            const double h = 1e-5;
            const auto lo = curve.sample(u - h), hi = curve.sample(u + h), at = curve.sample(u);
            for (int c = 0; c < 3; ++c) {
                EXPECT_NEAR(at.d1[size_t(c)], (hi.point[size_t(c)] - lo.point[size_t(c)]) / (2 * h),
                            1e-6);
                EXPECT_NEAR(at.d2[size_t(c)], (hi.d1[size_t(c)] - lo.d1[size_t(c)]) / (2 * h),
                            1e-5);
            }
        }
    }
}

TEST(NurbsCurve, ArcLengthAndItsInverse) {
    // A straight cubic whose speed varies: its length is the distance, and the parameter at a
    // length lands on the point that far along.
    const NurbsCurveData straight =
        bezier({{0, 0, 0, 1}, {1, 0, 0, 1}, {2, 0, 0, 1}, {10, 0, 0, 1}});
    const Curve line(straight);
    EXPECT_NEAR(line.length(), 10, 1e-12);
    for (double s : {0.5, 2.0, 7.25, 9.99})
        EXPECT_NEAR(line.sample(line.paramAtLength(s)).point[0], s, 1e-10) << s;

    const NurbsCurveData arc = quarterCircle(2);
    const Curve quarter(arc);
    EXPECT_NEAR(quarter.length(), kPi, 1e-12);
    for (double f : {0.1, 0.25, 0.5, 0.9}) {
        const Vec3 p = quarter.sample(quarter.paramAtLength(f * kPi)).point;
        EXPECT_NEAR(std::atan2(p[1], p[0]), f * kPi / 2, 1e-10) << f;
        EXPECT_NEAR(quarter.lengthTo(quarter.paramAtLength(f * kPi)), f * kPi, 1e-10) << f;
    }

    const NurbsCurveData poly =
        make(1, 0, {0, 1, 1, 3}, {{0, 0, 0, 1}, {3, 4, 0, 1}, {3, 4, 0, 1}, {3, 4, 12, 1}});
    const Curve polyline(poly);
    EXPECT_NEAR(polyline.length(), 17, 1e-12);
    EXPECT_NEAR(polyline.lengthTo(2), 11, 1e-12);
    EXPECT_NEAR(polyline.paramAtLength(11), 2, 1e-12);
    EXPECT_EQ(polyline.paramAtLength(-1), 0);
    EXPECT_EQ(polyline.paramAtLength(100), 3);
}

TEST(NurbsCurve, TransformCarriesEveryVertex) {
    MMatrix m = rig::translationMatrix({1, 2, 3});
    const NurbsCurveData moved = curves::transformed(quarterCircle(1), m);
    expectNear(Curve(moved).sample(1).point, {1, 3, 3}, 1e-15, "moved end");
    EXPECT_EQ(moved.cvs[1][3], std::sqrt(0.5));
}

TEST(NurbsCurve, FrenetFrameOfACircle) {
    const NurbsCurveData arc = quarterCircle(4);
    const curves::Frenet f = curves::frenet(Curve(arc).sample(0.5));
    EXPECT_NEAR(f.curvature, 0.25, 1e-12);
    expectNear(f.normal, {-std::sqrt(0.5), -std::sqrt(0.5), 0}, 1e-12, "normal");
    expectNear(f.tangent, {-std::sqrt(0.5), std::sqrt(0.5), 0}, 1e-12, "tangent");
    const curves::Frenet straight =
        curves::frenet(Curve(bezier({{0, 0, 0, 1}, {1, 0, 0, 1}, {5, 0, 0, 1}})).sample(0.3));
    EXPECT_EQ(straight.curvature, 0);
}

TEST(NurbsCurve, DataThatMakesNoCurveIsRefused) {
    const NurbsCurveData good = quarterCircle(1);
    struct Row {
        const char* name;
        NurbsCurveData data;
        const char* why;
    };
    std::vector<Row> rows;
    auto edit = [&](const char* name, const char* why, auto change) {
        NurbsCurveData d = good;
        change(d);
        rows.push_back({name, d, why});
    };
    edit("degree 0", "degree 0 is not within 1 to 15", [](NurbsCurveData& d) { d.degree = 0; });
    edit("form 3", "form 3 is not 0, 1 or 2", [](NurbsCurveData& d) { d.form = 3; });
    edit("dimension 4", "dimension 4 is not 2 or 3", [](NurbsCurveData& d) { d.dimension = 4; });
    edit("a knot short", "3 knots where 3 vertices of degree 2 need 4",
         [](NurbsCurveData& d) { d.knots.pop_back(); });
    edit("knots going down", "knot 2 is not a number at or above the one before",
         [](NurbsCurveData& d) {
             d.knots = {0, 1, 0.5, 2};
         });
    edit("no range", "the knots span no parameter range", [](NurbsCurveData& d) {
        d.knots = {0, 1, 1, 2};
        d.knots = {1, 1, 1, 1};
    });
    edit("zero weight", "control vertex 1 has a weight that is not positive",
         [](NurbsCurveData& d) { d.cvs[1][3] = 0; });
    edit("infinite vertex", "control vertex 2 is not finite",
         [](NurbsCurveData& d) { d.cvs[2][0] = HUGE_VAL; });
    edit("too few vertices", "2 control vertices are too few for degree 2", [](NurbsCurveData& d) {
        d.cvs.pop_back();
        d.knots.pop_back();
    });
    for (const Row& row : rows) {
        std::string why;
        EXPECT_FALSE(checkCurveData(row.data, why)) << row.name;
        EXPECT_EQ(why, row.why) << row.name;
    }
}

}  // namespace
