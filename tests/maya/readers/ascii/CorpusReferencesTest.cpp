// The referencing scenes of the shared corpus, their referenced files copied under the names
// the scenes wrote (the corpus holds them under flattened names).

#include <mayaascii/MayaAsciiReader.h>

#include <maya/MPlug.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <mayastub/PlugBuilder.h>
#include <mayastub/Scene.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "SharedScenes.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::HasSubstr;

namespace {

const fs::path kCorpus = corpustest::sharedScenesFolder() / "corpus";

// A folder of its own, holding corpus files under the names given, removed afterwards.
class CorpusFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!fs::is_directory(kCorpus)) {
            GTEST_SKIP() << "no shared scenes at " << kCorpus.u8string();
        }
        folder_ = fs::temp_directory_path() /
                  ("mvk_refs_" +
                   std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "ma");
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    void copy(const std::string& corpusName, const std::string& as) {
        fs::copy_file(kCorpus / corpusName, folder_ / fs::u8path(as));
    }
    mayaascii::ReadResult read(const std::string& scene, mayaascii::ReadOptions options = {}) {
        mayastub::resetScene();
        mayastub::addDefaultNodes();
        return mayaascii::readMayaAsciiFile((folder_ / fs::u8path(scene)).u8string(), options);
    }

    fs::path folder_;
};

bool exists(const std::string& name) {
    MStatus status;
    mayastub::findNode(name, &status);
    return bool(status);
}

std::vector<std::string> texts(const mayaascii::ReadResult& result) {
    std::vector<std::string> out;
    for (const mayaascii::Diagnostic& d : result.warnings) {
        out.push_back(d.text);
    }
    return out;
}

TEST_F(CorpusFolder, MrvSceneReadsBothReferencesThroughAMappedVariable) {
    copy("adamcobabe__mrv__test_fixtures_ma_ref4m2r.ma", "ma/ref4m2r.ma");
    copy("adamcobabe__mrv__test_fixtures_ma_ref10m.ma", "ma/ref10m.ma");
    copy("adamcobabe__mrv__test_fixtures_ma_ref8m.ma", "ma/ref8m.ma");
    mayaascii::ReadOptions options;
    options.resolver.mappings.push_back({"$MAYAFILEBASE", folder_.u8string()});
    const mayaascii::ReadResult result = read("ma/ref4m2r.ma", options);
    ASSERT_TRUE(result.ok) << result.error;
    ASSERT_EQ(result.files.size(), 3u);
    EXPECT_EQ(result.files[1].namespaceName, "ref10m");
    EXPECT_EQ(result.files[2].namespaceName, "ref8m");
    EXPECT_TRUE(result.files[1].loaded && result.files[2].loaded);
    EXPECT_TRUE(exists("ref10m:pCubeShape3"));
    EXPECT_TRUE(exists("ref8m:pSphereShape2"));
    EXPECT_FALSE(exists("ref10m:persp"));
    EXPECT_TRUE(result.warnings.empty()) << ::testing::PrintToString(texts(result));
}

TEST_F(CorpusFolder, MrvNestedReferencesMissingOnDiskAreOneWarningEach) {
    copy("adamcobabe__mrv__test_fixtures_ma_subrefbase.ma", "ma/subrefbase.ma");
    const mayaascii::ReadResult result = read("ma/subrefbase.ma");
    ASSERT_TRUE(result.ok) << result.error;
    ASSERT_EQ(result.files.size(), 5u);
    for (size_t i = 1; i < result.files.size(); ++i) {
        EXPECT_EQ(result.files[i].reason, "not found");
    }
    EXPECT_EQ(result.warnings.size(), 4u) << ::testing::PrintToString(texts(result));
    EXPECT_THAT(texts(result),
                Contains(HasSubstr("'$MAYAFILEBASE/ma/subsubrefbase.ma' not found")));
    EXPECT_TRUE(exists("pSphere1"));
}

TEST_F(CorpusFolder, CortexEditsAddAttributesBeforeSettingThem) {
    copy("ImageEngine__cortex__test_IECoreMaya_scenes_nestedClassReferenceMasterScene.ma",
         "master.ma");
    copy("ImageEngine__cortex__test_IECoreMaya_scenes_nestedClassReference.ma",
         "nestedClassReference.ma");
    // Written as an absolute path on another machine: found by its name beside the scene.
    const mayaascii::ReadResult result = read("master.ma");
    ASSERT_TRUE(result.ok) << result.error;
    ASSERT_EQ(result.files.size(), 2u);
    EXPECT_TRUE(result.files[1].loaded);
    EXPECT_EQ(result.files[1].resolved, (folder_ / "nestedClassReference.ma").generic_u8string());
    const std::string shape =
        "|nestedClassReference:classHolder|nestedClassReference:classHolderShape";
    EXPECT_FLOAT_EQ(float(mayastub::getAttr(shape + ".parm_class_value").asDouble()), -1.0f);
    EXPECT_EQ(mayastub::getAttr(shape + ".parm_class__className").asString(),
              "classHolderComponent");
    mayastub::AttrInfo info;
    MObject node = mayastub::findNode(shape);
    ASSERT_TRUE(mayastub::attributeInfo(node, "parm_class_value", info));
    EXPECT_EQ(info.type, mayastub::AttrType::kFloat);
    EXPECT_THAT(texts(result), ::testing::Not(Contains(HasSubstr("reference edits of"))));
}

TEST_F(CorpusFolder, AnimatedShotWithoutItsRigStillReads) {
    copy("Autodesk__maya-usd__test_testSamples_rhino_rig_anim_001.ma", "anim.ma");
    const mayaascii::ReadResult result = read("anim.ma");
    ASSERT_TRUE(result.ok) << result.error;
    ASSERT_EQ(result.files.size(), 2u);
    EXPECT_EQ(result.files[1].path,
              "/scenes/rhino_model_textured/waking_animation/rhino_rig_001.ma");
    EXPECT_EQ(result.files[1].namespaceName, "rhino_rig_030");
    EXPECT_EQ(result.files[1].reason, "not found");
    // The curves the shot keeps for the rig are read; the edits wait for a rig that is not there.
    EXPECT_TRUE(exists("lf_ft_scapular_002_cnt_translateX"));
    EXPECT_THAT(texts(result), ::testing::Not(Contains(HasSubstr("reference edits of"))));
}

// A stand-in for the rig the animated shot references: every node and plug its edits name,
// under the rig's own names (the shot's namespace taken off), with the connections the shot's
// disconnect edits break.
std::string rigFor(const std::string& shot) {
    std::ifstream in(shot, std::ios::binary);
    std::stringstream whole;
    whole << in.rdbuf();
    const std::string text = whole.str();
    const std::string ns = "rhino_rig_030:";
    std::set<std::string> paths;
    std::map<std::string, std::set<std::string>> plugs;  // node path -> attributes
    std::set<std::string> others;
    const std::regex quoted("\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), quoted);
         it != std::sregex_iterator(); ++it) {
        std::string name = (*it)[1];
        if (name.find(ns) == std::string::npos) {
            continue;
        }
        for (size_t at; (at = name.find(ns)) != std::string::npos;) {
            name.erase(at, ns.size());
        }
        const size_t dot = name.find('.');
        const std::string node = name.substr(0, dot);
        if (node[0] == '|') {
            paths.insert(node);
        } else {
            others.insert(node);
        }
        if (dot != std::string::npos) {
            plugs[node].insert(name.substr(dot + 1));
        }
    }
    static const std::set<std::string> kBuiltIn = {
        "translate", "translateX", "translateY", "translateZ",   "rotate",
        "rotateX",   "rotateY",    "rotateZ",    "scale",        "scaleX",
        "scaleY",    "scaleZ",     "visibility", "instObjGroups"};
    std::ostringstream rig;
    rig << "//Maya ASCII 2020 scene\n";
    std::set<std::string> made;
    for (const std::string& path : paths) {
        std::string parent;
        for (size_t start = 1; start <= path.size();) {
            const size_t bar = std::min(path.find('|', start), path.size());
            const std::string full = path.substr(0, bar);
            const std::string leaf = path.substr(start, bar - start);
            if (made.insert(full).second) {
                const bool shape =
                    leaf.size() > 5 && leaf.compare(leaf.size() - 5, 5, "Shape") == 0;
                rig << "createNode " << (shape ? "mesh" : "transform") << " -n \"" << leaf << "\""
                    << (parent.empty() ? "" : " -p \"" + parent + "\"") << ";\n";
            }
            parent = full;
            start = bar + 1;
        }
    }
    for (const std::string& node : others) {
        rig << "createNode "
            << (node.find("SG") != std::string::npos ? "shadingEngine" : "displayLayer") << " -n \""
            << node << "\";\n";
    }
    for (const auto& [node, attributes] : plugs) {
        for (const std::string& attribute : attributes) {
            const std::string top = attribute.substr(0, attribute.find_first_of(".["));
            if (kBuiltIn.count(top) == 0 && node.find("SG") == std::string::npos) {
                rig << "addAttr -ln \"" << top << "\" -at double \"" << node << "\";\n";
            }
        }
    }
    const std::regex disconnect("\n\\s*3 \"([^\"]*)\"\\s+\"([^\"]*)\"\\s+\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), disconnect);
         it != std::sregex_iterator(); ++it) {
        std::string ends[2] = {(*it)[1], (*it)[2]};
        for (std::string& end : ends) {
            for (size_t at; (at = end.find(ns)) != std::string::npos;) {
                end.erase(at, ns.size());
            }
        }
        rig << "connectAttr \"" << ends[0] << "\" \"" << ends[1] << "\" " << (*it)[3] << ";\n";
    }
    return rig.str();
}

TEST_F(CorpusFolder, AnimatedShotDrivesItsRigThroughPlaceholders) {
    copy("Autodesk__maya-usd__test_testSamples_rhino_rig_anim_001.ma", "anim.ma");
    std::ofstream(folder_ / "rhino_rig_001.ma", std::ios::binary)
        << rigFor((folder_ / "anim.ma").u8string());
    const mayaascii::ReadResult result = read("anim.ma");
    ASSERT_TRUE(result.ok) << result.error;
    ASSERT_EQ(result.files.size(), 2u);
    EXPECT_TRUE(result.files[1].loaded) << result.files[1].reason;
    EXPECT_THAT(texts(result), ::testing::Not(Contains(HasSubstr("reference edits of"))))
        << ::testing::PrintToString(texts(result));
    std::vector<std::string> links;
    for (const mayastub::Connection& c : mayastub::connections()) {
        links.push_back(std::string(c.source.name().asChar()) + " -> " +
                        c.destination.name().asChar());
    }
    // A curve of the shot drives the control it was keyed on, no longer a placeholder.
    EXPECT_THAT(links, Contains("cn_neck_jnt_001_cnt_rotateX.output -> "
                                "rhino_rig_030:cn_neck_jnt_001_cnt.rotateX"));
    EXPECT_THAT(links, ::testing::Not(Contains(HasSubstr("rhino_rig_029RN.placeHolderList"))));
    // The two layers the shot linked through placeholders are linked directly.
    EXPECT_THAT(links, Contains(HasSubstr("rhino_rig_030:control_layer.drawInfo -> ")));
}

}  // namespace
