// The referencing scenes of the shared corpus, their referenced files copied under the names
// the scenes wrote (the corpus holds them under flattened names).

#include <mayaascii/MayaAsciiReader.h>

#include <maya/MStatus.h>
#include <mayastub/Scene.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::HasSubstr;

namespace {

const fs::path kCorpus = fs::u8path(MVK_SHARED_SCENES_DIR) / "corpus";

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

}  // namespace
