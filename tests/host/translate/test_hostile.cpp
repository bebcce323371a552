// crowdproxy against inputs meant to hurt it: files that are not files, files too large, links
// and FIFOs planted in the block folder, names too long for a file system. Every run has a time
// limit, so a hang fails here instead of stalling the suite.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#if !defined(_WIN32)
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "ToolRunner.h"

namespace {

namespace fs = std::filesystem;
using hosttest::runToolWithin;
using hosttest::ToolRun;
using Json = nlohmann::ordered_json;

// Generous: under wine on a loaded two-core machine starting the tool alone can take many seconds.
// A hang still fails within a minute.
constexpr int kSeconds = 60;

// Rows a platform cannot make are named, never dropped: on Linux every row must run, elsewhere
// the test reports the rows it could not make as a skip with their names.
void reportUnmadeRows(const std::vector<std::string>& unmade) {
    if (unmade.empty()) {
        return;
    }
    std::string names;
    for (const std::string& row : unmade) {
        names += (names.empty() ? "" : ", ") + row;
    }
#ifdef __linux__
    ADD_FAILURE() << "rows this system should make but did not: " << names;
#else
    GTEST_SKIP() << "rows this system cannot make: " << names;
#endif
}

std::string proxyScene(const std::vector<std::string>& proxies, const std::string& characters) {
    std::string scene = "//Maya ASCII 2024 scene\nrequires maya \"2024\";\n";
    for (const std::string& name : proxies) {
        scene += "createNode transform -n \"" + name + "Group\";\n";
        scene += "createNode CrowdRenderProxy -n \"" + name + "\" -p \"" + name + "Group\";\n";
        scene += "\taddAttr -ci true -sn \"chf\" -ln \"characterFiles\" -dt \"string\";\n";
        scene += "\tsetAttr \".chf\" -type \"string\" \"" + characters + "\";\n";
    }
    return scene;
}

std::string sceneFile(const std::string& folder, const std::string& text) {
    const std::string path = folder + "/scene.ma";
    hosttest::writeFile(path, text);
    return path;
}

Json parse(const ToolRun& run) {
    Json json = Json::parse(run.out, nullptr, false);
    EXPECT_FALSE(json.is_discarded()) << "not JSON:\n" << run.out << "\nstderr:\n" << run.err;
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

// Something that is not a regular file (or is far too large), made in a folder; empty when
// this system cannot make it.
struct NotAFile {
    const char* what;
    std::string (*make)(const std::string& folder);
    const char* reason;  // what the tool says about it
};

std::string makeFifo(const std::string& folder) {
#if defined(_WIN32)
    (void)folder;
    return std::string();
#else
    const std::string path = folder + "/fifo";
    return std::system(("mkfifo '" + path + "'").c_str()) == 0 ? path : std::string();
#endif
}

std::string makeDevice(const std::string&) {
#if defined(_WIN32)
    return std::string();
#else
    return "/dev/zero";
#endif
}

std::string makeFolder(const std::string& folder) {
    fs::create_directories(fs::u8path(folder + "/sub.json"));
    return folder + "/sub.json";
}

std::string makeLinkLoop(const std::string& folder) {
    std::error_code ec;
    fs::create_symlink("loopB", fs::u8path(folder + "/loopA"), ec);
    fs::create_symlink("loopA", fs::u8path(folder + "/loopB"), ec);
    return ec ? std::string() : folder + "/loopA";
}

// Sparse: two gigabytes on paper, nothing on the disk.
std::string makeHuge(const std::string& folder) {
    const fs::path path = fs::u8path(folder + "/huge.json");
    hosttest::writeFile(path.u8string(), "");
    std::error_code ec;
    fs::resize_file(path, uint64_t(2) << 30, ec);
    return ec ? std::string() : path.u8string();
}

const NotAFile kNotFiles[] = {
    {"FIFO", makeFifo, "it is a FIFO, not a regular file"},
    {"device", makeDevice, "it is a device, not a regular file"},
    {"folder", makeFolder, "it is a folder, not a regular file"},
    {"link loop", makeLinkLoop, "symbolic links"},
    {"2 GiB file", makeHuge, "it is 2147483648 bytes, more than the "},
};

TEST(Hostile_Inputs, NotARegularFileIsRefusedByNameWithoutWaiting) {
    std::vector<std::string> unmade;
    for (const NotAFile& row : kNotFiles) {
        SCOPED_TRACE(row.what);
        const std::string folder = hosttest::freshFolder("notfile");
        const std::string path = row.make(folder);
        if (path.empty()) {
            unmade.push_back(row.what);
            continue;
        }
        // As a block file to inspect (the 1 GiB limit), as a scene, as a character file.
        ToolRun run = runToolWithin(kSeconds, {"inspect", path});
        EXPECT_EQ(run.exitCode, 1) << run.err;
        EXPECT_NE(run.err.find("cannot read block file " + path + ": "), std::string::npos)
            << run.err;
        EXPECT_NE(run.err.find(row.reason), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty());

        if (std::string(row.what) != "2 GiB file") {  // a large scene is streamed, not refused
            run = runToolWithin(kSeconds, {"translate", path, "--json"});
            EXPECT_EQ(run.exitCode, 1) << run.err;
            EXPECT_NE(run.err.find("cannot read scene " + path + ": "), std::string::npos)
                << run.err;
            EXPECT_NE(run.err.find(row.reason), std::string::npos) << run.err;
        }

        // As the extension to load: the loader is never handed it.
        run = runToolWithin(kSeconds, {"translate", "--json", "--extension", path});
        EXPECT_EQ(run.exitCode, 1) << run.err;
        EXPECT_NE(run.err.find("cannot load the extension " + path + ": "), std::string::npos)
            << run.err;
        if (std::string(row.what) != "2 GiB file") {  // a regular file: the loader refuses it
            EXPECT_NE(run.err.find(row.reason), std::string::npos) << run.err;
        }

        // Forward slashes: a backslash in a .ma string is an escape.
        const std::string generic = fs::u8path(path).generic_u8string();
        run = runToolWithin(
            kSeconds, {"translate", "--json", sceneFile(folder, proxyScene({"proxy"}, generic))});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const Json report = parse(run);
        EXPECT_TRUE(logHas(report, "Cannot load character file \"")) << run.out;
        EXPECT_TRUE(logHas(report, row.reason)) << run.out;
        EXPECT_EQ(report["procedurals"].size(), 1u);
    }
    reportUnmadeRows(unmade);
}

// The kernel's log reader is "a regular file" to stat, yet a blocking read of it waits for the
// next kernel message. Only root may open it; elsewhere the test has nothing to try.
TEST(Hostile_Inputs, AFileThatOnlyLooksRegularNeverHoldsUpARead) {
#if !defined(__linux__)
    // Windows (and wine, which hands it the Linux file) has no open that never waits.
    GTEST_SKIP() << "a Linux file";
#endif
    const std::string kmsg = "/proc/kmsg";
    if (fs::status(kmsg).type() != fs::file_type::regular || !std::ifstream(kmsg)) {
        GTEST_SKIP() << kmsg << " is not here or not readable";
    }
    const std::string folder = hosttest::freshFolder("kmsg");
    const struct {
        const char* what;
        std::vector<std::string> args;
        int exitCode;
    } rows[] = {
        {"the scene", {"translate", kmsg, "--json"}, 1},
        {"the scene listed", {"scene", kmsg}, 1},
        {"a referenced file",
         {"translate", "--json",
          sceneFile(folder,
                    "//Maya ASCII 2024 scene\nfile -r -ns \"k\" -rfn \"kRN\" \"" + kmsg + "\";\n")},
         0},
        {"the page's place", {"translate", "--html", kmsg}, 3},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const ToolRun run = runToolWithin(kSeconds, row.args);
        EXPECT_EQ(run.exitCode, row.exitCode) << run.err;
    }
}

// Far from the origin a grid step is lost in the coordinates' precision: the views then draw no
// grid instead of stepping forever.
TEST(Hostile_Page, ProxiesAndCamerasFarFromTheOriginGiveAFinitePage) {
    const struct {
        const char* what;
        const char* where;  // the translate of the proxy's group
    } rows[] = {
        {"a proxy at 1e15", "1e15 0 0"},
        {"a proxy at -1e300", "-1e300 0 1e300"},
        {"a proxy near the origin", "5 0 5"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string folder = hosttest::freshFolder("farpage");
        std::string scene = proxyScene({"proxy"}, "");
        scene += "select -ne \"proxyGroup\";\n\tsetAttr \".t\" -type \"double3\" " +
                 std::string(row.where) + ";\n";
        const std::string page = folder + "/page.html";
        const ToolRun run =
            runToolWithin(kSeconds, {"translate", sceneFile(folder, scene), "--html", page});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_LT(fs::file_size(fs::u8path(page)), uintmax_t(1) << 20);
        for (const auto& entry : fs::directory_iterator(fs::u8path(folder))) {
            EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
        }
    }
}

#if !defined(_WIN32)
// A run ended by SIGINT or SIGTERM while its page is being written leaves no temporary file. The
// page is written beside the JSON report; a reader that takes none of the report holds the run
// in the middle of both.
TEST(Hostile_Page, ASignalEndingTheRunRemovesThePagesTemporaryFile) {
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        const std::string folder = hosttest::freshFolder("signalled");
        const std::string example = hosttest::binFolder() + "/examples/crowdExample.ma";
        int report[2];
        ASSERT_EQ(pipe(report), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            dup2(report[1], 1);
            close(report[0]);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 2);
            const std::string tool = hosttest::toolPath();
            const std::string page = folder + "/page.html";
            execl(tool.c_str(), tool.c_str(), "translate", example.c_str(), "--json", "--frames",
                  "1:2000", "--html", page.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(report[1]);
        auto temporaries = [&folder] {
            size_t count = 0;
            for (const auto& entry : fs::directory_iterator(fs::u8path(folder))) {
                count += entry.path().extension() == ".tmp" ? 1 : 0;
            }
            return count;
        };
        // Until the page has begun: a bound on waiting, not on the tool's speed.
        for (int wait = 0; wait < kSeconds * 100 && temporaries() == 0; ++wait) {
            usleep(10000);
        }
        ASSERT_EQ(temporaries(), 1u);
        kill(child, signal);
        int status = 0;
        waitpid(child, &status, 0);
        close(report[0]);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_EQ(temporaries(), 0u);
        EXPECT_FALSE(fs::exists(fs::u8path(folder + "/page.html")));
    }
}
#endif

// What may already sit in the block folder under a block's name.
struct Planted {
    const char* what;
    bool (*plant)(const std::string& at, const std::string& outside);
    int exitCode;
};

const Planted kPlanted[] = {
    {"link to a file outside",
     [](const std::string& at, const std::string& outside) {
         hosttest::writeFile(outside, "keep me");
         std::error_code ec;
         fs::create_symlink(fs::u8path(outside), fs::u8path(at), ec);
         return !ec;
     },
     0},
    {"dangling link",
     [](const std::string& at, const std::string& outside) {
         std::error_code ec;
         fs::create_symlink(fs::u8path(outside), fs::u8path(at), ec);
         return !ec;
     },
     0},
    {"FIFO",
     [](const std::string& at, const std::string&) {
#if defined(_WIN32)
         (void)at;
         return false;
#else
         return std::system(("mkfifo '" + at + "'").c_str()) == 0;
#endif
     },
     0},
    {"old block",
     [](const std::string& at, const std::string&) {
         hosttest::writeFile(at, "stale");
         return true;
     },
     0},
    {"folder",
     [](const std::string& at, const std::string&) {
         fs::create_directories(fs::u8path(at));
         return true;
     },
     3},
};

TEST(Hostile_BlockFolder, WhatSitsUnderABlocksNameIsReplacedNeverFollowed) {
    std::vector<std::string> unmade;
    for (const Planted& row : kPlanted) {
        SCOPED_TRACE(row.what);
        const std::string folder = hosttest::freshFolder("planted");
        const std::string blocks = folder + "/blocks";
        fs::create_directories(fs::u8path(blocks));
        const std::string scene = sceneFile(folder, proxyScene({"proxy"}, ""));
        const std::string at = blocks + "/0__proxyGroup_proxy.block";
        const std::string outside = folder + "/outside.txt";
        if (!row.plant(at, outside)) {
            unmade.push_back(row.what);
            continue;
        }
        ToolRun run = runToolWithin(kSeconds, {"translate", scene, "--json", "--blocks", blocks});
        ASSERT_EQ(run.exitCode, row.exitCode) << run.err;
        if (row.exitCode == 0) {
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(fs::u8path(at))));
            const Json report = parse(run);
            EXPECT_EQ(hosttest::readFile(at).size(),
                      report["procedurals"][0]["blockSize"].get<uint64_t>());
        } else {
            // An output failure: its own status, the file named with the system's reason, and
            // no report as if all went well.
            EXPECT_NE(
                run.err.find("cannot write the block file " +
                             (fs::u8path(blocks) / "0__proxyGroup_proxy.block").u8string() + ": "),
                std::string::npos)
                << run.err;
            EXPECT_TRUE(run.out.empty());
        }
        // Outside the folder: the file kept, nothing created where a dangling link pointed.
        if (std::string(row.what) == "link to a file outside") {
            EXPECT_EQ(hosttest::readFile(outside), "keep me");
        } else {
            EXPECT_FALSE(fs::exists(fs::u8path(outside)));
        }
        // Nothing left behind but the blocks (no temporary file).
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(fs::u8path(blocks))) {
            names.insert(entry.path().filename().u8string());
        }
        EXPECT_EQ(names, std::set<std::string>{"0__proxyGroup_proxy.block"});
    }
    reportUnmadeRows(unmade);
}

TEST(Hostile_BlockFolder, FolderThatCannotBeMadeIsAnOutputError) {
    const std::string folder = hosttest::freshFolder("nofolder");
    hosttest::writeFile(folder + "/file", "x");
    const std::string scene = sceneFile(folder, proxyScene({"proxy"}, ""));
    ToolRun run =
        runToolWithin(kSeconds, {"translate", scene, "--json", "--blocks", folder + "/file/sub"});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_NE(run.err.find("cannot create the block folder " + folder + "/file/sub: "),
              std::string::npos)
        << run.err;
    EXPECT_TRUE(run.out.empty());
}

TEST(Hostile_BlockFolder, LongNamesAreCutWithAHashOfTheFullPath) {
    // Two proxies whose names differ only past the cut, and one short enough to keep.
    const std::string stem(300, 'n');
    const std::string folder = hosttest::freshFolder("long");
    const std::string scene = sceneFile(folder, proxyScene({stem + "A", stem + "B", "short"}, ""));
    const std::string blocks = folder + "/blocks";
    ToolRun run = runToolWithin(kSeconds, {"translate", scene, "--json", "--blocks", blocks});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(fs::u8path(blocks))) {
        const std::string name = entry.path().filename().u8string();
        names.insert(name);
        EXPECT_LE(name.size(), 200u) << name;
        // Each one reads back as the block the report lists.
        ToolRun inspect = runToolWithin(kSeconds, {"inspect", entry.path().u8string()});
        EXPECT_EQ(inspect.exitCode, 0) << inspect.err;
    }
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names.count("2__shortGroup_short.block"), 1u);
    for (const std::string& name : names) {
        if (name.size() == 200) {
            EXPECT_EQ(name.substr(name.size() - 23, 1), "-") << name;
            EXPECT_EQ(name.substr(0, 3 + 20),
                      name[0] == '0' ? "0__" + std::string(20, 'n') : "1__" + std::string(20, 'n'));
        }
    }
    // The frame in front of the name counts too.
    const std::string frames = folder + "/frames";
    run = runToolWithin(kSeconds,
                        {"translate", scene, "--frames", "-1001.25:-1001.25", "--blocks", frames});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    size_t cut = 0;
    for (const auto& entry : fs::directory_iterator(fs::u8path(frames))) {
        const std::string name = entry.path().filename().u8string();
        EXPECT_LE(name.size(), 200u) << name;
        EXPECT_EQ(name.rfind("-1001.25_", 0), 0u) << name;
        cut += name.size() == 200 ? 1 : 0;
    }
    EXPECT_EQ(cut, 2u);
}

}  // namespace

namespace {

// A proxy under `levels` groups that are each instanced twice: 2^levels DAG paths from a scene
// of a few kilobytes.
std::string instancedScene(int levels, size_t stringBytes) {
    std::string scene = "//Maya ASCII 2024 scene\ncreateNode transform -n \"g0\";\n";
    for (int i = 1; i <= levels; ++i) {
        const std::string n = std::to_string(i), up = std::to_string(i - 1);
        scene += "createNode transform -n \"a" + n + "\" -p \"g" + up + "\";\n";
        scene += "createNode transform -n \"b" + n + "\" -p \"g" + up + "\";\n";
        scene += "createNode transform -n \"g" + n + "\" -p \"a" + n + "\";\n";
        scene += "parent -add -r \"g" + n + "\" \"b" + n + "\";\n";
    }
    scene += "createNode CrowdRenderProxy -n \"proxy\" -p \"g" + std::to_string(levels) + "\";\n";
    scene += "\taddAttr -ci true -sn \"chf\" -ln \"characterFiles\" -dt \"string\";\n";
    scene += "\tsetAttr \".chf\" -type \"string\" \"" + std::string(stringBytes, 'x') + "\";\n";
    return scene;
}

struct Budget {
    const char* what;
    int levels;
    size_t stringBytes;
    std::vector<std::string> options;
    int exitCode;
    const char* says;  // in stderr; null when nothing is refused
};

TEST(Hostile_MemoryBudget, ScenesThatWouldNeedTooMuchAreRefusedBeforeTranslating) {
    const Budget rows[] = {
        {"65,536 paths with a 64 KiB string",
         16,
         65536,
         {},
         1,
         "65536 CrowdRenderProxy DAG paths would need about "},
        {"the same under a budget of 100 GiB still stops at the path limit",
         17,
         16,
         {"--max-memory", "100G"},
         1,
         "more than the 100000 this tool translates"},
        {"a small scene under a tiny budget",
         2,
         16,
         {"--max-memory", "1K"},
         1,
         "more than the 1.0 KiB budget"},
        {"a small scene under the default budget", 2, 16, {}, 0, nullptr},
        {"what the reader keeps counts too",
         1,
         size_t(1) << 20,
         {"--max-memory", "512K"},
         1,
         "scene.ma): the shot's files need more than 524288 bytes of memory to hold; that is more "
         "than the 512.0 KiB budget, --max-memory sets another"},
        {"a budget that is not a size", 2, 16, {"--max-memory", "lots"}, 2, "--max-memory"},
    };
    for (const Budget& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string folder = hosttest::freshFolder("budget");
        std::vector<std::string> args = {
            "translate", sceneFile(folder, instancedScene(row.levels, row.stringBytes)), "--json"};
        args.insert(args.end(), row.options.begin(), row.options.end());
        ToolRun run = runToolWithin(kSeconds, args);
        EXPECT_EQ(run.exitCode, row.exitCode) << run.err;
        if (row.says) {
            EXPECT_NE(run.err.find(row.says), std::string::npos) << run.err;
        }
        if (row.exitCode != 0) {
            EXPECT_TRUE(run.out.empty());
        } else {
            // Translated whole: one procedural per DAG path.
            EXPECT_EQ(parse(run)["procedurals"].size(), size_t(1) << row.levels) << run.err;
        }
    }
}

}  // namespace

namespace {

using namespace std::string_literals;

struct Message {
    const char* what;
    std::string scene;
    std::string says;  // one log record holds all of it
};

TEST(Hostile_Messages, NulBytesAndCyclesAreNamedWithTheirReason) {
    const std::string head = "//Maya ASCII 2024 scene\ncreateNode transform -n \"grp\";\n";
    const std::string proxy =
        "createNode CrowdRenderProxy -n \"proxy\" -p \"grp\";\n"
        "\taddAttr -ci true -sn \"cnm\" -ln \"cacheName\" -dt \"string\";\n";
    const Message rows[] = {
        {"NUL in a string value",
         head + proxy + "\tsetAttr \".cnm\" -type \"string\" \"abc\0def\";\n"s,
         "proxy.cacheName holds a string with a NUL byte at byte 3: it reads as \"abc\", the 4 "
         "bytes from there on are cut"},
        {"NUL in a node name", head + "createNode transform -n \"pro\0xy\";\n"s,
         "createNode transform 'pro\\0xy' failed"},
        {"parent cycle",
         head + "createNode transform -n \"sub\" -p \"grp\";\nparent \"grp\" \"sub\";\n",
         "parent of 'grp' under 'sub' refused: it would make a cycle"},
        {"node its own parent", head + "parent -add \"grp\" \"grp\";\n",
         "parent of 'grp' under 'grp' refused: it would make a cycle"},
    };
    for (const Message& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string folder = hosttest::freshFolder("messages");
        ToolRun run =
            runToolWithin(kSeconds, {"translate", sceneFile(folder, row.scene), "--json"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_TRUE(logHas(parse(run), row.says)) << run.out;
    }
    // The value the procedural got is the one the warning names.
    const std::string folder = hosttest::freshFolder("messages");
    ToolRun run =
        runToolWithin(kSeconds, {"translate", sceneFile(folder, rows[0].scene), "--json"});
    EXPECT_EQ(parse(run)["procedurals"][0]["params"]["cacheName"], "abc");
}

}  // namespace
