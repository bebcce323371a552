// The .mb files of the shared scene folder that hold one node of nearly every type Maya 8.5 and
// 2008 offered, each under the default name Maya gives a node of its type: every node whose
// name tells its type reads with that type, and their four-byte times read as times. Skipped
// as a whole without the shared folder.

#include <mayabinary/MayaBinaryReader.h>

#include <maya/MObject.h>
#include <maya/MTime.h>
#include <mayastub/Scene.h>

#include <gtest/gtest.h>

#include "SharedScenes.h"

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kBinary = corpustest::sharedScenesFolder() / "binary";

// Default names that do not end in their type's name, with the type; "" where the name is the
// default of more than one type (those are left out).
const struct {
    const char* stem;
    const char* type;
} kNames[] = {
    {"polySurfaceShape", "mesh"},
    {"curveShape", "nurbsCurve"},
    {"surfaceShape", "nurbsSurface"},
    {"effector", "ikEffector"},
    {"blendShape", "blendShape"},
    {"distanceDimensionShape", "distanceDimShape"},
    {"planeShape", "sketchPlane"},
    {"cameraShape", "camera"},
    {"defaultFurGlobals", "FurGlobals"},
    // Types whose own names end in "Shape".
    {"annotationShape", "annotationShape"},
    {"fluidShape", "fluidShape"},
    {"snapshotShape", "snapshotShape"},
    {"clusterFlexorShape", "clusterFlexorShape"},
    {"flexorShape", "flexorShape"},
    {"mapVizShape", "mapVizShape"},
    {"mentalrayIblShape", "mentalrayIblShape"},
    // Types whose own names end in a digit.
    {"mib_lookup_cube1", "mib_lookup_cube1"},
    {"mib_lookup_cube6", "mib_lookup_cube6"},
    {"mib_bump_map2", "mib_bump_map2"},
    {"mib_texture_lookup2", "mib_texture_lookup2"},
    // Shared by several types: object, shading, texture and vertex bake sets; the six
    // deformers of a nonLinear handle; implicit and render volumes; two old constraints each.
    {"set", ""},
    {"deformFuncShape", ""},
    {"boxShape", ""},
    {"coneShape", ""},
    {"sphereShape", ""},
    {"locatorShape", ""},
    {"normalConstraint", ""},
    {"tangentConstraint", ""},
    // transform3, baseShape1, ...: default names of types that do not say which.
    {"transform", ""},
    {"baseShape", ""},
    {"positionalShape", ""},
    {"Manipulator", ""},
};

// The type a default name gives: the name without its counter, "Shape" taken off a shape's;
// "" when it gives none.
std::string typeOfName(const std::string& name) {
    size_t end = name.size();
    while (end > 0 && std::isdigit(static_cast<unsigned char>(name[end - 1])))
        --end;
    if (end == name.size() || end == 0)
        return "";  // no counter: not a default name
    std::string stem = name.substr(0, end);
    for (const auto& known : kNames) {
        const std::string s = known.stem;
        // "mib_lookup_cube11": the type's own digit, then the counter.
        if (name.compare(0, s.size(), s) == 0 && name.size() > s.size() &&
            std::isdigit(static_cast<unsigned char>(s.back())) != 0)
            return known.type;
        if (stem == s)
            return known.type;
    }
    const std::string shape = "Shape";
    if (stem.size() > shape.size() &&
        stem.compare(stem.size() - shape.size(), shape.size(), shape) == 0)
        stem.resize(stem.size() - shape.size());
    return stem;
}

class AllNodeTypes : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        if (!fs::is_directory(kBinary))
            GTEST_SKIP() << "no shared scenes at " << kBinary.u8string();
    }
};

TEST_P(AllNodeTypes, EveryNodeWhoseNameTellsItsTypeReadsWithThatType) {
    const fs::path file = kBinary / GetParam();
    ASSERT_TRUE(fs::is_regular_file(file)) << file.u8string();
    mayastub::resetScene();
    const mayabinary::ReadResult r = mayabinary::readMayaBinaryFile(file.u8string());
    ASSERT_TRUE(r.ok) << r.error;
    size_t checked = 0;
    for (const MObject& node : mayastub::allNodes()) {
        const std::string name = mayastub::nodeName(node);
        // A shape's transform is named after the shape's type.
        const std::string expected =
            mayastub::childrenOf(node).empty() ? typeOfName(name) : "transform";
        if (expected.empty())
            continue;
        ++checked;
        EXPECT_EQ(mayastub::nodeType(node), expected) << name;
    }
    EXPECT_GT(checked, 500u);
    // Times are four-byte ticks in files of this age, six thousand a second.
    for (const mayabinary::Diagnostic& d : r.warnings)
        EXPECT_EQ(d.text.find("bytes of values"), std::string::npos) << d.text;
    EXPECT_NEAR(mayastub::currentTime().as(MTime::kSeconds), 1.0 / 24.0, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(
    Shared, AllNodeTypes,
    ::testing::Values("adamcobabe__mrv__test_fixtures_ma_allnodetypes_8.5.mb",
                      "adamcobabe__mrv__test_fixtures_ma_allnodetypes_2008.0.mb"),
    [](const auto& info) { return std::string(info.index == 0 ? "Maya8_5" : "Maya2008"); });

}  // namespace
