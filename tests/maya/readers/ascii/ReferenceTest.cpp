// File references: a shot assembled from a camera rig, a crowd asset referenced twice and a set
// with a nested reference, with edits of every kind, a missing, a binary, an unloaded and a
// cyclic reference (tests/data/references).

#include <mayaascii/MayaAsciiReader.h>

#include <maya/MPlug.h>
#include <maya/MTime.h>
#include <maya/MString.h>
#include <mayastub/PlugBuilder.h>
#include <mayastub/Scene.h>

#include "ReferenceEdits.h"
#include "References.h"
#include "ReadTextSupport.h"
#include "SceneFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <cmath>
#include <new>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using mayaascii::FileRecord;
using mayaascii::ReadResult;
using mayaascii::detail::kMaxNamespaceBytes;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

constexpr double kPi = 3.14159265358979323846;

std::string dataDir() {
    return std::string(MVK_TEST_DATA_DIR) + "/references";
}

ReadResult readShot(mayaascii::ReadOptions options = {}) {
    mayastub::resetScene();
    mayastub::addDefaultNodes();
    if (options.resolver.mappings.empty()) {
        options.resolver.mappings.push_back({"//studio/proj", dataDir()});
    }
    return mayaascii::readMayaAsciiFile(dataDir() + "/shot.ma", options);
}

bool exists(const std::string& name) {
    MStatus status;
    mayastub::findNode(name, &status);
    return bool(status);
}

using asciitest::connectionList;

std::vector<std::string> warningTexts(const ReadResult& result) {
    std::vector<std::string> out;
    for (const mayaascii::Diagnostic& d : result.warnings) {
        out.push_back(d.text);
    }
    return out;
}

mayastub::Double3 double3(const std::string& plug) {
    return mayastub::getAttr(plug).asDouble3();
}

TEST(References, ShotFilesAreListedInLoadOrderWithNamespacesAndReasons) {
    const ReadResult result = readShot();
    ASSERT_TRUE(result.ok) << result.error;
    struct Row {
        const char* path;
        const char* resolvedTail;  // "" when nothing was found
        const char* ns;
        bool loaded;
        const char* reason;
    };
    const Row expected[] = {
        {"", "shot.ma", "", true, ""},
        {"//studio/proj/assets/cameraRig.ma", "assets/cameraRig.ma", "cam", true, ""},
        {"assets/crowdAsset.ma", "assets/crowdAsset.ma", "crowdA", true, ""},
        {"assets/crowdAsset.ma", "assets/crowdAsset.ma", "crowdB", true, ""},
        {"assets/set.ma", "assets/set.ma", "set", true, ""},
        {"props.ma", "assets/props.ma", "set:props", true, ""},
        {"assets/background.ma", "", "bg", false, "unloaded"},
        {"assets/gone.ma", "", "gone", false, "not found"},
        {"assets/legacy.mb", "assets/legacy.mb", "legacy", false, "Maya binary file"},
        {"assets/loopA.ma", "assets/loopA.ma", "loop", true, ""},
        {"loopB.ma", "assets/loopB.ma", "loop:loopB", true, ""},
        {"loopA.ma", "assets/loopA.ma", "loop:loopB:loopA", false, "reference cycle"},
        {"assets/props.ma", "assets/props.ma", "", true, ""},
    };
    ASSERT_EQ(result.files.size(), std::size(expected));
    for (size_t i = 0; i < result.files.size(); ++i) {
        const FileRecord& file = result.files[i];
        const Row& row = expected[i];
        SCOPED_TRACE(i);
        if (i > 0) {
            EXPECT_EQ(file.path, row.path);
        }
        const std::string tail = row.resolvedTail;
        if (tail.empty()) {
            EXPECT_EQ(file.resolved, "");
        } else {
            ASSERT_GE(file.resolved.size(), tail.size());
            EXPECT_EQ(file.resolved.substr(file.resolved.size() - tail.size()), tail);
        }
        EXPECT_EQ(file.namespaceName, row.ns);
        EXPECT_EQ(file.loaded, row.loaded);
        EXPECT_EQ(file.reason, row.reason);
    }
}

TEST(References, ReferencedNodesLiveInTheirNamespacesAndLeaveTheSceneAlone) {
    const ReadResult result = readShot();
    ASSERT_TRUE(result.ok) << result.error;
    for (const char* name :
         {"cam:shotCamShape", "crowdA:crowdShape", "crowdB:crowdShape", "set:ground",
          "set:props:lamp", "loop:a", "loop:loopB:b", "old_lamp", "crowdA:crowdPreviewSG"}) {
        EXPECT_TRUE(exists(name)) << name;
    }
    // Shared nodes are the scene's own: no second persp, no second light linker.
    for (const char* name : {"cam:persp", "crowdA:persp", "crowdA:lightLinker1", "gone:x"}) {
        EXPECT_FALSE(exists(name)) << name;
    }
    // Nor may a referenced file move them, or change the scene's time and time unit.
    const mayastub::Double3 persp = double3("persp.t");
    EXPECT_EQ(persp, (mayastub::Double3{0, 100, 500}));
    EXPECT_DOUBLE_EQ(mayastub::getAttr("perspShape.fl").asDouble(), 35.0);
    EXPECT_EQ(mayastub::timeUnit(), MTime::kFilm);
    EXPECT_DOUBLE_EQ(mayastub::currentTime().asUnits(MTime::kFilm), 1.0);
    // A file's own units still convert its values: props.ma is in metres.
    EXPECT_EQ(double3("old_lamp.t"), (mayastub::Double3{100, 0, 0}));
}

TEST(References, EditsOfEveryKindAreReplayedInTheReferencesNamespace) {
    const ReadResult result = readShot();
    ASSERT_TRUE(result.ok) << result.error;
    const std::vector<std::string> links = connectionList();
    // parent, then setAttr on the path the parent edit made.
    EXPECT_TRUE(exists("|shotGroup|cam:rig|cam:shotCam|cam:shotCamShape"));
    EXPECT_DOUBLE_EQ(mayastub::getAttr("cam:shotCamShape.fl").asDouble(), 85.0);
    // A curve (here a plain plug) drives a referenced control through a placeholder.
    EXPECT_THAT(links, Contains("shotCtrl.translateX -> cam:rig.translateX"));
    EXPECT_THAT(links, Not(Contains(HasSubstr("camRN.placeHolderList[1]"))));
    // deleteAttr: the added attribute goes, and its connections with it.
    EXPECT_THAT(links, Not(Contains(HasSubstr("shotFocus"))));
    EXPECT_FALSE(mayastub::hasAttribute(mayastub::findNode("cam:shotCamShape"), "shotFocus"));
    EXPECT_FALSE(mayastub::hasAttribute(mayastub::findNode("cam:shotCamShape"), "sfd"));
    // setAttr of a string, addAttr, then setAttr of the added attribute.
    EXPECT_EQ(mayastub::getAttr("crowdA:crowdShape.cacheName").asString(), "march_shotA");
    EXPECT_EQ(mayastub::getAttr("crowdA:crowdShape.shotNote").asString(), "hero");
    EXPECT_EQ(mayastub::getAttr("crowdB:crowdShape.cacheName").asString(), "march_v001");
    // Connections from the shot into the reference, and between two referenced plugs, go
    // through placeholders.
    EXPECT_THAT(links, Contains("shotCtrl.translateY -> crowdA:crowdShape.frame"));
    EXPECT_THAT(links, Contains("crowdA:crowd.translateY -> crowdA:crowdShape.geometryTag"));
    EXPECT_THAT(links, Not(Contains(HasSubstr("crowdART.placeHolderList"))));
    // disconnectAttr, then the placeholder that stood for the mesh as a source.
    EXPECT_THAT(links, Not(Contains("crowdB:crowdPreviewShape.instObjGroups[0] -> "
                                    "crowdB:crowdPreviewSG.dagSetMembers[0]")));
    EXPECT_THAT(links,
                Contains("crowdB:crowdPreviewShape.instObjGroups[0] -> shotSG.dagSetMembers[0]"));
    // The set's own edit on its nested reference, then the shot's edit on the same node, in the
    // shot's units.
    EXPECT_EQ(double3("set:props:lamp.t"), (mayastub::Double3{0, 0, 2}));
    const mayastub::Double3 rotate = double3("set:props:lamp.r");
    EXPECT_NEAR(rotate[1], kPi / 2, 1e-12);
    EXPECT_THAT(warningTexts(result), Not(Contains(HasSubstr("reference edits of"))));
}

TEST(References, MissingBinaryUnloadedAndCyclicReferencesSayWhyOnce) {
    const ReadResult result = readShot();
    ASSERT_TRUE(result.ok) << result.error;
    std::vector<std::string> texts;
    std::vector<mayaascii::Diagnostic> infos;
    for (const mayaascii::Diagnostic& d : result.warnings) {
        if (d.info) {
            infos.push_back(d);
        } else {
            texts.push_back(d.text);
        }
    }
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_THAT(infos[0].text, HasSubstr("shot.ma:18: reference 'assets/background.ma' (bgRN) "
                                         "is unloaded in this scene; not read"));
    const std::string gone = dataDir() + "/assets/gone.ma";
    EXPECT_THAT(texts, Contains(HasSubstr("shot.ma:19: referenced file 'assets/gone.ma' not "
                                          "found (tried '" +
                                          gone + "', ")));
    EXPECT_THAT(texts, Contains(HasSubstr("legacy.mb' is a Maya binary file")));
    EXPECT_THAT(texts, Contains(HasSubstr("loopB.ma:4: reference cycle: ")));
    EXPECT_EQ(texts.size(), 3u) << ::testing::PrintToString(texts);
}

TEST(References, ResolverFindsByMappingSearchPathOrFileName) {
    // Without the mapping the camera rig is found by its file name in a search folder.
    mayaascii::ReadOptions options;
    options.resolver.mappings.push_back({"//elsewhere", "/nowhere"});
    options.resolver.searchPaths.push_back(dataDir() + "/characters");
    options.resolver.searchPaths.push_back(dataDir() + "/assets");
    ReadResult result = readShot(options);
    ASSERT_TRUE(result.ok) << result.error;
    ASSERT_GE(result.files.size(), 2u);
    EXPECT_TRUE(result.files[1].loaded);
    EXPECT_EQ(result.files[1].resolved, dataDir() + "/assets/cameraRig.ma");

    // Without either it is one warning naming every path tried, and the shot still reads.
    options.resolver.searchPaths.clear();
    result = readShot(options);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_FALSE(result.files[1].loaded);
    EXPECT_THAT(warningTexts(result),
                Contains(HasSubstr("referenced file '//studio/proj/assets/cameraRig.ma' not "
                                   "found (tried '")));
    EXPECT_TRUE(exists("crowdA:crowdShape"));
    EXPECT_FALSE(exists("cam:shotCamShape"));
}

TEST(References, TextReadsNeverOpenAFile) {
    mayastub::resetScene();
    const ReadResult result = mayaascii::readMayaAsciiText(
        "file -r -ns \"x\" -rfn \"xRN\" \"" + dataDir() + "/assets/props.ma\";\n", "memory.ma");
    ASSERT_TRUE(result.ok);
    EXPECT_FALSE(exists("x:lamp"));
    EXPECT_THAT(warningTexts(result), Contains(HasSubstr("is not read")));
}

}  // namespace

namespace {

TEST(PathResolver, MappingsMatchWholeLeadingComponentsOnly) {
    const std::vector<mayaascii::PathMapping> mappings = {{"//server/proj", "/mnt/proj"},
                                                          {"C:\\shows", "/shows"}};
    struct Case {
        const char* written;
        const char* expected;
    } const cases[] = {
        {"//server/proj/sc/a.ma", "/mnt/proj/sc/a.ma"},
        {"//server/project/a.ma", "//server/project/a.ma"},  // not a whole component
        {"\\\\server\\proj\\a.ma", "/mnt/proj\\a.ma"},       // either separator matches
        {"C:/shows/x.ma", "/shows/x.ma"},
        {"/local/a.ma", "/local/a.ma"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mayaascii::applyPathMappings(c.written, mappings), c.expected) << c.written;
    }
    mayaascii::PathMapping parsed;
    EXPECT_TRUE(mayaascii::parsePathMapping("a=b=c", parsed));
    EXPECT_EQ(parsed.from, "a");
    EXPECT_EQ(parsed.to, "b=c");
    EXPECT_FALSE(mayaascii::parsePathMapping("=b", parsed));
    EXPECT_FALSE(mayaascii::parsePathMapping("ab", parsed));
}

TEST(PathResolver, EnvironmentVariablesExpandOnlyWhenSet) {
#ifdef _WIN32
    _putenv_s("MVK_TEST_BASE", "/base");
#else
    setenv("MVK_TEST_BASE", "/base", 1);
#endif
    EXPECT_EQ(mayaascii::expandEnvironment("$MVK_TEST_BASE/a.ma"), "/base/a.ma");
    EXPECT_EQ(mayaascii::expandEnvironment("${MVK_TEST_BASE}x/a.ma"), "/basex/a.ma");
    EXPECT_EQ(mayaascii::expandEnvironment("$MVK_TEST_UNSET_VAR/a.ma"), "$MVK_TEST_UNSET_VAR/a.ma");
    EXPECT_EQ(mayaascii::expandEnvironment("${unclosed/a.ma"), "${unclosed/a.ma");
    EXPECT_EQ(mayaascii::expandEnvironment("a$/b"), "a$/b");
}

TEST(PathResolver, TriesWrittenThenOwnFolderThenSearchPathsThenNameAlone) {
    mayaascii::ResolverOptions options;
    options.searchPaths = {"/s1", "/s2"};
    const mayaascii::PathResolver resolver(options);
    const mayaascii::Resolution relative = resolver.resolve("sub/a.ma", "/scene");
    EXPECT_EQ(relative.found, "");
    EXPECT_EQ(relative.tried,
              (std::vector<std::string>{"/scene/sub/a.ma", "/s1/sub/a.ma", "/s2/sub/a.ma",
                                        "/scene/a.ma", "/s1/a.ma", "/s2/a.ma"}));
    // Under a search folder, each shorter trailing part too, as directory maps have it.
    const mayaascii::Resolution absolute = resolver.resolve("/far/away/b.ma", "/scene");
    EXPECT_EQ(absolute.tried,
              (std::vector<std::string>{"/far/away/b.ma", "/s1/far/away/b.ma", "/s1/away/b.ma",
                                        "/s2/far/away/b.ma", "/s2/away/b.ma", "/scene/b.ma",
                                        "/s1/b.ma", "/s2/b.ma"}));
    // Paths of other systems read the same everywhere, so that messages compare.
    const mayaascii::Resolution drive = resolver.resolve("D:\\assets\\clock//Clock.ma", "/scene");
    EXPECT_EQ(drive.tried,
              (std::vector<std::string>{"D:/assets/clock/Clock.ma", "/s1/assets/clock/Clock.ma",
                                        "/s1/clock/Clock.ma", "/s2/assets/clock/Clock.ma",
                                        "/s2/clock/Clock.ma", "/scene/Clock.ma", "/s1/Clock.ma",
                                        "/s2/Clock.ma"}));
    const mayaascii::Resolution unc = resolver.resolve("//studio/proj/assets/rig.ma", "");
    EXPECT_EQ(unc.tried,
              (std::vector<std::string>{"//studio/proj/assets/rig.ma", "/s1/proj/assets/rig.ma",
                                        "/s1/assets/rig.ma", "/s2/proj/assets/rig.ma",
                                        "/s2/assets/rig.ma", "/s1/rig.ma", "/s2/rig.ma"}));
    // Below a root, ".." stops at the root and never climbs out of a search folder.
    const mayaascii::Resolution climbing = resolver.resolve("/x/../../nowhere/a.ma", "");
    EXPECT_EQ(climbing.tried,
              (std::vector<std::string>{"/nowhere/a.ma", "/s1/nowhere/a.ma", "/s2/nowhere/a.ma",
                                        "/s1/a.ma", "/s2/a.ma"}));
    // A folder is never a referenced file.
    const mayaascii::Resolution folder = resolver.resolve(dataDir() + "/assets", "/scene");
    EXPECT_EQ(folder.found, "");
}

}  // namespace

namespace {

// Scenes written for one test into a folder of their own.
class ReferenceFolder : public asciitest::SceneFolder {
  protected:
    ReferenceFolder() : SceneFolder("mvk_reference_") {}
    ReadResult read(const std::string& name) {
        mayastub::resetScene();
        return mayaascii::readMayaAsciiFile(path(name));
    }
};

TEST_F(ReferenceFolder, LoadStateComesFromTheDepthLinesOfTheOutermostFile) {
    writeScene("leaf.ma", "createNode transform -n \"leaf\";\n");
    writeScene("mid.ma",
               "file -rdi 1 -ns \"leaf\" -rfn \"leafRN\" \"leaf.ma\";\n"
               "file -r -ns \"leaf\" -dr 1 -rfn \"leafRN\" \"leaf.ma\";\n"
               "createNode transform -n \"mid\";\n");
    struct Case {
        const char* name;
        const char* scene;
        bool midLoaded;
        bool leafLoaded;
    } const cases[] = {
        // The scene unloads the nested reference the middle file loads.
        {"nested unloaded",
         "file -rdi 1 -ns \"mid\" -rfn \"midRN\" \"mid.ma\";\n"
         "file -rdi 2 -ns \"leaf\" -dr 1 -rfn \"mid:leafRN\" \"leaf.ma\";\n"
         "file -r -ns \"mid\" -dr 1 -rfn \"midRN\" \"mid.ma\";\n",
         true, false},
        {"top unloaded",
         "file -rdi 1 -ns \"mid\" -dr 1 -rfn \"midRN\" \"mid.ma\";\n"
         "file -r -ns \"mid\" -dr 1 -rfn \"midRN\" \"mid.ma\";\n",
         false, false},
        // Without depth lines the load line's own -dr decides.
        {"no depth line, deferred", "file -r -ns \"mid\" -dr 1 -rfn \"midRN\" \"mid.ma\";\n", false,
         false},
        {"no depth line", "file -r -ns \"mid\" -rfn \"midRN\" \"mid.ma\";\n", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write("scene.ma", c.scene);
        const ReadResult result = read("scene.ma");
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_EQ(exists("mid:mid"), c.midLoaded);
        EXPECT_EQ(exists("mid:leaf:leaf"), c.leafLoaded);
        size_t infos = 0;
        for (const mayaascii::Diagnostic& d : result.warnings) {
            EXPECT_TRUE(d.info) << d.text;
            infos += d.info ? 1 : 0;
        }
        EXPECT_EQ(infos, (c.midLoaded ? 0u : 1u) + (c.midLoaded && !c.leafLoaded ? 1u : 0u));
    }
}

TEST_F(ReferenceFolder, AReferenceEndingEarlyKeepsWhatItReadAndTheSceneGoesOn) {
    writeScene("broken.ma", "createNode transform -n \"kept\";\ncreateNode transform -n \"cut");
    write("scene.ma",
          "file -r -ns \"b\" -rfn \"bRN\" \"broken.ma\";\ncreateNode transform -n \"own\";\n");
    const ReadResult result = read("scene.ma");
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_TRUE(exists("own"));
    EXPECT_TRUE(exists("b:kept"));
    ASSERT_EQ(result.files.size(), 2u);
    EXPECT_TRUE(result.files[1].loaded);
    EXPECT_THAT(result.files[1].reason, HasSubstr("broken.ma:3:"));
    EXPECT_THAT(warningTexts(result),
                Contains(HasSubstr("the rest of this referenced file is not read")));
}

TEST_F(ReferenceFolder, KeysOfAReferenceInAnotherTimeUnitStayAtTheirSeconds) {
    // 30 ntsc frames are one second: frame 24 of a film shot.
    writeScene("asset.ma",
               "currentUnit -l meter -t ntsc;\n"
               "createNode transform -n \"a\";\n"
               "createNode animCurveTL -n \"a_tx\";\n"
               "\tsetAttr -s 2 \".ktv[0:1]\" 0 0 30 10;\n"
               "createNode animCurveUL -n \"a_ty\";\n"
               "\tsetAttr -s 2 \".ktv[0:1]\" 0 0 30 10;\n"
               "connectAttr \"a_tx.o\" \"a.tx\";\n");
    write("scene.ma", "currentUnit -t film;\nfile -r -ns \"x\" -rfn \"xRN\" \"asset.ma\";\n");
    const ReadResult result = read("scene.ma");
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(MTime::uiUnit(), MTime::kFilm);
    EXPECT_DOUBLE_EQ(mayastub::getAttr("x:a_tx.ktv[1].kt").asDouble(), 24.0);
    // A driven curve's first numbers are its driver's values, not times.
    EXPECT_DOUBLE_EQ(mayastub::getAttr("x:a_ty.ktv[1].kt").asDouble(), 30.0);
    EXPECT_DOUBLE_EQ(mayastub::getAttr("x:a_tx.ktv[1].kv").asDouble(), 1000.0);
}

// One budget spans the whole shot: a leaf referenced again and again through a fan of middle
// files reaches it, and the error names every file being read when it did.
TEST_F(ReferenceFolder, AShotsLimitsSpanAllItsReferencesAndNameTheChain) {
    std::string leaf;
    for (int i = 0; i < 10; ++i) {
        leaf += "createNode transform -n \"n" + std::to_string(i) + "\";\n";
    }
    writeScene("leaf.ma", leaf);
    std::string mid, shot;
    for (int i = 0; i < 4; ++i) {
        mid += "file -r -ns \"l" + std::to_string(i) + "\" -rfn \"l" + std::to_string(i) +
               "RN\" \"leaf.ma\";\n";
        shot += "file -r -ns \"m" + std::to_string(i) + "\" -rfn \"m" + std::to_string(i) +
                "RN\" \"mid.ma\";\n";
    }
    writeScene("mid.ma", mid);
    writeScene("scene.ma", shot);
    const struct {
        const char* limit;
        mayaascii::ReadLimits limits;
        const char* says;
    } rows[] = {
        {"nodes made", {uint64_t(8) << 30, 100, uint64_t(2) << 30}, "more than 100 nodes"},
        {"bytes read", {3000, 5000000, uint64_t(2) << 30}, "more than 3000 bytes read"},
        {"memory", {uint64_t(8) << 30, 5000000, 20000}, "more than 20000 bytes of memory to hold"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.limit);
        mayaascii::ReadOptions options;
        options.limits = row.limits;
        mayastub::resetScene();
        const ReadResult result = mayaascii::readMayaAsciiFile(path("scene.ma"), options);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.limitReached, row.limit);
        EXPECT_THAT(result.error, HasSubstr(row.says));
        EXPECT_THAT(result.error, HasSubstr("(files being read: " + path("scene.ma") + " -> " +
                                            path("mid.ma") + " -> " + path("leaf.ma") + ")"));
        EXPECT_THAT(warningTexts(result), Not(Contains(HasSubstr("the rest of this"))));
    }
    // Within them the same shot reads whole: 16 loads of the leaf.
    mayastub::resetScene();
    const ReadResult whole = mayaascii::readMayaAsciiFile(path("scene.ma"));
    ASSERT_TRUE(whole.ok) << whole.error;
    EXPECT_EQ(whole.files.size(), 1u + 4u + 16u);
    EXPECT_TRUE(exists("m3:l3:n9"));
}

// What a reference names must be a Maya scene and a path of sane length; its namespace too.
TEST_F(ReferenceFolder, ReferencesThatAreNoSceneOrTooLongAreRefusedWithOneShortMessage) {
    write("secret.txt", "PASSWORD=hunter2\ncreateNode transform -n \"planted\";\n");
    // A gzip header, then bytes that would read as a statement if the file were taken as text.
    write("packed.ma", std::string("\x1f\x8b\x08\0", 4) + "createNode transform -n \"planted\";\n");
    writeScene("asset.ma", "createNode transform -n \"a\";\n");
#ifdef _WIN32
    _putenv_s("MVK_TEST_LONG_PART", std::string(1000, 'p').c_str());
#else
    setenv("MVK_TEST_LONG_PART", std::string(1000, 'p').c_str(), 1);
#endif
    const std::string longName(kMaxNamespaceBytes + 1, 'n');
    const std::string halfName(kMaxNamespaceBytes / 2, 'h');
    writeScene("outer.ma", "file -r -ns \"" + halfName + "\" -rfn \"innerRN\" \"asset.ma\";\n");
    const struct {
        const char* what;
        std::string reference;  // the file statement's flags and path
        const char* reason;
        const char* says;
    } rows[] = {
        {"not a scene", "-ns \"s\" \"secret.txt\"", "not a Maya scene", "is not a Maya scene"},
        {"compressed", "-ns \"z\" \"packed.ma\"", "gzip-compressed",
         "is gzip-compressed, not a Maya scene; decompress it first"},
        {"expanded past the bound",
         "-ns \"e\" \"$MVK_TEST_LONG_PART/$MVK_TEST_LONG_PART/$MVK_TEST_LONG_PART/"
         "$MVK_TEST_LONG_PART/$MVK_TEST_LONG_PART.ma\"",
         "not found", "longer than 4096 bytes once mapped and expanded"},
        {"written long", "-ns \"w\" \"" + std::string(3000, 'w') + ".ma\"", "not found",
         "(tried '"},
        {"a namespace too long", "-ns \"" + longName + "\" \"asset.ma\"", "namespace too long",
         "namespace would be longer than 1024 bytes"},
        {"nested namespaces too long", "-ns \"" + halfName + "\" \"outer.ma\"",
         "namespace too long", "namespace would be longer than 1024 bytes"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        writeScene("scene.ma", "file -r " + row.reference + ";\n");
        const ReadResult result = read("scene.ma");
        ASSERT_TRUE(result.ok) << result.error;
        ASSERT_GE(result.files.size(), 2u);
        EXPECT_FALSE(result.files.back().loaded);
        EXPECT_EQ(result.files.back().reason, row.reason);
        ASSERT_EQ(result.warnings.size(), 1u);
        EXPECT_THAT(result.warnings[0].text, HasSubstr(row.says));
        EXPECT_THAT(result.warnings[0].text, Not(HasSubstr("hunter2")));
        EXPECT_LT(result.warnings[0].text.size(), 2000u) << result.warnings[0].text;
        EXPECT_FALSE(exists("s:planted"));
    }
}

TEST_F(ReferenceFolder, AGzipCompressedSceneIsAnErrorThatSaysSo) {
    write("packed.ma", std::string("\x1f\x8b\x08\0", 4) + "createNode transform -n \"a\";\n");
    const ReadResult result = read("packed.ma");
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, path("packed.ma") +
                                ": the file is gzip-compressed, not a Maya ASCII scene; "
                                "decompress it first (gunzip)");
    EXPECT_TRUE(result.warnings.empty());
    // Still the scene's record, first, not read.
    ASSERT_EQ(result.files.size(), 1u);
    EXPECT_EQ(result.files[0].path, path("packed.ma"));
    EXPECT_FALSE(result.files[0].loaded);
    EXPECT_EQ(result.files[0].reason, result.error);
}

TEST_F(ReferenceFolder, EditsNeverRunMoreThanTheStatementTheyStandFor) {
    writeScene("asset.ma", "createNode transform -n \"a\";\n");
    write("scene.ma",
          "file -r -ns \"x\" -rfn \"xRN\" \"asset.ma\";\n"
          "createNode reference -n \"xRN\";\n"
          "\tsetAttr \".ed\" -type \"dataReferenceEdits\" \"xRN\" \"xRN\" 3\n"
          "\t\t2 \"x:a\" \"translateX\" \" 1; file -r -ns \\\"y\\\" \\\"asset.ma\\\"\"\n"
          "\t\t0 \"x:a\" \"|b\" \"-r; createNode transform -n \\\"evil\\\"\"\n"
          "\t\t2 \"x:a\" \"translateY\" \" 2 // comment\";\n");
    const ReadResult result = read("scene.ma");
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_FALSE(exists("y:a"));
    EXPECT_FALSE(exists("evil"));
    EXPECT_EQ(result.files.size(), 2u);
    EXPECT_DOUBLE_EQ(mayastub::getAttr("x:a.ty").asDouble(), 2.0);
    EXPECT_THAT(warningTexts(result),
                Contains(HasSubstr("reference edits of xRN: 2 of 3 not applied")));
}

}  // namespace

namespace {

// Edits as a hostile file could store them: any mix of kinds, numbers, names and flags.
TEST(ReferenceEditsApplier, ArbitraryRecordsNeverHangOrCrash) {
    using mayaascii::detail::RawToken;
    using mayaascii::detail::TokenKind;
    const RawToken pool[] = {
        {TokenKind::Number, "0", 0, 1},
        {TokenKind::Number, "1", 1, 1},
        {TokenKind::Number, "2", 2, 1},
        {TokenKind::Number, "3", 3, 1},
        {TokenKind::Number, "4", 4, 1},
        {TokenKind::Number, "5", 5, 1},
        {TokenKind::Number, "6", 6, 1},
        {TokenKind::Number, "7", 7, 1},
        {TokenKind::Number, "8", 8, 1},
        {TokenKind::Number, "99", 99, 1},
        {TokenKind::Number, "-1e300", -1e300, 1},
        {TokenKind::String, "n", 0, 1},
        {TokenKind::String, "n.tx", 0, 1},
        {TokenKind::String, "xRN", 0, 1},
        {TokenKind::String, "xRN.phl[1]", 0, 1},
        {TokenKind::String, " 1", 0, 1},
        {TokenKind::String, " -type \"double3\" 1 2 3", 0, 1},
        {TokenKind::String, "-s -r", 0, 1},
        {TokenKind::String, "; bad", 0, 1},
        {TokenKind::String, "", 0, 1},
        {TokenKind::Word, "|n", 0, 1},
        {TokenKind::String, " -at \"double\"", 0, 1},
    };
    uint32_t seed = 12345;
    auto next = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int round = 0; round < 3000; ++round) {
        mayastub::resetScene();
        mayastub::createNode("transform", "n");
        mayastub::createNode("reference", "xRN");
        std::vector<RawToken> tokens;
        const size_t count = next() % 64;
        for (size_t i = 0; i < count; ++i) {
            tokens.push_back(pool[next() % std::size(pool)]);
        }
        mayaascii::ReadOptions options;
        mayaascii::detail::ReferenceSession session(options);
        mayaascii::detail::FileScope scope(session, "scene.ma");
        mayaascii::detail::ScopeNotes notes;
        mayaascii::detail::applyReferenceEdits(tokens, 1, "xRN", scope, notes);
        EXPECT_LE(notes.own.size(), 1u);
    }
}

}  // namespace

namespace {

// Whoever catches an exception that ended a read (out of memory, say) can still say where it was.
TEST(ReadingMark, NamesTheFilesBeingReadWhileAReadLastsAndAfterAnExceptionEndedIt) {
    const std::vector<std::string> chain = {"shot.ma", "set.ma"};
    const std::string before = mayaascii::fileBeingRead();
    {
        const mayaascii::detail::ReadingMark mark(chain);
        EXPECT_EQ(mayaascii::fileBeingRead(), "shot.ma -> set.ma");
    }
    EXPECT_EQ(mayaascii::fileBeingRead(), before);
    try {
        const mayaascii::detail::ReadingMark mark(chain);
        throw std::bad_alloc();
    } catch (const std::bad_alloc&) {
        EXPECT_EQ(mayaascii::fileBeingRead(), "shot.ma -> set.ma");
    }
}

}  // namespace
