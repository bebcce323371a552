// End to end: translate as a farm's pre-flight gate. Each problem a shot can have, and the exit
// status it gives without --fail-on, with --fail-on error and with --fail-on warning.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ToolRunner.h"

namespace {

namespace fs = std::filesystem;
using hosttest::runTool;
using hosttest::ToolRun;
using Json = nlohmann::ordered_json;

// The bundled example keeping only the statements that name none of the given nodes (a
// statement is a line and the indented lines after it), with extra statements after its header.
std::string exampleWithout(const std::vector<std::string>& dropped, const std::string& extra = "") {
    const std::string example = hosttest::readFile(
        (fs::u8path(hosttest::binFolder()) / "examples" / "crowdExample.ma").u8string());
    std::vector<std::string> statements;
    size_t at = 0;
    while (at < example.size()) {
        size_t end = example.find('\n', at);
        end = end == std::string::npos ? example.size() : end + 1;
        const std::string line = example.substr(at, end - at);
        if (line[0] == '\t' && !statements.empty()) {
            statements.back() += line;
        } else {
            statements.push_back(line);
        }
        at = end;
    }
    std::string out;
    for (size_t i = 0; i < statements.size(); ++i) {
        bool keep = true;
        for (const std::string& name : dropped) {
            keep = keep && statements[i].find(name) == std::string::npos;
        }
        out += keep ? statements[i] : std::string();
        if (i == 0) {
            out += extra;
        }
    }
    return out;
}

std::string reference(const std::string& path) {
    return "file -rdi 1 -ns \"rig\" -rfn \"rigRN\" \"" + path + "\";\nfile -r -ns \"rig\" -dr 1 " +
           "-rfn \"rigRN\" \"" + path + "\";\n";
}

// One folder of shots beside the example's character files, and one without them.
struct Shots {
    std::string folder = hosttest::freshFolder("gate");
    std::string bare = hosttest::freshFolder("gate-bare");
    Shots() {
        fs::copy(fs::u8path(hosttest::binFolder()) / "examples" / "characters",
                 fs::u8path(folder) / "characters", fs::copy_options::recursive);
        // What the plaza's procedural will read, so that a clean shot is clean.
        fs::create_directories(fs::u8path(folder) / "caches" / "plaza");
        fs::create_directories(fs::u8path(folder) / "layouts");
        fs::create_directories(fs::u8path(folder) / "terrain");
        hosttest::writeFile(folder + "/layouts/plaza.layout", "");
        hosttest::writeFile(folder + "/terrain/plaza_ground.obj", "");
        const std::vector<std::string> others = {"crowdMarch", "crowdBackground"};
        write("example.ma", exampleWithout({}));
        write("plaza.ma", exampleWithout(others));
        write("plazaAndBackground.ma", exampleWithout({"crowdMarch"}));
        write("missingReference.ma", exampleWithout(others, reference("missing/rig.ma")));
        hosttest::writeFile(folder + "/broken.ma", "//Maya ASCII 2024 scene\ncreateNode \"a;\n");
        write("unreadableReference.ma", exampleWithout(others, reference("broken.ma")));
        write("noProxy.ma", "//Maya ASCII 2024 scene\ncreateNode transform -n \"grp\";\n");
        hosttest::writeFile(bare + "/plaza.ma", exampleWithout(others));
    }
    void write(const std::string& name, const std::string& text) const {
        hosttest::writeFile(folder + "/" + name, text);
    }
    std::string operator[](const std::string& name) const { return folder + "/" + name; }
};

const Shots& shots() {
    static const Shots made;
    return made;
}

TEST(Translate_Gate, EachProblemFailsAtItsLevel) {
    const Shots& s = shots();
    struct Case {
        const char* what;
        std::vector<std::string> args;
        int never, onError, onWarning;
    };
    const Case cases[] = {
        {"a clean shot", {s["plaza.ma"]}, 0, 0, 0},
        {"the example: one error, five warnings", {s["example.ma"]}, 0, 4, 4},
        {"attributes missing: warnings", {s["plazaAndBackground.ma"]}, 0, 0, 4},
        {"a missing reference: a warning", {s["missingReference.ma"]}, 0, 0, 4},
        {"an unreadable reference: a warning", {s["unreadableReference.ma"]}, 0, 0, 4},
        {"unreadable character files: errors", {s.bare + "/plaza.ma"}, 0, 4, 4},
        {"an unknown camera: an error", {s["plaza.ma"], "--camera", "nosuch"}, 0, 4, 4},
        {"no proxy node: a warning", {s["noProxy.ma"]}, 0, 0, 4},
    };
    for (const Case& c : cases) {
        const std::pair<const char*, int> gates[] = {
            {nullptr, c.never}, {"error", c.onError}, {"warning", c.onWarning}};
        for (const auto& gate : gates) {
            std::vector<std::string> args = {"translate", "--json"};
            args.insert(args.end(), c.args.begin(), c.args.end());
            if (gate.first) {
                args.insert(args.end(), {"--fail-on", gate.first});
            }
            const ToolRun run = runTool(args);
            EXPECT_EQ(run.exitCode, gate.second)
                << c.what << ", --fail-on " << (gate.first ? gate.first : "(none)") << "\n"
                << run.err;
            // The report is whole whatever the verdict, and counts what the gate saw.
            const Json report = Json::parse(run.out, nullptr, false);
            ASSERT_TRUE(report.is_object()) << c.what;
            const Json& problems = report["problems"];
            EXPECT_EQ(problems["error"].get<int>() > 0, c.onError == 4) << c.what;
            EXPECT_EQ(problems["error"].get<int>() + problems["warning"].get<int>() > 0,
                      c.onWarning == 4)
                << c.what;
        }
    }
}

TEST(Translate_Gate, OtherFailuresKeepTheirStatus) {
    const Shots& s = shots();
    hosttest::writeFile(s.folder + "/notAFolder", "x");
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        const char* says;
    };
    const Case cases[] = {
        {{s["nosuch.ma"], "--fail-on", "warning"}, 1, "cannot read scene"},
        {{s["example.ma"], "--fail-on", "error", "--blocks", s.folder + "/notAFolder"},
         3,
         "cannot create the block folder"},
        {{s["plaza.ma"], "--fail-on", "info"}, 2, "--fail-on must be error or warning"},
        {{s["plaza.ma"], "--fail-on", "warning", "--log-level", "0"}, 2, "--log-level 1 or 2"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"translate"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ToolRun run = runTool(args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.says << "\n" << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    }
}

}  // namespace
