// The stand-in's headers declare Maya's documented signatures, so that code that builds against
// them builds against the devkit too. Each pointer below only compiles when the member has
// exactly that type; what is ours alone (std::string conversions) must not be in the Maya
// classes at all.

#include <mayastub/Strings.h>
#include <maya/MDGContext.h>
#include <maya/MDagPath.h>
#include <maya/MFnBase.h>
#include <maya/MFnCamera.h>
#include <maya/MFnDagNode.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MMatrix.h>
#include <maya/MObject.h>
#include <maya/MPlug.h>
#include <maya/MPlugArray.h>
#include <maya/MSelectionList.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MTime.h>

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

namespace {

// Naming the obsolete forms is a use of them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
[[maybe_unused]] const auto kFindPlugObsolete =
    static_cast<MPlug (MFnDependencyNode::*)(const MString&, MStatus*) const>(
        &MFnDependencyNode::findPlug);
[[maybe_unused]] const auto kAsBoolInContext =
    static_cast<bool (MPlug::*)(const MDGContext&, MStatus*) const>(&MPlug::asBool);
[[maybe_unused]] const auto kAsIntInContext =
    static_cast<int (MPlug::*)(const MDGContext&, MStatus*) const>(&MPlug::asInt);
[[maybe_unused]] const auto kAsFloatInContext =
    static_cast<float (MPlug::*)(const MDGContext&, MStatus*) const>(&MPlug::asFloat);
[[maybe_unused]] const auto kAsStringInContext =
    static_cast<MString (MPlug::*)(const MDGContext&, MStatus*) const>(&MPlug::asString);
#pragma GCC diagnostic pop

[[maybe_unused]] const auto kFindPlug =
    static_cast<MPlug (MFnDependencyNode::*)(const MString&, bool, MStatus*) const>(
        &MFnDependencyNode::findPlug);
[[maybe_unused]] const auto kSetObject =
    static_cast<MStatus (MFnBase::*)(MObject&)>(&MFnBase::setObject);
[[maybe_unused]] const auto kSetConstObject =
    static_cast<MStatus (MFnBase::*)(const MObject&)>(&MFnBase::setObject);
[[maybe_unused]] const auto kSetDagPath =
    static_cast<MStatus (MFnDagNode::*)(const MDagPath&)>(&MFnDagNode::setObject);
[[maybe_unused]] const auto kPlugArrayClear =
    static_cast<MStatus (MPlugArray::*)()>(&MPlugArray::clear);
[[maybe_unused]] const auto kAddPattern =
    static_cast<MStatus (MSelectionList::*)(const MString&, bool)>(&MSelectionList::add);
[[maybe_unused]] const auto kAddObject =
    static_cast<MStatus (MSelectionList::*)(const MObject&, bool)>(&MSelectionList::add);
[[maybe_unused]] const auto kAddPath =
    static_cast<MStatus (MSelectionList::*)(const MDagPath&, const MObject&, bool)>(
        &MSelectionList::add);
[[maybe_unused]] const auto kMatrixGet =
    static_cast<MStatus (MMatrix::*)(double[4][4]) const>(&MMatrix::get);
[[maybe_unused]] const auto kConnectedTo =
    static_cast<bool (MPlug::*)(MPlugArray&, bool, bool, MStatus*) const>(&MPlug::connectedTo);
[[maybe_unused]] const auto kAsUnits =
    static_cast<double (MTime::*)(MTime::Unit) const>(&MTime::asUnits);

static_assert(std::is_constructible_v<MFnDependencyNode, MObject&, MStatus*>);
static_assert(std::is_constructible_v<MFnDagNode, const MDagPath&, MStatus*>);
static_assert(std::is_constructible_v<MFnCamera, const MDagPath&, MStatus*>);
static_assert(!std::is_constructible_v<MString, std::string>,
              "MString has no std::string constructor in Maya");
static_assert(!std::is_convertible_v<std::string, MString>);

TEST(DocumentedSignatures, AppendingACharToAnMStringAppendsItsNumber) {
    // Maya's MString has no char overload: a char goes to operator+=(int).
    MString text("a");
    text += 'x';
    EXPECT_EQ(text, MString("a120"));
    MString same("a");
    mayastub::appendChar(same, 'x');
    EXPECT_EQ(same, MString("ax"));
}

TEST(DocumentedSignatures, StandardStringHelpersKeepEveryByte) {
    const std::string bytes("a\0b\xff", 4);
    const MString text = mayastub::toMString(bytes);
    EXPECT_EQ(text.length(), 4u);
    EXPECT_EQ(mayastub::toStdString(text), bytes);
    EXPECT_EQ(mayastub::toStdString(MString()), std::string());
}

}  // namespace
