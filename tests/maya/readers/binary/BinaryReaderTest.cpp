// The Maya binary reader on small files written by the test: both IFF widths, node groups,
// values, connections, plug-in type ids, and damaged files.

#include <mayaascii/MayaAsciiReader.h>
#include <mayabinary/MayaBinaryReader.h>

#include <maya/MPlug.h>
#include <maya/MString.h>
#include <maya/MTime.h>
#include <mayastub/PlugBuilder.h>
#include <mayastub/Scene.h>
#include <mayastub/SceneDump.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IffBuilder.h"

using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

// 16 UUID bytes: four little-endian words.
const std::string kUuid("\x83\x49\xd4\x97\xb1\x68\xc6\x42\xa5\x6c\x0b\x0c\xcd\xf0\xeb\xde", 16);
const char* const kUuidText = "97D44983-42C6-68B1-0C0B-6CA5DEEBF0CD";

std::string sampleScene(const iff::Writer& w) {
    using iff::f64;
    const std::string t = iff::f64(1.0) + iff::f64(2.5) + iff::f64(-3.0);
    return w.scene(
        "2020",
        {w.node("XFRM", "pCube1", "", kUuid,
                {w.attr("DBL3", "t", t), w.attr("DBLE", "v", f64(0.0), '$'),
                 w.attr("STR ", "notes", iff::cstr("hello"))}),
         w.node("DMSH", "pCubeShape1", "pCube1", std::string(16, '\1'),
                {w.chunk("MESH", std::string(40, '\x7f'))}),
         w.group("SLCT", {w.chunk("SLCT", ":time1"),
                          // frame 12 at 24 fps: 12 * 5,880,000 ticks
                          w.attr("DBLE", "o", iff::be(12ull * 5880000ull, 8))}),
         w.list(
             "CONS",
             {w.group("CONN", {w.chunk("CWFL", std::string(1, '\1') + iff::cstr("pCubeShape1.iog") +
                                                   iff::cstr(":initialShadingGroup.dsm"))})})},
        2);
}

mayabinary::ReadResult read(const std::string& bytes, const mayabinary::NodeTypeTable& types = {}) {
    mayastub::resetScene();
    mayastub::addDefaultNodes();
    return mayabinary::readMayaBinaryBytes(bytes, "t.mb", types);
}

class BothWidths : public ::testing::TestWithParam<bool> {};

TEST_P(BothWidths, ReadsNodesValuesAndConnections) {
    iff::Writer w;
    w.wide = GetParam();
    const mayabinary::ReadResult r = read(sampleScene(w));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.warnings.empty()) << r.warnings.front().text;
    EXPECT_EQ(r.version, "2020");
    EXPECT_EQ(r.objectCount, 2);
    EXPECT_EQ(r.nodesRead, 2);

    const MObject cube = mayastub::findNode("pCube1");
    ASSERT_FALSE(cube.isNull());
    EXPECT_EQ(mayastub::nodeType(cube), "transform");
    EXPECT_EQ(mayastub::nodeUuid(cube), kUuidText);
    EXPECT_EQ(mayastub::getAttr(cube, "t").asDouble3(), (mayastub::Double3{1.0, 2.5, -3.0}));
    EXPECT_FALSE(mayastub::getAttr(cube, "v").asBool());
    EXPECT_EQ(mayastub::getAttr(cube, "notes").asString(), "hello");

    const MObject shape = mayastub::findNode("pCubeShape1");
    EXPECT_EQ(mayastub::nodeType(shape), "mesh");
    ASSERT_EQ(mayastub::parentsOf(shape).size(), 1u);
    EXPECT_EQ(mayastub::nodeName(mayastub::parentsOf(shape)[0]), "pCube1");

    // Time values are ticks: 141,120,000 per second from Maya 2018 on.
    EXPECT_DOUBLE_EQ(mayastub::currentTime().as(MTime::kFilm), 12.0);

    const std::vector<mayastub::Connection> connections = mayastub::connections();
    ASSERT_EQ(connections.size(), 1u);
    EXPECT_EQ(mayastub::longPlugName(connections[0].source), "pCubeShape1.instObjGroups[0]");
    EXPECT_EQ(mayastub::longPlugName(connections[0].destination),
              "initialShadingGroup.dagSetMembers[0]");
}

INSTANTIATE_TEST_SUITE_P(Iff, BothWidths, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "FOR8" : "FOR4"; });

TEST(MayaBinaryReader, TicksBefore2018AreSixThousandASecond) {
    iff::Writer w;
    w.wide = false;
    const std::string bytes = w.scene(
        "2017",
        {w.group("SLCT", {w.chunk("SLCT", ":time1"), w.attr("DBLE", "o", iff::be(3000, 8))})}, 0);
    ASSERT_TRUE(read(bytes).ok);
    EXPECT_DOUBLE_EQ(mayastub::currentTime().as(MTime::kFilm), 12.0);
}

TEST(MayaBinaryReader, TheHeadersTickRateWinsOverTheVersionsDefault) {
    iff::Writer w;
    // 1,000 ticks a second: 500 ticks are half a second, frame 12 at 24 fps. The version's own
    // rate would make them a few thousandths of a frame.
    const std::string bytes = w.group(
        "Maya", {w.group("HEAD", {w.chunk("VERS", "2020"), w.chunk("TUNI", "film"),
                                  w.chunk("TDUR", "1000")}),
                 w.group("SLCT", {w.chunk("SLCT", ":time1"), w.attr("DBLE", "o", iff::be(500, 8))}),
                 w.group("HEAD", {w.chunk("OBJN", "0")})});
    ASSERT_TRUE(read(bytes).ok);
    EXPECT_DOUBLE_EQ(mayastub::currentTime().as(MTime::kFilm), 12.0);
}

// Maya 2013 and older wrote times as four-byte ticks: a key is twelve bytes, time1's time four,
// and so is a time of a node type the stand-in does not know. The same scene as text is the
// reference.
TEST(MayaBinaryReader, FourByteTicksOfMaya2013ReadAsTheSameSceneAsText) {
    using iff::be;
    using iff::f64;
    iff::Writer w;
    w.wide = false;
    const std::string keys = be(250, 4) + f64(0) + be(3000, 4) + f64(5) + be(6000, 4) + f64(2);
    const std::string bytes = w.scene(
        "2013",
        {w.node("PCTL", "curve1", "", "", {w.attr("CMPD", "ktv[0:2]", keys)}),
         w.node("XFRM", "box", "", "", {}),
         w.node("NCLO", "clothShape1", "", "", {w.attr("DBLE", "cst", be(750, 4))}),
         w.group("SLCT", {w.chunk("SLCT", ":time1"), w.attr("DBLE", "o", be(3000, 4))}),
         w.list("CONS",
                {w.group("CONN", {w.chunk("CWFL", std::string(1, '\0') + iff::cstr("curve1.o") +
                                                      iff::cstr("box.tx"))})})},
        3);
    const mayabinary::ReadResult binary = read(bytes);
    ASSERT_TRUE(binary.ok) << binary.error;
    EXPECT_TRUE(binary.warnings.empty()) << binary.warnings.front().text;
    const auto sceneOf = [] {
        std::vector<double> out = {mayastub::currentTime().as(MTime::kFilm),
                                   mayastub::findPlug("box.tx").asDouble(),
                                   mayastub::getAttr("clothShape1.cst").asDouble()};
        for (int i = 0; i < 3; ++i)
            for (unsigned k = 0; k < 2; ++k)
                out.push_back(
                    mayastub::getAttr("curve1.ktv[" + std::to_string(i) + "]").component(k));
        return out;
    };
    const std::vector<double> fromBinary = sceneOf();

    mayastub::resetScene();
    mayastub::addDefaultNodes();
    const mayaascii::ReadResult text = mayaascii::readMayaAsciiText(
        "//Maya ASCII 2013 scene\ncurrentUnit -l centimeter -a degree -t film;\n"
        "createNode animCurveTL -n \"curve1\";\n\tsetAttr -s 3 \".ktv[0:2]\"  1 0 12 5 24 2;\n"
        "createNode transform -n \"box\";\n"
        "createNode nCloth -n \"clothShape1\";\n\tsetAttr \".cst\" 3;\n"
        "select -ne :time1;\n\tsetAttr \".o\" 12;\n"
        "connectAttr \"curve1.o\" \"box.tx\";\n",
        "t.ma");
    ASSERT_TRUE(text.ok) << text.error;
    EXPECT_EQ(fromBinary, sceneOf());
    EXPECT_EQ(fromBinary[1], 5.0);
}

TEST(MayaBinaryReader, PlugInIdsNamedByTheTableElseUnknownWithOneWarningEach) {
    iff::Writer w;
    const std::string id("\x00\x11\x5C\x00", 4);
    const std::string bytes =
        w.scene("2020",
                {w.node(id, "a", "", kUuid, {}), w.node(id, "b", "", kUuid, {}),
                 w.node(std::string("\x00\x11\x5C\x03", 4), "c", "", kUuid, {})},
                3);
    mayabinary::ReadResult r = read(bytes);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(mayastub::nodeType(mayastub::findNode("a")), "unknown:0x00115C00");
    EXPECT_EQ(mayastub::nodeType(mayastub::findNode("b")), "unknown:0x00115C00");
    ASSERT_EQ(r.warnings.size(), 2u);
    EXPECT_THAT(r.warnings[0].text, HasSubstr("node type id 0x00115C00"));
    EXPECT_THAT(r.warnings[1].text, HasSubstr("node type id 0x00115C03"));

    mayabinary::NodeTypeTable types;
    std::string error;
    ASSERT_TRUE(mayabinary::parseNodeTypes(
        "\xEF\xBB\xBF# Arnold\r\n0x00115C00 = aiOptions\r\n\n0x00115c03=aiAOVDriver\n", "types.txt",
        types, error))
        << error;
    r = read(bytes, types);
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.warnings.empty());
    EXPECT_EQ(mayastub::nodeType(mayastub::findNode("a")), "aiOptions");
    EXPECT_EQ(mayastub::nodeType(mayastub::findNode("c")), "aiAOVDriver");
}

// A plug-in id no table names, told by the attributes its nodes carry.
TEST(MayaBinaryReader, UnknownIdsTakenByTheAttributesTheirNodesCarry) {
    iff::Writer w;
    const std::string proxyId("\x00\x12\xA0\x00", 4);
    const std::string otherId("\x00\x11\x5C\x00", 4);
    const auto text = [&](const char* plug) { return w.attr("STR ", plug, iff::cstr("x")); };
    const mayabinary::TypeGuesses guesses = {
        {"CrowdRenderProxy", {"characterFiles", "cacheName", "crowdFields"}, 2}};
    mayabinary::NodeTypeTable named;
    named[0x0012A001] = "CrowdRenderProxy";
    struct Case {
        const char* what;
        std::vector<std::string> groups;
        const mayabinary::NodeTypeTable* table;
        const char* typeOfP;                // the type node "p" ends with
        std::vector<const char*> warnings;  // one substring per warning, in order
    };
    const Case cases[] = {
        {"two of the attributes: taken, both nodes, one warning",
         {w.node(proxyId, "p", "", kUuid, {text("characterFiles"), text("cacheName")}),
          w.node(proxyId, "q", "", kUuid, {}), w.node(otherId, "o", "", kUuid, {})},
         nullptr,
         "CrowdRenderProxy",
         {"node type id 0x0012A000 is taken as CrowdRenderProxy: its node 'p' carries "
          "characterFiles, cacheName; a --node-types file with the line '0x0012A000 = "
          "CrowdRenderProxy' makes it certain",
          "node type id 0x00115C00 (node 'o') is not known"}},
        {"one of them only: no proxy, so each unknown id may hide one",
         {w.node(proxyId, "p", "", kUuid, {text("characterFiles")}),
          w.node(otherId, "o", "", kUuid, {})},
         nullptr,
         "unknown:0x0012A000",
         {"0x0012A000 (node 'p') is not known: its nodes are of type unknown:0x0012A000; "
          "--node-types names plug-in types; this file yields no CrowdRenderProxy node: some "
          "may be hidden behind this id",
          "0x00115C00 (node 'o') is not known: its nodes are of type unknown:0x00115C00; "
          "--node-types names plug-in types; this file yields no CrowdRenderProxy node: some "
          "may be hidden"}},
        {"a proxy named by the table: the unknown id hides none",
         {w.node(std::string("\x00\x12\xA0\x01", 4), "p", "", kUuid, {}),
          w.node(otherId, "o", "", kUuid, {text("characterFiles")})},
         &named,
         "CrowdRenderProxy",
         {"0x00115C00 (node 'o') is not known: its nodes are of type unknown:0x00115C00; "
          "--node-types names plug-in types"}},
    };
    for (const Case& c : cases) {
        mayastub::resetScene();
        mayastub::addDefaultNodes();
        const mayabinary::NodeTypeTable none;
        const mayabinary::ReadResult r = mayabinary::readMayaBinaryBytes(
            w.scene("2020", c.groups, 3), "t.mb", c.table ? *c.table : none, guesses);
        ASSERT_TRUE(r.ok) << c.what << ": " << r.error;
        EXPECT_EQ(mayastub::nodeType(mayastub::findNode("p")), c.typeOfP) << c.what;
        ASSERT_EQ(r.warnings.size(), c.warnings.size()) << c.what;
        for (size_t i = 0; i < c.warnings.size(); ++i) {
            EXPECT_THAT(r.warnings[i].text, HasSubstr(c.warnings[i])) << c.what;
            EXPECT_EQ(r.warnings[i].text.find("hidden") != std::string::npos,
                      std::string(c.warnings[i]).find("hidden") != std::string::npos)
                << c.what << ": " << r.warnings[i].text;
        }
    }
    // Every node of the id went over, values kept.
    mayastub::resetScene();
    mayastub::addDefaultNodes();
    ASSERT_TRUE(
        mayabinary::readMayaBinaryBytes(w.scene("2020", cases[0].groups, 3), "t.mb", {}, guesses)
            .ok);
    EXPECT_EQ(mayastub::nodesOfType("CrowdRenderProxy").size(), 2u);
    EXPECT_EQ(mayastub::getAttr(mayastub::findNode("p"), "characterFiles").asString(), "x");
}

TEST(MayaBinaryReader, NodeTypeFileLinesThatAreNotIdAndName) {
    const char* const bad[] = {"0x00115C00",      "00115C00 = a",       "0x = a",
                               "0x123456789 = a", "0x0011 = two words", "0xZZ = a"};
    for (const char* line : bad) {
        mayabinary::NodeTypeTable types;
        std::string error;
        EXPECT_FALSE(
            mayabinary::parseNodeTypes(std::string("\n") + line, "types.txt", types, error))
            << line;
        EXPECT_THAT(error, StartsWith("types.txt:2: expected '0xXXXXXXXX = typeName'")) << line;
    }
}

// A table that says an id twice, or renames one of Maya's own, is not silent about it; renaming
// Maya's own is refused unless asked for.
TEST(MayaBinaryReader, NodeTypeLinesThatRepeatOrRenameMayasOwnIds) {
    const struct {
        const char* what;
        const char* table;
        bool overrideBuiltIn;
        const char* error;    // empty: read
        const char* warning;  // the one warning, empty for none
        const char* typeOf5846524D;
    } rows[] = {
        {"a repeat", "0x0012A000 = a\n0x0012A000 = a\n", false, "",
         "types.txt:2: 0x0012A000 is given again (line 1 gave it too)", "transform"},
        {"a repeat that renames", "0x0012A000 = a\n#\n0x0012A000 = b\n", false, "",
         "types.txt:3: 0x0012A000 is given again (line 1 named it 'a'; this line wins)",
         "transform"},
        {"Maya's own id by its own name", "0x5846524D = transform\n", false, "", "", "transform"},
        {"Maya's own id renamed", "0x5846524D = CrowdRenderProxy\n", false,
         "types.txt:1: 0x5846524D is Maya's own id of 'transform', not 'CrowdRenderProxy'", "",
         "transform"},
        {"Maya's own id renamed on request", "0x5846524D = CrowdRenderProxy\n", true, "",
         "types.txt:1: 0x5846524D = CrowdRenderProxy replaces Maya's own 'transform'",
         "CrowdRenderProxy"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        mayabinary::NodeTypeTable types;
        mayabinary::NodeTypeTableCheck check;
        check.overrideBuiltIn = row.overrideBuiltIn;
        std::string error;
        const bool parsed = mayabinary::parseNodeTypes(row.table, "types.txt", types, error, check);
        EXPECT_EQ(parsed, std::string(row.error).empty());
        EXPECT_EQ(error, row.error);
        EXPECT_EQ(check.warnings, std::string(row.warning).empty()
                                      ? std::vector<std::string>()
                                      : std::vector<std::string>{row.warning});
        if (parsed) {
            iff::Writer w;
            ASSERT_TRUE(read(w.scene("2020", {w.node("XFRM", "x", "", kUuid, {})}, 1), types).ok);
            EXPECT_EQ(mayastub::nodeType(mayastub::findNode("x")), row.typeOf5846524D);
        }
    }
}

TEST(MayaBinaryReader, AddedAttributesTakeTheirTypeAndParent) {
    iff::Writer w;
    // addAttr -ln "tint" -at float3 with children tintR/G/B, as Maya writes them.
    auto added = [&](const std::string& kind, uint32_t flags, const std::string& names,
                     const std::string& tail) {
        return w.chunk("ATTR",
                       kind + iff::be(flags, 4) + iff::be(1, 4) + iff::be(0, 4) + names + tail);
    };
    const std::string tint = w.chunk(
        "ATTR", std::string("aFL3") + iff::be(0x00F80450, 4) + iff::be(3, 4) + iff::be(1, 4) +
                    "FLT3" + iff::cstr("tint") + iff::cstr("tint") + iff::be(0, 4));
    std::vector<std::string> chunks = {tint};
    for (const char* c : {"R", "G", "B"})
        chunks.push_back(added("aFLT", 0x00F80068,
                               iff::cstr(std::string("tint") + c) +
                                   iff::cstr(std::string("tint") + c) + iff::cstr("tint"),
                               iff::be(0, 4) + "DBLE" + iff::f64(0)));
    chunks.push_back(added("aBOL", 0x00F8804E,
                           iff::cstr("flag") + iff::cstr("fl") + iff::cstr("Nice Flag"),
                           iff::be(0, 4) + iff::f64(0) + iff::f64(1) + "DBLE" + iff::f64(0)));
    // addAttr -m: bit 0x01 of the last flag byte.
    chunks.push_back(
        added("aDBL", 0x00F80041, iff::cstr("weights") + iff::cstr("wts"), iff::be(0, 4)));
    chunks.push_back(w.attr("DBLE", "wts[2]", iff::f64(0.5)));
    chunks.push_back(w.attr("FLT3", "tint", std::string("\x3f\x80\0\0\x40\0\0\0\x40\x40\0\0", 12)));
    chunks.push_back(w.attr("DBLE", "fl", iff::f64(1)));
    std::vector<std::string> groups = {w.node("RPHO", "shader", "", kUuid, chunks)};
    const mayabinary::ReadResult r = read(w.scene("2020", groups, 1));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.warnings.empty()) << r.warnings.front().text;
    const MObject node = mayastub::findNode("shader");
    mayastub::AttrInfo info;
    ASSERT_TRUE(mayastub::attributeInfo(node, "tintG", info));
    EXPECT_EQ(info.parent, "tint");
    EXPECT_EQ(info.type, mayastub::AttrType::kFloat);
    ASSERT_TRUE(mayastub::attributeInfo(node, "flag", info));
    EXPECT_EQ(info.type, mayastub::AttrType::kBool);
    EXPECT_EQ(mayastub::getAttr(node, "tint").asDouble3(), (mayastub::Double3{1, 2, 3}));
    EXPECT_TRUE(mayastub::getAttr(node, "flag").asBool());
    ASSERT_TRUE(mayastub::attributeInfo(node, "weights", info));
    EXPECT_TRUE(info.multi);
    EXPECT_EQ(mayastub::getAttr(node, "wts[2]").asDouble(), 0.5);
}

// Maya 2008 and older wrote two bytes of flags; a message attribute lists its data code where a
// numeric one gives its components; a number's default ends the chunk (as real files of 2008
// and 2019 hold them).
TEST(MayaBinaryReader, AddedAttributesOfOldFilesAndMessageAttributes) {
    using iff::be;
    for (const bool old : {true, false}) {
        SCOPED_TRACE(old ? "2008" : "2019");
        iff::Writer w;
        w.wide = !old;
        const std::string flags = old ? std::string("\0N", 2) : be(0x00F8004E, 4);
        const std::string rate = w.chunk("ATTR", "aSI1" + flags + be(1, 4) + be(0, 4) +
                                                     iff::cstr("sampleRate") + iff::cstr("srt"));
        const std::string message =
            w.chunk("ATTR", "aMSG" + (old ? std::string("\0@", 2) : be(0x00D80040, 4)) + be(1, 4) +
                                "aMSG" + iff::cstr("driver") + iff::cstr("drv"));
        // addAttr -dv 1 -min 0: the limit, then "DBLE" and the default close the chunk.
        const std::string scale =
            w.chunk("ATTR", "aDBL" + (old ? std::string("\0J", 2) : be(0x00F8404A, 4)) + be(1, 4) +
                                be(0, 4) + iff::cstr("fatZ") + iff::cstr("fatZ") + be(0, 4) +
                                iff::f64(0) + "DBLE" + iff::f64(1));
        const std::string bytes = w.scene(
            old ? "2008" : "2019",
            {w.node("XFRM", "holder", "", old ? "" : kUuid,
                    {rate, message, scale, w.attr("DBLE", "srt", iff::f64(24))}),
             w.node("XFRM", "source", "", old ? "" : kUuid, {}),
             w.list("CONS", {w.group("CONN", {w.chunk("CWFL", std::string(1, '\0') +
                                                                  iff::cstr("source.msg") +
                                                                  iff::cstr("holder.drv"))})})},
            2);
        const mayabinary::ReadResult r = read(bytes);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_TRUE(r.warnings.empty()) << r.warnings.front().text;
        const MObject holder = mayastub::findNode("holder");
        mayastub::AttrInfo info;
        ASSERT_TRUE(mayastub::attributeInfo(holder, "sampleRate", info));
        EXPECT_EQ(info.type, mayastub::AttrType::kShort);
        EXPECT_EQ(mayastub::getAttr(holder, "srt").asDouble(), 24.0);
        ASSERT_TRUE(mayastub::attributeInfo(holder, "driver", info));
        EXPECT_EQ(info.type, mayastub::AttrType::kMessage);
        EXPECT_EQ(mayastub::findPlug("holder.driver").source().name(), MString("source.message"));
        EXPECT_EQ(mayastub::getAttr(holder, "fatZ").asDouble(), 1.0);
    }
}

// A cut or damaged file is an error naming the byte offset and the chunk; the reader never reads
// past the end.
TEST(MayaBinaryReader, DamagedFilesNameTheByteAndTheChunk) {
    iff::Writer w;
    const std::string good = sampleScene(w);
    struct Case {
        std::string name;
        std::string bytes;
        std::string error;
    };
    std::string wrongForm = good;
    wrongForm.replace(16, 4, "Mayb");
    std::string hugeChunk = good;
    // The first chunk of the header group (VERS) claims more than the group holds.
    hugeChunk.replace(40 + 8, 8, iff::be(1ull << 40, 8));
    const Case cases[] = {
        {"empty", "", "t.mb: byte 0: too short for a Maya binary file"},
        {"not iff", "//Maya ASCII 2020 scene\n", "t.mb: byte 0: not a Maya binary file"},
        {"wrong form", wrongForm, "t.mb: byte 0: group 'FOR8' holds 'Mayb', not a Maya scene"},
        {"cut in the top header", good.substr(0, 10),
         "t.mb: byte 0: a chunk header needs 16 bytes but the file ends after 10"},
        {"cut in a group header", good.substr(0, 30),
         "t.mb: byte 20: a chunk header needs 16 bytes but the file ends after 10"},
        {"cut in a chunk", good.substr(0, 58),
         "t.mb: byte 40: chunk 'VERS' of 4 bytes runs past the end of the file (2 bytes left)"},
        {"cut between chunks", good.substr(0, 60),
         "t.mb: byte 60: the file ends inside group 'HEAD' of 52 bytes at byte 20"},
        // A sparse file's zeros: one error, not a step per header's worth of bytes.
        {"zeros where chunks should be", w.group("Maya", {std::string(64, '\0')}),
         "t.mb: byte 20: no chunk starts here: its tag '\\x00\\x00\\x00\\x00' is not four "
         "printable characters"},
        {"chunk past its group", hugeChunk,
         "t.mb: byte 40: chunk 'VERS' of 1099511627776 bytes runs "
         "past the end of group 'HEAD' at byte 20"},
    };
    for (const Case& c : cases) {
        const mayabinary::ReadResult r = read(c.bytes);
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_THAT(r.error, StartsWith(c.error)) << c.name;
    }
    // Every cut of a whole file fails cleanly, naming a byte inside the file.
    for (size_t n = 0; n < good.size(); ++n) {
        const mayabinary::ReadResult r = read(good.substr(0, n));
        ASSERT_FALSE(r.ok) << n;
        EXPECT_LE(r.errorOffset, n) << n;
        EXPECT_THAT(r.error, StartsWith("t.mb: byte " + std::to_string(r.errorOffset) + ": ")) << n;
    }
}

// As many items and as long a string as the ASCII reader keeps; more is a warning naming the
// chunk, and nothing of it is kept.
TEST(MayaBinaryReader, ValuesPastTheItemAndByteCapsAreCutWithAWarningNamingTheChunk) {
    iff::Writer w;
    auto strings = [](uint32_t n) { return iff::be(n, 4) + std::string(n, '\0'); };
    auto components = [](uint32_t ranges) {
        std::string list = iff::be(1, 4) + "CMDV" + iff::be(ranges, 4);
        for (uint32_t r = 0; r < ranges; ++r)
            list += iff::be(r, 4) + iff::be(r, 4);
        return list;
    };
    const struct {
        const char* what;
        const char* tag;
        std::string payload;
        const char* warning;  // empty: kept without one
    } rows[] = {
        {"strings at the cap", "STR#", strings(1u << 20), ""},
        {"one string more", "STR#", strings((1u << 20) + 1),
         "chunk 'STR#' of pCube1: 'a' has more than 1048576 items; not kept"},
        {"components past the cap", "CMP#", components((1u << 20) + 1),
         "chunk 'CMP#' of pCube1: 'a': more than 1048576 items; not kept"},
        {"a string of 16 MiB", "STR ", iff::cstr(std::string(size_t(16) << 20, 's')), ""},
        {"a string longer", "STR ", iff::cstr(std::string((size_t(16) << 20) + 1, 's')),
         "chunk 'STR ' of pCube1: a string longer than 16 MiB is not kept"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const mayabinary::ReadResult r = read(w.scene(
            "2020", {w.node("XFRM", "pCube1", "", kUuid, {w.attr(row.tag, "a", row.payload)})}, 1));
        ASSERT_TRUE(r.ok) << r.error;
        const bool kept = mayastub::hasAttribute(mayastub::findNode("pCube1"), "a");
        if (std::string(row.warning).empty()) {
            EXPECT_TRUE(r.warnings.empty()) << r.warnings.front().text;
            EXPECT_TRUE(kept);
        } else {
            ASSERT_EQ(r.warnings.size(), 1u);
            EXPECT_THAT(r.warnings[0].text, HasSubstr(row.warning));
            EXPECT_FALSE(kept);
        }
    }
}

TEST(MayaBinaryReader, GroupsNestedTooDeepAreAnError) {
    iff::Writer w;
    std::string inner = w.chunk("CREA", "x");
    for (int i = 0; i < 12; ++i)
        inner = w.group("XFRM", {inner});
    const mayabinary::ReadResult r = read(w.group("Maya", {inner}));
    EXPECT_FALSE(r.ok);
    EXPECT_THAT(r.error, HasSubstr("groups nested more than 8 deep"));
}

}  // namespace

namespace {

// A curve shape's data chunk holds what a .ma file lists, as words and doubles: degree, spans,
// form, a rational byte, dimension, the knots and the vertices after their counts.
std::string curveChunk(const iff::Writer& w, bool rational, int extraVertices = 0) {
    using iff::be;
    using iff::f64;
    std::string data = be(2, 4) + be(1, 4) + be(0, 4) + std::string(1, rational ? '\1' : '\0') +
                       be(3, 4) + be(4, 4) + f64(0) + f64(0) + f64(1) + f64(1) +
                       be(3 + extraVertices, 4);
    const double w1 = rational ? std::sqrt(0.5) : 1.0;
    const double cvs[3][4] = {{2, 0, 0, 1}, {2, 2, 0, w1}, {0, 2, 0, 1}};
    for (const auto& cv : cvs)
        for (int c = 0; c < (rational ? 4 : 3); ++c)
            data += f64(cv[c]);
    return w.attr("NRBC", "cc", data);
}

TEST(MayaBinaryReader, CurveDataIsReadForWhatEvaluatesIt) {
    iff::Writer w;
    for (bool rational : {false, true}) {
        const mayabinary::ReadResult r = read(w.scene(
            "2020",
            {w.node("XFRM", "path", "", kUuid, {}),
             w.node("NCRV", "pathShape", "path", std::string(16, '\2'), {curveChunk(w, rational)}),
             w.node("NCIN", "info", "", std::string(16, '\3'), {}),
             w.list("CONS", {w.group("CONN", {w.chunk("CWFL", std::string(1, '\0') +
                                                                  iff::cstr("pathShape.ws[0]") +
                                                                  iff::cstr("info.ic"))})})},
            4));
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_TRUE(r.warnings.empty()) << r.warnings.front().text;
        const mayastub::Value data = mayastub::getAttr("pathShape.cc");
        ASSERT_NE(data.asNurbsCurve(), nullptr);
        EXPECT_EQ(data.asNurbsCurve()->rational, rational);
        EXPECT_EQ(data.asNurbsCurve()->knots, (std::vector<double>{0, 0, 1, 1}));
        // The rational one is a quarter circle of radius 2.
        const double length = mayastub::findPlug("info.al").asDouble();
        if (rational)
            EXPECT_NEAR(length, std::acos(-1.0), 1e-12);
        else
            EXPECT_GT(length, 2 * std::sqrt(2.0));
    }
    const mayabinary::ReadResult bad = read(w.scene(
        "2020", {w.node("NCRV", "pathShape", "", std::string(16, '\2'), {curveChunk(w, false, 1)})},
        1));
    ASSERT_TRUE(bad.ok) << bad.error;
    ASSERT_EQ(bad.warnings.size(), 1u);
    EXPECT_THAT(bad.warnings[0].text,
                HasSubstr("'cc': not a curve: the curve's control vertices do not fill the chunk"));
}

}  // namespace
