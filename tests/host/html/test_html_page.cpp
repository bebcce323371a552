// `translate --html`: the page's numbers against the JSON report of the same translation, and
// what the scene brings in staying text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ToolRunner.h"

namespace {

using hosttest::runTool;
using hosttest::ToolRun;
using Json = nlohmann::ordered_json;

struct Translated {
    Json report;
    std::string page;
};

// One run prints the JSON report and writes the page beside it.
Translated translate(const std::vector<std::string>& extra, const std::string& name) {
    const std::string html = hosttest::freshFolder(name) + "/report.html";
    std::vector<std::string> args = {"translate", "--json", "--html", html};
    args.insert(args.end(), extra.begin(), extra.end());
    ToolRun run = runTool(args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    Translated t;
    t.report = Json::parse(run.out, nullptr, false);
    EXPECT_FALSE(t.report.is_discarded()) << run.out;
    t.page = hosttest::readFile(html);
    return t;
}

std::string between(const std::string& text, const std::string& from, const std::string& to) {
    const size_t start = text.find(from);
    if (start == std::string::npos) {
        return std::string();
    }
    const size_t end = text.find(to, start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::string attribute(const std::string& element, const std::string& name) {
    std::smatch match;
    if (!std::regex_search(element, match, std::regex(" " + name + "=\"([^\"]*)\""))) {
        return "<missing " + name + ">";
    }
    return match[1].str();
}

std::vector<float> floats(const std::string& text) {
    std::vector<float> values;
    const char* at = text.c_str();
    char* end = nullptr;
    for (float v = std::strtof(at, &end); end != at; v = std::strtof(at, &end)) {
        values.push_back(v);
        at = end;
    }
    return values;
}

std::string countOf(const std::string& page, const std::string& what) {
    return attribute(between(page, "data-count=\"" + what + "\"", ">"), "data-value");
}

TEST(HtmlPage, ExampleNumbersAreThoseOfTheJsonReport) {
    const Translated t = translate({}, "html-example");
    const Json& report = t.report;
    const std::string& page = t.page;
    ASSERT_FALSE(page.empty());
    EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_EQ(page.find("http"), std::string::npos) << "nothing may load from elsewhere";

    EXPECT_EQ(between(page, "data-fact=\"camera\">", "<").substr(19), report["camera"]);
    EXPECT_EQ(between(page, "data-fact=\"apiVersion\">", "<").substr(23),
              std::to_string(report["apiVersion"].get<int>()));
    EXPECT_EQ(countOf(page, "procedurals"), std::to_string(report["procedurals"].size()));
    EXPECT_EQ(countOf(page, "failed"), std::to_string(report["failed"].size()));
    EXPECT_EQ(countOf(page, "materials"), std::to_string(report["materials"].size()));
    for (int severity = 0; severity <= 2; ++severity) {
        size_t expected = 0;
        for (const Json& record : report["log"]) {
            expected += record["severity"] == severity ? 1 : 0;
        }
        EXPECT_EQ(countOf(page, "severity-" + std::to_string(severity)), std::to_string(expected));
    }

    const std::string plan = between(page, "id=\"plan\"", "</svg>");
    const Json* plaza = nullptr;
    for (const Json& procedural : report["procedurals"]) {
        const std::string index = std::to_string(procedural["index"].get<int>());
        const Json& params = procedural["params"];
        plaza = procedural["node"] == "|crowdPlaza|crowdPlazaShape" ? &procedural : plaza;
        // The plan marks each proxy where its proxyWorldMatrix puts it.
        const std::string mark = between(plan, "data-index=\"" + index + "\" data-node", ">");
        EXPECT_EQ(attribute(mark, "data-node"), procedural["node"]);
        const std::vector<float> world = floats(attribute(mark, "data-world"));
        ASSERT_EQ(world.size(), 3u) << mark;
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(world[k], params["proxyWorldMatrix"][12 + k].get<float>()) << index;
        }
        // Its table lists the block's items in block order, with the block's size.
        const std::string table = between(page, "id=\"p0-" + index + "\"", "</article>");
        std::vector<std::string> items;
        const std::regex itemName("data-item=\"(\\w+)\"");
        for (std::sregex_iterator it(table.begin(), table.end(), itemName), end; it != end; ++it) {
            items.push_back((*it)[1].str());
        }
        std::vector<std::string> expected;
        for (auto it = params.begin(); it != params.end(); ++it) {
            expected.push_back(it.key());
        }
        EXPECT_EQ(items, expected) << procedural["node"];
        EXPECT_EQ(between(table, "data-block-size=\"\">", "<").substr(19),
                  std::to_string(procedural["blockSize"].get<int>()));
        if (procedural["node"] == "|crowdBackground|crowdBackgroundShape") {
            EXPECT_NE(table.find("node attribute not found: geometryTag"), std::string::npos);
        }
    }

    // The camera drawn from the plaza's camera matrices stands where the scene puts persp, and
    // the plaza's cameraLocalPosition taken back to world space lands on it.
    ASSERT_NE(plaza, nullptr);
    const std::string camera = between(plan, "class=\"camera\"", ">");
    EXPECT_EQ(attribute(camera, "data-from"), "|crowdPlaza|crowdPlazaShape");
    const std::vector<float> position = floats(attribute(camera, "data-position"));
    ASSERT_EQ(position.size(), 3u);
    EXPECT_NEAR(position[0], 180.0f, 1e-3);
    EXPECT_NEAR(position[1], 90.0f, 1e-3);
    EXPECT_NEAR(position[2], 360.0f, 1e-3);
    EXPECT_NEAR(std::strtod(attribute(camera, "data-near").c_str(), nullptr), 1.0, 1e-3);
    EXPECT_NEAR(std::strtod(attribute(camera, "data-far").c_str(), nullptr), 5000.0, 1.0);
    EXPECT_EQ(attribute(between(plan, "class=\"margin\"", ">"), "data-margin"),
              "10");  // the plaza's frustumMargin
    const std::string plazaTable = between(page, "id=\"p0-1\"", "</article>");
    EXPECT_LT(std::strtod(between(plazaTable, "data-camera-distance=\"\">", "<").substr(24).c_str(),
                          nullptr),
              1e-3);
    EXPECT_NE(page.find("<script>"), std::string::npos);
}

TEST(HtmlPage, FramesGiveOneCameraEachAlongItsPathAndASlider) {
    const std::string scene = std::string(MVK_TEST_DATA_DIR) + "/animation/animatedCamera.ma";
    const std::string html = hosttest::freshFolder("html-frames") + "/frames.html";
    ToolRun run = runTool({"translate", scene, "--camera", "camera1", "--frames", "1:21:4",
                           "--json", "--html", html});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::vector<Json> reports;
    size_t from = 0;
    for (size_t at = run.out.find('\n'); at != std::string::npos; at = run.out.find('\n', from)) {
        reports.push_back(Json::parse(run.out.substr(from, at - from)));
        from = at + 1;
    }
    ASSERT_EQ(reports.size(), 6u);
    const std::string page = hosttest::readFile(html);
    EXPECT_NE(page.find("id=\"frame-slider\" type=\"range\" min=\"0\" max=\"5\""),
              std::string::npos);
    EXPECT_NE(page.find("frames 1 to 21, 6 translations (film)"), std::string::npos);
    EXPECT_NE(page.find("class=\"camera-path\" data-points=\"6\""), std::string::npos);
    const std::string plan = between(page, "id=\"plan\"", "</svg>");
    for (size_t f = 0; f < reports.size(); ++f) {
        SCOPED_TRACE(f);
        // Each frame's camera where that frame's block puts it: the proxy's position plus its
        // cameraLocalPosition (the proxy is only translated).
        const std::string group = between(plan, "data-frame=\"" + std::to_string(f) + "\"", "</g>");
        const std::vector<float> camera =
            floats(attribute(between(group, "class=\"camera\"", ">"), "data-position"));
        const Json& params = reports[f]["procedurals"][0]["params"];
        ASSERT_EQ(camera.size(), 3u) << group;
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(camera[k],
                        params["cameraLocalPosition"][k].get<double>() +
                            params["proxyWorldMatrix"][12 + k].get<double>(),
                        1e-4);
        }
        EXPECT_NE(page.find("id=\"p" + std::to_string(f) + "-0\""), std::string::npos);
        EXPECT_EQ(countOf(between(page,
                                  "<div class=\"frame" + std::string(f ? " hidden-frame" : "") +
                                      "\" data-frame=\"" + std::to_string(f) + "\"",
                                  "</div>"),
                          "procedurals"),
                  std::to_string(reports[f]["procedurals"].size()));
    }
}

// Maya refuses '<' in node names, so the scene's own strings carry the markup here: a refused
// name quoted in the reader's message, a string attribute, a character file path.
const char* const kHostileScene =
    "//Maya ASCII 2024 scene\n"
    "requires maya \"2024\";\n"
    "currentUnit -l centimeter -a degree -t film;\n"
    "createNode transform -n \"x<script>document.title='owned'</script>\";\n"
    "createNode transform -n \"grp\";\n"
    "\tsetAttr \".t\" -type \"double3\" 10 0 -30 ;\n"
    "createNode CrowdRenderProxy -n \"proxy\" -p \"grp\";\n"
    "\taddAttr -ci true -sn \"cnm\" -ln \"cacheName\" -dt \"string\";\n"
    "\tsetAttr \".cnm\" -type \"string\" \"</td><img src=x onerror=alert(1)>\";\n"
    "\taddAttr -ci true -sn \"chf\" -ln \"characterFiles\" -dt \"string\";\n"
    "\tsetAttr \".chf\" -type \"string\" \"<b>bold</b>.json\";\n";

TEST(HtmlPage, MarkupFromTheSceneIsShownAsText) {
    const std::string folder = hosttest::freshFolder("html-hostile");
    const std::string scene = folder + "/hostile.ma";
    hosttest::writeFile(scene, kHostileScene);
    const Translated t = translate({scene}, "html-hostile-out");
    ASSERT_EQ(t.report["procedurals"].size(), 1u);
    const std::string& page = t.page;
    EXPECT_EQ(page.find("<script>document"), std::string::npos);
    EXPECT_EQ(page.find("<img"), std::string::npos);
    EXPECT_EQ(page.find("<b>"), std::string::npos);
    EXPECT_NE(page.find("x&lt;script&gt;document.title=&#39;owned&#39;&lt;/script&gt;"),
              std::string::npos);
    EXPECT_NE(page.find("&lt;/td&gt;&lt;img src=x onerror=alert(1)&gt;"), std::string::npos);
    EXPECT_NE(page.find("&lt;b&gt;bold&lt;/b&gt;.json"), std::string::npos);
    // No camera in this scene: the views say so instead of drawing one.
    EXPECT_NE(page.find("No camera view"), std::string::npos);
    EXPECT_NE(page.find("<dd data-fact=\"camera\">(none)</dd>"), std::string::npos);
}

TEST(HtmlPage, OnlyAWholePageEverTakesTheName) {
    namespace fs = std::filesystem;
    const std::string folder = hosttest::freshFolder("html-files");
    const std::string page = folder + "/report.html";
    auto names = [&] {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(fs::u8path(folder))) {
            found.push_back(entry.path().filename().u8string());
        }
        return found;
    };
    ToolRun run = runTool({"translate", "--html", page});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(names(), std::vector<std::string>{"report.html"});
    // Again over the first page.
    run = runTool({"translate", "--html", page, "--time", "2"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string before = hosttest::readFile(page);
    EXPECT_NE(before.find("<dd data-fact=\"time\">frame 2 (film)</dd>"), std::string::npos);
    EXPECT_EQ(names(), std::vector<std::string>{"report.html"});

    // An input error leaves the earlier page alone and no temporary file behind.
    run = runTool({"translate", folder + "/missing.ma", "--html", page});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(names(), std::vector<std::string>{"report.html"});
    EXPECT_EQ(hosttest::readFile(page), before);

    // A folder cannot be written over: an output error, before anything is translated.
    run = runTool({"translate", "--html", folder});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_NE(run.err.find("cannot write the HTML report " + folder + ": is a folder"),
              std::string::npos)
        << run.err;
    EXPECT_TRUE(run.out.empty());
    // `--html shot.ma` without the page's name: the scene is never replaced, whatever its name.
    const std::string example =
        hosttest::readFile(hosttest::binFolder() + "/examples/crowdExample.ma");
    for (const char* name : {"shot.ma", "shot.html"}) {
        const std::string scene = folder + "/" + name;
        hosttest::writeFile(scene, example);
        run = runTool({"translate", "--html", scene});
        EXPECT_EQ(run.exitCode, 3) << name;
        EXPECT_NE(run.err.find(": it is a Maya scene, not replaced"), std::string::npos) << run.err;
        EXPECT_EQ(hosttest::readFile(scene), example) << name;
    }
    run = runTool({"translate", "--html", folder + "/no/such/folder/page.html"});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_NE(run.err.find("cannot write the HTML report"), std::string::npos) << run.err;
#ifndef _WIN32
    // A link at the name is replaced, never followed.
    const std::string victim = folder + "/victim.txt";
    hosttest::writeFile(victim, "keep");
    const std::string linked = folder + "/linked.html";
    fs::create_symlink(fs::u8path(victim), fs::u8path(linked));
    run = runTool({"translate", "--html", linked});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(hosttest::readFile(victim), "keep");
    EXPECT_FALSE(fs::is_symlink(fs::u8path(linked)));
    // A FIFO or device (--html /dev/stdout) is not put out of the way by a plain file.
    const std::string fifo = folder + "/fifo.html";
    ASSERT_EQ(std::system(("mkfifo '" + fifo + "'").c_str()), 0);
    const std::string fifoLink = folder + "/fifo-link.html";
    fs::create_symlink(fs::u8path(fifo), fs::u8path(fifoLink));
    for (const std::string& special : {fifo, fifoLink}) {
        run = runTool({"translate", "--html", special});
        EXPECT_EQ(run.exitCode, 3) << special;
        EXPECT_NE(run.err.find("cannot write the HTML report " + special + ": not a regular file"),
                  std::string::npos)
            << run.err;
    }
    EXPECT_EQ(fs::status(fs::u8path(fifo)).type(), fs::file_type::fifo);
    EXPECT_TRUE(fs::is_symlink(fs::u8path(fifoLink)));
#endif
    run = runTool({"translate", "--html"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("option --html needs a value"), std::string::npos) << run.err;
}

}  // namespace
