// What README promises a user, each checked against a fact worked out here rather than by the
// tool's own code: exit 3 for a report that cannot be written, the size limits at their edge,
// the hashed suffix of long block names, the reference limits, the format told by first bytes,
// the scene listing, raw bytes in blocks, and the reading messages of a frame sequence.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "ToolRunner.h"

namespace {

namespace fs = std::filesystem;
using hosttest::runTool;
using hosttest::ToolRun;
using Json = nlohmann::ordered_json;

Json parse(const ToolRun& run) {
    Json json = Json::parse(run.out, nullptr, false);
    EXPECT_FALSE(json.is_discarded()) << run.out.substr(0, 400);
    return json;
}

bool logHas(const Json& report, const std::string& part) {
    for (const Json& record : report["log"]) {
        if (record["text"].get<std::string>().find(part) != std::string::npos) {
            return true;
        }
    }
    return false;
}

std::string write(const std::string& folder, const std::string& name, const std::string& text) {
    const std::string path = folder + "/" + name;
    hosttest::writeFile(path, text);
    return path;
}

const char* const kHeader = "//Maya ASCII 2024 scene\nrequires maya \"2024\";\n";

std::string proxyScene(const std::string& extra) {
    return std::string(kHeader) +
           "createNode transform -n \"crowd\";\n"
           "createNode CrowdRenderProxy -n \"crowdShape\" -p \"crowd\";\n" +
           extra;
}

// The written size of a file made sparse, so that a limit can be passed without the disk.
// Under wine on a loaded machine a file just written is now and then still held when it is
// resized; the resize is tried again, and a last failure says why.
::testing::AssertionResult sparseFile(const std::string& path, uint64_t size) {
    std::error_code ec;
    for (int attempt = 0; attempt < 5; ++attempt) {
        hosttest::writeFile(path, "");
        fs::resize_file(fs::u8path(path), size, ec);
        if (!ec) {
            return ::testing::AssertionSuccess();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return ::testing::AssertionFailure() << "cannot make " << path << ": " << ec.message();
}

// 64-bit FNV-1a, written out here from its definition.
uint64_t fnv1a64(const std::string& bytes) {
    uint64_t hash = 0xcbf29ce484222325ull;
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= 0x100000001b3ull;
    }
    return hash;
}

#ifdef __linux__
// Runs the tool with stdout on /dev/full, where every write fails with ENOSPC.
ToolRun runIntoFullDevice(const std::vector<std::string>& args) {
    const std::string folder = hosttest::freshFolder("full");
    const std::string errFile = folder + "/err.txt";
    std::string command = "'" + hosttest::toolPath() + "'";
    for (const std::string& a : args) {
        command += " '" + a + "'";
    }
    command += " >/dev/full 2>'" + errFile + "' </dev/null";
    const int status = std::system(command.c_str());
    ToolRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.err = hosttest::readFile(errFile);
    return run;
}
#endif

TEST(ReadmePromises, AReportThatCannotBeWrittenIsExit3WithTheSystemsReason) {
#ifndef __linux__
    GTEST_SKIP() << "needs /dev/full";
#else
    const std::string folder = hosttest::freshFolder("full_inputs");
    ToolRun blocks = runTool({"translate", "--blocks", folder + "/blocks"});
    ASSERT_EQ(blocks.exitCode, 0) << blocks.err;
    const std::string block = folder + "/blocks/1__crowdPlaza_crowdPlazaShape.block";
    const std::string example = hosttest::binFolder() + "/examples/crowdExample.ma";
    const std::vector<std::vector<std::string> > rows = {
        {"translate"},
        {"translate", "--json"},
        {"translate", "--frames", "1:2", "--json"},
        {"translate", "--frames", "1:2"},
        {"scene", example},
        {"scene", example, "--json"},
        {"inspect", block},
        {"inspect", block, "--json"},
    };
    const std::string reason = std::generic_category().message(ENOSPC);
    for (const std::vector<std::string>& args : rows) {
        std::string name;
        for (const std::string& a : args) {
            name += a + " ";
        }
        SCOPED_TRACE(name);
        const ToolRun run = runIntoFullDevice(args);
        EXPECT_EQ(run.exitCode, 3) << run.err;
        EXPECT_NE(run.err.find("cannot write the report to standard output: " + reason),
                  std::string::npos)
            << run.err;
    }
#endif
}

TEST(ReadmePromises, CharacterAndBlockFilesAreReadUpToTheirLimitAndRefusedOneByteOver) {
    const std::string folder = hosttest::freshFolder("limits");
    const uint64_t characterLimit = uint64_t(64) << 20;
    const uint64_t blockLimit = uint64_t(1) << 30;
    struct Row {
        const char* what;
        uint64_t size;
        const char* says;
    };
    const Row characters[] = {
        // At the limit the file is read: zeros are not JSON.
        {"character file at 64 MiB", characterLimit, "malformed JSON"},
        {"character file one byte over", characterLimit + 1,
         "it is 67108865 bytes, more than the 64 MiB limit"},
    };
    for (const Row& row : characters) {
        SCOPED_TRACE(row.what);
        ASSERT_TRUE(sparseFile(folder + "/soldier.json", row.size));
        const std::string scene = write(
            folder, "scene.ma",
            proxyScene("\taddAttr -ci true -sn \"chf\" -ln \"characterFiles\" -dt \"string\";\n"
                       "\tsetAttr \".chf\" -type \"string\" \"soldier.json\";\n"));
        const ToolRun run = runTool({"translate", scene, "--json"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const Json report = parse(run);
        EXPECT_TRUE(logHas(report, "Cannot load character file \"")) << run.out;
        EXPECT_TRUE(logHas(report, row.says)) << run.out;
    }
    ASSERT_TRUE(sparseFile(folder + "/big.block", blockLimit + 1));
    const ToolRun over = runTool({"inspect", folder + "/big.block"});
    EXPECT_EQ(over.exitCode, 1);
    EXPECT_NE(over.err.find("it is 1073741825 bytes, more than the 1 GiB limit"), std::string::npos)
        << over.err;
    EXPECT_TRUE(over.out.empty());
}

TEST(ReadmePromises, LongBlockNamesEndInTheFnv1aHashOfTheFullDagPath) {
    const std::string folder = hosttest::freshFolder("fnv");
    const std::string group(240, 'g');
    const std::string scene =
        write(folder, "scene.ma",
              std::string(kHeader) + "createNode transform -n \"" + group + "\";\n" +
                  "createNode CrowdRenderProxy -n \"proxy\" -p \"" + group + "\";\n");
    ToolRun run = runTool({"translate", scene, "--json", "--blocks", folder + "/blocks"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string path = "|" + group + "|proxy";
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(fnv1a64(path)));
    std::string cleaned = "0_" + path;
    for (char& c : cleaned) {
        c = c == '|' ? '_' : c;
    }
    const std::string expected = cleaned.substr(0, 177) + "-" + hex + ".block";
    ASSERT_EQ(expected.size(), 200u);
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(fs::u8path(folder + "/blocks"))) {
        names.insert(entry.path().filename().u8string());
    }
    EXPECT_EQ(names, std::set<std::string>{expected});
}

TEST(ReadmePromises, ReferencesPastTheDepthAndCountLimitsAreNotReadAndTheRestTranslates) {
    const std::string folder = hosttest::freshFolder("reference_limits");
    // A chain of 34 files: the scene and 33 nested references, each one level deeper.
    const int files = 34;
    for (int i = 0; i < files; ++i) {
        std::string text = kHeader;
        text += "createNode transform -n \"level" + std::to_string(i) + "\";\n";
        if (i + 1 < files) {
            text += "file -r -ns \"n\" -rfn \"nRN\" -typ \"mayaAscii\" \"level" +
                    std::to_string(i + 1) + ".ma\";\n";
        }
        if (i == 0) {
            text += "createNode CrowdRenderProxy -n \"proxy\" -p \"level0\";\n";
        }
        write(folder, "level" + std::to_string(i) + ".ma", text);
    }
    ToolRun deep = runTool({"translate", folder + "/level0.ma", "--json"});
    ASSERT_EQ(deep.exitCode, 0) << deep.err;
    Json report = parse(deep);
    ASSERT_EQ(report["files"].size(), size_t(files));
    for (int i = 0; i < files; ++i) {
        SCOPED_TRACE(i);
        // The scene and 32 levels of references below it are read; the 33rd is not.
        EXPECT_EQ(report["files"][i]["loaded"], i <= 32);
    }
    EXPECT_FALSE(report["files"][33].contains("resolved") &&
                 report["files"][33]["loaded"].get<bool>());
    EXPECT_EQ(report["procedurals"].size(), 1u);

    // 20,001 references in one scene: the last one is not read.
    write(folder, "leaf.ma", std::string(kHeader) + "createNode transform -n \"leaf\";\n");
    std::string many = proxyScene("");
    for (int i = 1; i <= 20001; ++i) {
        const std::string ns = "n" + std::to_string(i);
        many +=
            "file -r -ns \"" + ns + "\" -rfn \"" + ns + "RN\" -typ \"mayaAscii\" \"leaf.ma\";\n";
    }
    ToolRun wide = runTool({"translate", write(folder, "many.ma", many), "--json"});
    ASSERT_EQ(wide.exitCode, 0) << wide.err;
    report = parse(wide);
    ASSERT_EQ(report["files"].size(), 20002u);
    EXPECT_EQ(report["files"][20000]["loaded"], true);
    EXPECT_EQ(report["files"][20001]["loaded"], false);
    EXPECT_EQ(report["files"][20001]["reason"], "too many references");
    EXPECT_EQ(report["procedurals"].size(), 1u);
}

TEST(ReadmePromises, TheFormatIsToldByTheFirstBytesNotByTheName) {
    const std::string folder = hosttest::freshFolder("first_bytes");
    const fs::path data = fs::u8path(MVK_TEST_DATA_DIR) / "binary" / "real";
    const std::string binary = (data / "MayaSceneKit__sphere.mb").u8string();
    const std::string ascii = (data / "MayaSceneKit__sphere.ma").u8string();
    if (!fs::exists(fs::u8path(binary)) || !fs::exists(fs::u8path(ascii))) {
        GTEST_SKIP() << "the sphere scenes are not in tests/data";
    }
    const std::string binaryAsMa = folder + "/binary.ma";
    const std::string asciiAsMb = folder + "/ascii.mb";
    fs::copy_file(fs::u8path(binary), fs::u8path(binaryAsMa));
    fs::copy_file(fs::u8path(ascii), fs::u8path(asciiAsMb));
    struct Row {
        std::string file;
        const char* format;
    };
    for (const Row& row : {Row{binaryAsMa, "mayaBinary"}, Row{asciiAsMb, "mayaAscii"}}) {
        SCOPED_TRACE(row.file);
        ToolRun run = runTool({"scene", row.file, "--json"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const Json listing = parse(run);
        EXPECT_EQ(listing["format"], row.format);
        bool sphere = false;
        for (const Json& node : listing["nodes"]) {
            sphere = sphere || node["type"] == "mesh";
        }
        EXPECT_TRUE(sphere) << "the scene was not read as what it is";
    }
}

TEST(ReadmePromises, SceneListingIsOneNodeALineWithItsAttributesBelow) {
    const std::string folder = hosttest::freshFolder("listing");
    const std::string scene = write(folder, "t.ma",
                                    std::string(kHeader) +
                                        "currentUnit -l centimeter -a degree -t film;\n"
                                        "createNode transform -n \"grp\";\n"
                                        "\tsetAttr \".t\" -type \"double3\" 1 2 3;\n"
                                        "createNode transform -n \"kid\" -p \"grp\";\n"
                                        "\tsetAttr \".v\" no;\n"
                                        "connectAttr \"grp.tx\" \"kid.ty\";\n");
    ToolRun run = runTool({"scene", scene});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The path as given, quoted as the listing quotes texts: a backslash doubled.
    std::string quoted;
    for (char c : scene) {
        quoted += c == '\\' ? std::string("\\\\") : std::string(1, c);
    }
    EXPECT_EQ(run.out.rfind("scene \"" + quoted + "\" (mayaAscii), time unit film, time 1.0\n", 0),
              0u)
        << run.out;
    const std::string tail =
        "grp (transform)\n"
        "  .translate = [1.0,2.0,3.0]\n"
        "kid (transform) under |grp\n"
        "  .visibility = false\n"
        "  .translateY = 1.0\n"
        "1 connections\n"
        "  grp.translateX -> kid.translateY\n";
    ASSERT_GE(run.out.size(), tail.size());
    EXPECT_EQ(run.out.substr(run.out.size() - tail.size()), tail) << run.out;
}

TEST(ReadmePromises, BytesThatAreNotUtf8AreReplacedInJsonAndKeptInBlocks) {
    const std::string folder = hosttest::freshFolder("not_utf8");
    const std::string scene =
        write(folder, "u.ma",
              proxyScene("\taddAttr -ci true -sn \"cn\" -ln \"cacheName\" -dt \"string\";\n"
                         "\tsetAttr \".cn\" -type \"string\" \"ca\xff"
                         "che\";\n"));
    ToolRun run = runTool({"translate", scene, "--json", "--blocks", folder + "/blocks"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(parse(run)["procedurals"][0]["params"]["cacheName"],
              "ca\xef\xbf\xbd"
              "che");
    const std::string block = hosttest::readFile(folder + "/blocks/0__crowd_crowdShape.block");
    EXPECT_NE(block.find("ca\xff"
                         "che"),
              std::string::npos);
    EXPECT_EQ(block.find("\xef\xbf\xbd"), std::string::npos);
}

TEST(ReadmePromises, TheFirstFrameReportCarriesTheReadingMessagesAndOnlyIt) {
    const std::string folder = hosttest::freshFolder("frames_reading");
    // An unknown command is skipped with one reader warning.
    const std::string scene = write(folder, "s.ma", proxyScene("someUnknownCommand -q;\n"));
    ToolRun run = runTool({"translate", scene, "--frames", "1:3", "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::vector<Json> reports;
    size_t start = 0;
    while (start < run.out.size()) {
        const size_t end = run.out.find('\n', start);
        reports.push_back(Json::parse(run.out.substr(start, end - start)));
        start = end == std::string::npos ? run.out.size() : end + 1;
    }
    ASSERT_EQ(reports.size(), 3u);
    for (size_t f = 0; f < reports.size(); ++f) {
        SCOPED_TRACE(f);
        EXPECT_EQ(logHas(reports[f], "someUnknownCommand"), f == 0);
    }
}

}  // namespace
