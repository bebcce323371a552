// Every flag Maya writes, in short and long form, and what becomes of flags no table knows.

#include <mayaascii/MayaAsciiReader.h>

#include <maya/MString.h>
#include <mayastub/PlugBuilder.h>
#include <mayastub/Scene.h>

#include "Arguments.h"
#include "CommandFlags.h"
#include "ReadTextSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using mayaascii::ReadResult;
using mayaascii::detail::CommandDef;
using mayaascii::detail::FlagDef;

namespace {

using asciitest::readText;
using asciitest::warningsOf;

bool hasAttr(const std::string& nodeName, const std::string& attribute) {
    MStatus status;
    const MObject node = mayastub::findNode(nodeName, &status);
    return status && mayastub::hasAttribute(node, attribute);
}

size_t connectionCount() {
    return mayastub::connections().size();
}

TEST(CommandFlags, NoCommandNamesAFlagTwice) {
    size_t count = 0;
    const CommandDef* commands = mayaascii::detail::allCommands(count);
    ASSERT_GE(count, 18u);
    for (size_t c = 0; c < count; ++c) {
        std::set<std::string_view> names;
        for (size_t f = 0; f < commands[c].flagCount; ++f) {
            const FlagDef& flag = commands[c].flags[f];
            EXPECT_TRUE(names.insert(flag.shortName).second)
                << commands[c].name << " -" << flag.shortName;
            if (flag.longName != flag.shortName) {
                EXPECT_TRUE(names.insert(flag.longName).second)
                    << commands[c].name << " -" << flag.longName;
            }
            EXPECT_GE(flag.arity, 0);
            EXPECT_LE(flag.arity, 2);
            // Both names find the same entry.
            EXPECT_EQ(mayaascii::detail::findFlag(commands[c], "-" + std::string(flag.longName)),
                      &flag);
        }
    }
}

// Maya 8.5 to 2026 write -is and -bt; their values once became the node name and the attribute
// was lost.
TEST(CommandFlags, InternalSetAndBinaryTagKeepTheAttribute) {
    const ReadResult result = readText(
        "createNode transform -n \"ctrl\";\n"
        "\taddAttr -ci true -sn \"ieParm\" -ln \"ieParm\" -bt \"UNKN\" -at \"double\";\n"
        "\taddAttr -is true -ci true -sn \"ieSet\" -ln \"ieSet\" -at \"bool\";\n"
        "\taddAttr -ci true -internalSet true -binaryTag \"x\" -shortName \"lf\"\n"
        "\t\t-longName \"longForm\" -attributeType \"long\" -defaultValue 4;\n"
        "\tsetAttr \".ieParm\" 2.5;\n");
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(warningsOf(result), "");
    EXPECT_TRUE(hasAttr("ctrl", "ieSet"));
    EXPECT_DOUBLE_EQ(mayastub::getAttr("ctrl.ieParm").asDouble(), 2.5);
    mayastub::AttrInfo info;
    ASSERT_TRUE(mayastub::attributeInfo(mayastub::findNode("ctrl"), "lf", info));
    EXPECT_EQ(info.longName, "longForm");
    EXPECT_EQ(info.type, mayastub::AttrType::kInt);
    EXPECT_EQ(mayastub::getAttr("ctrl.longForm").asInt(), 4);
}

TEST(CommandFlags, LongFlagSaveFormatReadsLikeTheShortOne) {
    const ReadResult result = readText(
        "createNode transform -name \"root\";\n"
        "createNode transform -name \"a\" -parent \"root\";\n"
        "\tsetAttr -keyable on -lock off -channelBox on \".tx\" 3;\n"
        "\tsetAttr \".t\" -type \"double3\" 1 2 3;\n"
        "createNode transform -shared -name \"root\";\n"
        "createNode objectSet -name \"set\";\n"
        "select -noExpand \"a\";\n"
        "\tsetAttr \".ty\" 5;\n"
        "connectAttr -nextAvailable \"a.iog\" \"set.dsm\";\n"
        "connectAttr \"a.tx\" \"a.sx\" -lock on;\n"
        "currentUnit -linear centimeter -angle degree -time film;\n");
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(warningsOf(result), "");
    EXPECT_DOUBLE_EQ(mayastub::getAttr("|root|a.ty").asDouble(), 5.0);
    EXPECT_EQ(connectionCount(), 2u);
}

struct UnknownFlagCase {
    const char* statement;  // read after "createNode transform -n "n";"
    const char* warning;    // line 2
    bool applied;           // whether the statement still did its work
    const char* attribute;  // that it added or set
};

TEST(CommandFlags, UnknownFlagNeverShiftsItsValueIntoAnArgument) {
    const UnknownFlagCase cases[] = {
        // Values up to the next flag are the unknown flag's.
        {"addAttr -ci true -zz 3 4 -ln \"a\" -at \"double\";",
         "addAttr: flag -zz not known; ignored", true, "a"},
        {"addAttr -zz -ln \"a\" -at \"double\";", "addAttr: flag -zz not known; ignored", true,
         "a"},
        // Last flag with values: they might as well be the node to add to.
        {"addAttr -ln \"a\" -at \"double\" -zz \"n\";",
         "addAttr: flag -zz not known; statement skipped", false, "a"},
        {"setAttr -zz -k on \".tx\" 2;", "setAttr: flag -zz not known; ignored", true, "tx"},
        {"setAttr -zz \".tx\" 2;", "setAttr: flag -zz not known; statement skipped", false, "tx"},
        {"setAttr \".tx\" -zz 2;", "setAttr: flag -zz not known; statement skipped", false, "tx"},
    };
    for (const UnknownFlagCase& c : cases) {
        const ReadResult result =
            readText(std::string("createNode transform -n \"n\";\n") + c.statement + "\n");
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_EQ(warningsOf(result), std::string("test.ma:2: ") + c.warning + "\n") << c.statement;
        if (std::string(c.attribute) == "tx") {
            EXPECT_EQ(mayastub::getAttr("n.tx").asDouble(), c.applied ? 2.0 : 0.0) << c.statement;
        } else {
            EXPECT_EQ(hasAttr("n", c.attribute), c.applied) << c.statement;
        }
    }
}

TEST(CommandFlags, UnknownFlagAfterTheArgumentsIsPassedOver) {
    const ReadResult result = readText(
        "createNode transform -n \"a\";\n"
        "connectAttr \"a.tx\" \"a.ty\" -zz on;\n"
        "connectAttr \"a.tx\" \"a.tz\" -zz off;\n"
        "connectAttr \"a.tx\" \"a.sx\" -zz on;\n");
    ASSERT_TRUE(result.ok) << result.error;
    // One warning for the flag, naming its first line and how often it came again.
    EXPECT_EQ(warningsOf(result),
              "test.ma:2: connectAttr: flag -zz not known; ignored (and in 2 later statements)\n");
    EXPECT_EQ(connectionCount(), 3u);
}

TEST(CommandFlags, EveryOtherCommandMayaWritesIsReadWithoutAWord) {
    const ReadResult result = readText(
        "requires -nodeType \"mayaUsdLayerManager\" -dataType \"pxrUsdStageData\"\n"
        "\t\t\"mayaUsdPlugin\" \"0.25.0\";\n"
        "fileInfo -remove \"license\";\n"
        "workspace -fileRule \"images\" \"images\" -fr \"scene\" \"scenes\";\n"
        "dataStructure -fmt \"raw\" -as \"name=faceConnect:int32=value\";\n"
        "createNode transform -n \"a\";\n"
        "\tinstanceable -a 0;\n"
        "createNode transform -n \"b\";\n"
        "createNode mesh -n \"bShape\" -p \"b\";\n"
        "\tapplyMetadata -fmt \"raw\" -v \"channel face\\nendChannels\\nendAssociations\"\n"
        "\t\t;\n"
        "lockNode -l 1 -lu 0 -ic;\n"
        "relationship \"link\" \":lightLinker1\" \":initialShadingGroup.message\";\n"
        "relationship -b \"link\" \":lightLinker1\" \":initialShadingGroup.message\";\n"
        "parent -s -nc -r -add \"|b|bShape\" \"a\";\n"
        "parent -rm -s \"|a|bShape\";\n"
        "connectAttr \"a.tx\" \"b.tx\";\n"
        "disconnectAttr -na \"a.tx\" \"b.tx\";\n"
        "rename -uid \"9CB4C8C0-0000-7A16-59B9-C45100000223\";\n"
        "rename -is \"b\" \"c\";\n");
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(warningsOf(result), "");
    EXPECT_EQ(connectionCount(), 0u);
    EXPECT_EQ(mayastub::dagPaths(mayastub::findNode("bShape")).size(), 1u);
    MStatus status;
    mayastub::findNode("c", &status);
    EXPECT_TRUE(status);
}

TEST(CommandFlags, FlagCutShortIsNamedAndTheRestKept) {
    const ReadResult result = readText(
        "createNode transform -n \"a\";\n"
        "\taddAttr -ln \"x\" -at \"double\" -dv;\n");
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(warningsOf(result), "test.ma:2: addAttr: flag -dv has no value\n");
    EXPECT_TRUE(hasAttr("a", "x"));
}

}  // namespace
