// Every real scene of the shared scene folder: each reads to its end, with the number and kinds
// of reader messages pinned per file, so that a change in what the reader understands shows.
// MVK_PRINT_CORPUS_TABLE=1 prints the table as the reader now sees it, for CorpusMessages.inc:
//     MVK_PRINT_CORPUS_TABLE=1 build/bin/readersAsciiCorpusTest | grep '^    ' >
//     tests/maya/readers/ascii/CorpusMessages.inc

#include <mayaascii/MayaAsciiReader.h>

#include <maya/MString.h>
#include <mayastub/Scene.h>

#include <gtest/gtest.h>

#include "SharedScenes.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct SceneCase {
    const char* file;  // under the scene folder
    std::map<std::string, int> kinds;
};

// clang-format off
const SceneCase kScenes[] = {
#include "CorpusMessages.inc"
};
// clang-format on

const fs::path kFolder = corpustest::sharedScenesFolder();

// The message without its file and line, names in quotes masked: what kind of message it is.
std::string kindOf(const mayaascii::Diagnostic& d) {
    std::string text = d.text;
    const std::string marker = ":" + std::to_string(d.line) + ": ";
    const size_t at = d.line > 0 ? text.find(marker) : text.rfind(": ");
    if (at != std::string::npos) {
        text = text.substr(at + (d.line > 0 ? marker.size() : 2));
    }
    std::string unquoted;
    bool quoted = false;
    for (char c : text) {
        if (c == '\'') {
            unquoted += quoted ? "*'" : "'";
            quoted = !quoted;
        } else if (!quoted) {
            unquoted += c;
        }
    }
    // Plugs and paths too: "connectAttr a.b c.d: ..." -> "connectAttr * *: ...".
    std::string out;
    size_t begin = 0;
    while (begin <= unquoted.size()) {
        size_t end = unquoted.find(' ', begin);
        if (end == std::string::npos) {
            end = unquoted.size();
        }
        std::string word = unquoted.substr(begin, end - begin);
        if (word.find_first_of(".|[") != std::string::npos &&
            word.find('\'') == std::string::npos) {
            word = word.back() == ':' ? "*:" : "*";
        }
        out += (begin > 0 ? " " : "") + word;
        begin = end + 1;
    }
    return out;
}

std::vector<std::string> scenesOnDisk() {
    std::vector<std::string> out;
    for (const char* sub : {"", "corpus"}) {
        const fs::path dir = *sub ? kFolder / sub : kFolder;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(dir, ec)) {
            if (entry.is_regular_file() && entry.path().extension() == ".ma") {
                out.push_back((*sub ? std::string(sub) + "/" : std::string()) +
                              entry.path().filename().u8string());
            }
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out + "\"";
}

TEST(Corpus, EverySceneReadsWithItsMessagesPinned) {
    if (!fs::is_directory(kFolder / "corpus")) {
        GTEST_SKIP() << "no shared scenes at " << kFolder.u8string();
    }
    const bool print = std::getenv("MVK_PRINT_CORPUS_TABLE") != nullptr;
    std::map<std::string, const SceneCase*> pinned;
    for (const SceneCase& c : kScenes) {
        pinned[c.file] = &c;
    }
    const std::vector<std::string> files = scenesOnDisk();
    EXPECT_GE(files.size(), 50u);
    for (const std::string& file : files) {
        mayastub::resetScene();
        const mayaascii::ReadResult result =
            mayaascii::readMayaAsciiFile((kFolder / fs::u8path(file)).u8string());
        EXPECT_TRUE(result.ok) << file << ": " << result.error;
        std::map<std::string, int> kinds;
        for (const mayaascii::Diagnostic& d : result.warnings) {
            ++kinds[kindOf(d)];
        }
        if (print) {
            std::cout << "    {" << quoted(file) << ",\n     {";
            const char* separator = "";
            for (const auto& [kind, count] : kinds) {
                std::cout << separator << "{" << quoted(kind) << ", " << count << "}";
                separator = ",\n      ";
            }
            std::cout << "}},\n";
        }
        const auto it = pinned.find(file);
        if (it == pinned.end()) {
            ADD_FAILURE() << file << " is not in the table";
            continue;
        }
        EXPECT_EQ(kinds, it->second->kinds) << file;
        pinned.erase(it);
    }
    for (const auto& entry : pinned) {
        ADD_FAILURE() << entry.first << " is in the table but not in " << kFolder.u8string();
    }
}

// Beside the generated table, a few messages written out by hand from what the file holds: the
// node the rig's last connections name is created nowhere in it (lines 3913 and 3915), and its
// reference (lines 7 and 8) points at an absolute path of another machine.
TEST(Corpus, RhinoRigMessagesReadAsTheFileGivesThem) {
    const std::string file = "corpus/Autodesk__maya-usd__test_testSamples_rhino_rig_anim_001.ma";
    if (!fs::is_regular_file(kFolder / fs::u8path(file))) {
        GTEST_SKIP() << "no shared scenes at " << kFolder.u8string();
    }
    mayastub::resetScene();
    const mayaascii::ReadResult result =
        mayaascii::readMayaAsciiFile((kFolder / fs::u8path(file)).u8string());
    ASSERT_TRUE(result.ok) << result.error;
    std::vector<std::pair<int, std::string>> seen;
    for (const mayaascii::Diagnostic& d : result.warnings) {
        const size_t at = d.text.find(": ");
        seen.emplace_back(d.line, at == std::string::npos ? d.text : d.text.substr(at + 2));
    }
    const std::string reference = "/scenes/rhino_model_textured/waking_animation/rhino_rig_001.ma";
    const std::vector<std::pair<int, std::string>> expected = {
        {3913,
         "connectAttr rhino_rig_029RN.phl[37] MayaNodeEditorSavedTabsInfo.tgi[0].ni[1].dn: no "
         "node named 'MayaNodeEditorSavedTabsInfo'"},
        {3915,
         "connectAttr rhino_rig_029RN.phl[38] MayaNodeEditorSavedTabsInfo.tgi[0].ni[0].dn: no "
         "node named 'MayaNodeEditorSavedTabsInfo'"},
    };
    for (const auto& message : expected) {
        EXPECT_NE(std::find(seen.begin(), seen.end(), message), seen.end()) << message.second;
    }
    bool missing = false;
    for (const auto& [line, text] : seen) {
        missing = missing || (line == 7 && text.rfind("referenced file '" + reference +
                                                          "' not found (tried '" + reference,
                                                      0) == 0);
    }
    EXPECT_TRUE(missing) << "no message for the reference of line 7";
}

mayastub::Value valueOf(const std::string& nodeDotPlug) {
    MStatus status;
    mayastub::Value value = mayastub::getAttr(nodeDotPlug, &status);
    EXPECT_TRUE(status) << nodeDotPlug;
    return value;
}

// Attributes that addAttr -is and -bt once lost, with the values the files then set on them.
TEST(Corpus, AttributesWithInternalSetAndBinaryTagArrive) {
    if (!fs::is_directory(kFolder / "corpus")) {
        GTEST_SKIP() << "no shared scenes at " << kFolder.u8string();
    }
    const fs::path corpus = kFolder / "corpus";
    mayastub::resetScene();
    ASSERT_TRUE(mayaascii::readMayaAsciiFile(
                    (corpus / "BabylonJS__Exporters__Maya_Samples_sourceModels_CartoonHouses_"
                              "CartoonHouses.ma")
                        .u8string())
                    .ok);
    EXPECT_EQ(valueOf("Object009.UDP3DSMAX").asString(), "MapChannel:1 = UVChannel_1&cr;&lf;");
    EXPECT_EQ(valueOf("Object009.MaxHandle").asInt(), 37);

    mayastub::resetScene();
    ASSERT_TRUE(mayaascii::readMayaAsciiFile(
                    (corpus / "adamcobabe__mrv__test_fixtures_ma_shadertest.ma").u8string())
                    .ok);
    EXPECT_DOUBLE_EQ(valueOf("sine1.amplitude").asDouble(), 0.8);
    EXPECT_DOUBLE_EQ(valueOf("sine1.wav").asDouble(), 0.29999999999999982);
    EXPECT_DOUBLE_EQ(valueOf("sine1.highBound").asDouble(), 1.0);

    mayastub::resetScene();
    ASSERT_TRUE(mayaascii::readMayaAsciiFile(
                    (corpus / "ImageEngine__cortex__test_IECoreMaya_scenes_nestedClassReference.ma")
                        .u8string())
                    .ok);
    const MObject holder = mayastub::findNode("classHolderShape");
    for (const char* name :
         {"parm_class", "parm_class__className", "parm_class__classVersion", "parm_classVector"}) {
        EXPECT_TRUE(mayastub::hasAttribute(holder, name)) << name;
    }
}

}  // namespace
