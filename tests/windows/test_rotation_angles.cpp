// Rotation matrices must carry the same bytes on every platform: mingw-w64's own sin and cos are
// off near multiples of pi/2, and a quarter turn is what scenes hold most.

#include <gtest/gtest.h>

#include <maya/MDagPath.h>
#include <maya/MMatrix.h>
#include <maya/MObject.h>
#include <mayastub/PlugBuilder.h>
#include <mayastub/Scene.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

struct AngleCase {
    double degrees;
    double sine;    // correctly rounded sin(degrees * (pi / 180))
    double cosine;  // correctly rounded cos(degrees * (pi / 180))
};

void PrintTo(const AngleCase& c, std::ostream* os) {
    *os << c.degrees << " degrees";
}

class RotationAngleTest : public ::testing::TestWithParam<AngleCase> {
  protected:
    void SetUp() override { mayastub::resetScene(); }
    void TearDown() override { mayastub::resetScene(); }
};

TEST_P(RotationAngleTest, RotateYMatrixHoldsCorrectlyRoundedSineAndCosine) {
    const AngleCase& c = GetParam();
    const double radians = c.degrees * (3.14159265358979323846 / 180.0);
    MObject node = mayastub::createNode("transform", "turned");
    ASSERT_TRUE(
        mayastub::setAttr(node, "r", mayastub::Value(mayastub::Double3{0.0, radians, 0.0})));
    const std::vector<MDagPath> paths = mayastub::dagPaths(node);
    ASSERT_EQ(paths.size(), 1u);

    const MMatrix m = paths[0].inclusiveMatrix();
    EXPECT_EQ(m(0, 0), c.cosine);
    EXPECT_EQ(m(0, 2), -c.sine);
    EXPECT_EQ(m(2, 0), c.sine);
    EXPECT_EQ(m(2, 2), c.cosine);
}

// Hex literals: the values as a correctly rounding library gives them.
INSTANTIATE_TEST_SUITE_P(Angles, RotationAngleTest,
                         ::testing::Values(AngleCase{30.0, 0x1.fffffffffffffp-2,
                                                     0x1.bb67ae8584cabp-1},
                                           AngleCase{90.0, 1.0, 0x1.1a62633145c07p-54},
                                           AngleCase{-90.0, -1.0, 0x1.1a62633145c07p-54},
                                           AngleCase{180.0, 0x1.1a62633145c07p-53, -1.0},
                                           AngleCase{270.0, -1.0, -0x1.a79394c9e8a0ap-53},
                                           AngleCase{450.0, 1.0, 0x1.60fafbfd97309p-52},
                                           AngleCase{-630.0, 1.0, -0x1.ee2c2d963a10cp-52},
                                           AngleCase{1170.0, 1.0, -0x1.1a900f67f753ap-50}),
                         [](const ::testing::TestParamInfo<AngleCase>& info) {
                             const int d = static_cast<int>(info.param.degrees);
                             return (d < 0 ? "Minus" : "") + std::to_string(d < 0 ? -d : d) +
                                    "Degrees";
                         });

}  // namespace
