// References of Maya binary files, through the same resolver, namespaces and edits applier as
// those of .ma files: a .mb shot referencing a .ma and a .mb asset, a .ma shot referencing a .mb
// asset, unloaded, missing and cyclic references, and damaged reference chunks.

#include <mayabinary/MayaSceneReader.h>

#include <maya/MPlug.h>
#include <mayastub/PlugBuilder.h>
#include <mayastub/Scene.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "IffBuilder.h"
#include "ReferenceChunks.h"
#include "SceneFolder.h"

using ::testing::Contains;
using ::testing::HasSubstr;

namespace {

namespace fs = std::filesystem;
using iff::be;
using iff::cstr;

const std::string kUuid(16, '\x11');

// The fields of FRDI (with a depth) and FREF chunks, as Maya writes them.
std::string referenceFields(const std::string& path, const std::string& ns, bool deferred,
                            const std::string& node, const std::string& type) {
    return cstr(path) + cstr(ns) + std::string(1, '\1') + std::string(1, deferred ? '\1' : '\0') +
           cstr(node) + std::string(2, '\0') + cstr(deferred ? "" : "v=0;") + cstr(type);
}

struct Reference {
    std::string path, ns, node, type;
    bool deferred = false;
};

// Depth lines first, then the references themselves, as Maya orders them.
std::vector<std::string> referenceGroups(const iff::Writer& w, const std::vector<Reference>& refs) {
    std::vector<std::string> groups;
    for (const Reference& r : refs)
        groups.push_back(w.group(
            "FRDI",
            {w.chunk("FRDI", be(1, 4) + referenceFields(r.path, r.ns, r.deferred, r.node, r.type) +
                                 std::string(3, '\0'))}));
    for (const Reference& r : refs)
        groups.push_back(
            w.group("FREF", {w.chunk("FREF", referenceFields(r.path, r.ns, true, r.node, r.type) +
                                                 std::string(12, '\0'))}));
    return groups;
}

// A REFE value: the owner, an empty first section, then one group of edits.
std::string editsOf(const std::string& owner, const std::string& edits, int count) {
    return cstr(owner) + be(0, 4) + be(1, 4) + cstr(owner) + be(count, 4) + edits;
}

std::string sharedNode(const iff::Writer& w, const std::string& name, const std::string& t) {
    return w.group("XFRM", {w.chunk("CREA", std::string(1, '\x81') + cstr(name) + kUuid),
                            w.attr("DBL3", "t", t)});
}

std::string vec(double x, double y, double z) {
    return iff::f64(x) + iff::f64(y) + iff::f64(z);
}

class BinaryReferences : public asciitest::SceneFolder {
  protected:
    BinaryReferences() : SceneFolder("mvk_binref_") {}
    mayaascii::ReadResult read(const std::string& name, mayaascii::ReadOptions options = {}) {
        mayastub::resetScene();
        mayastub::addDefaultNodes();
        return mayabinary::readMayaScene(path(name), options);
    }
    static std::vector<std::string> texts(const mayaascii::ReadResult& r) {
        std::vector<std::string> out;
        for (const mayaascii::Diagnostic& d : r.warnings)
            out.push_back(d.text);
        return out;
    }

    // A .mb asset: a crate, a shared persp of its own, and a nested .ma reference.
    void writeAssets(const iff::Writer& w) {
        write("rig.ma",
              "//Maya ASCII 2020 scene\nrequires maya \"2020\";\n"
              "createNode transform -n \"ctrl\";\n\tsetAttr \".t\" -type \"double3\" 1 2 3 ;\n");
        writeScene("inner.ma", "createNode transform -n \"lid\";\n");
        std::vector<std::string> groups =
            referenceGroups(w, {{"inner.ma", "inner", "innerRN", "mayaAscii"}});
        groups.push_back(sharedNode(w, "persp", vec(99, 99, 99)));
        groups.push_back(w.node("XFRM", "crate", "", kUuid, {w.attr("DBL3", "t", vec(1, 0, 0))}));
        write("crate.mb", w.scene("2020", groups, 2));
    }
};

TEST_F(BinaryReferences, BinaryShotReadsAsciiAndBinaryAssetsInTheirNamespaces) {
    iff::Writer w;
    writeAssets(w);
    // Edits of the crate: a setAttr, and a placeholder through which the shot drives its ty.
    const std::string edits = be(2, 4) + cstr("|crates:crate") + cstr("translate") +
                              cstr(" -type \"double3\" 5 6 7") + be(5, 4) + be(4, 4) +
                              cstr("cratesRN") + cstr("|crates:crate.translateY") +
                              cstr("cratesRN.placeHolderList[1]") + cstr("");
    std::vector<std::string> groups =
        referenceGroups(w, {{"rig.ma", "rig", "rigRN", "mayaAscii"},
                            {"crate.mb", "crates", "cratesRN", "mayaBinary"},
                            {"gone.mb", "gone", "goneRN", "mayaBinary"},
                            {"shot.mb", "again", "againRN", "mayaBinary"},
                            {"rig.ma", "later", "laterRN", "mayaAscii", true}});
    groups.push_back(sharedNode(w, "persp", vec(10, 10, 10)));
    groups.push_back(w.node("XFRM", "driver", "", kUuid, {w.attr("DBLE", "tx", iff::f64(4))}));
    groups.push_back(w.node("REFN", "cratesRN", "", kUuid,
                            {w.attr("REFE", "ed", editsOf("cratesRN", edits, 2))}));
    groups.push_back(
        w.list("CONS", {w.group("CONN", {w.chunk("CWFL", std::string(1, '\0') + cstr("driver.tx") +
                                                             cstr("cratesRN.phl[1]"))})}));
    write("shot.mb", w.scene("2020", groups, 4));

    const mayaascii::ReadResult r = read("shot.mb");
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.files.size(), 7u);
    struct Expected {
        const char* path;
        const char* ns;
        bool loaded;
        const char* reason;
    };
    const Expected expected[] = {{"shot.mb", "", true, ""},
                                 {"rig.ma", "rig", true, ""},
                                 {"crate.mb", "crates", true, ""},
                                 {"inner.ma", "crates:inner", true, ""},
                                 {"gone.mb", "gone", false, "not found"},
                                 {"shot.mb", "again", false, "reference cycle"},
                                 {"rig.ma", "later", false, "unloaded"}};
    for (size_t i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r.files[i].path, i == 0 ? path("shot.mb") : expected[i].path);
        EXPECT_EQ(r.files[i].namespaceName, expected[i].ns);
        EXPECT_EQ(r.files[i].loaded, expected[i].loaded);
        EXPECT_EQ(r.files[i].reason, expected[i].reason);
    }
    EXPECT_EQ(r.files[2].resolved, path("crate.mb"));
    EXPECT_EQ(r.files[2].referenceNode, "cratesRN");

    EXPECT_EQ(mayastub::getAttr(mayastub::findNode("rig:ctrl"), "t").asDouble3(),
              (mayastub::Double3{1, 2, 3}));
    EXPECT_FALSE(mayastub::findNode("crates:inner:lid").isNull());
    // The asset's shared persp is the shot's: neither renamed nor changed.
    EXPECT_TRUE(mayastub::findNode("crates:persp").isNull());
    EXPECT_EQ(mayastub::getAttr(mayastub::findNode("persp"), "t").asDouble3(),
              (mayastub::Double3{10, 10, 10}));
    // The edits: translate set, then ty driven by the shot's driver in place of the placeholder.
    const MObject crate = mayastub::findNode("crates:crate");
    ASSERT_FALSE(crate.isNull());
    EXPECT_EQ(mayastub::getAttr(crate, "tx").asDouble(), 5.0);
    EXPECT_EQ(mayastub::getAttr(crate, "tz").asDouble(), 7.0);
    bool driven = false;
    for (const mayastub::Connection& c : mayastub::connections())
        driven = driven || (c.source.name() == MString("driver.translateX") &&
                            c.destination.name() == MString("crates:crate.translateY"));
    EXPECT_TRUE(driven);

    const std::vector<std::string> messages = texts(r);
    EXPECT_THAT(messages, Contains(HasSubstr("referenced file 'gone.mb' not found")));
    EXPECT_THAT(messages, Contains(HasSubstr("reference cycle: ")));
    EXPECT_THAT(messages, Contains(HasSubstr("(laterRN) is unloaded in this scene")));
    for (const mayaascii::Diagnostic& d : r.warnings)
        EXPECT_THAT(d.text, Not(HasSubstr("edits of"))) << d.text;
}

TEST_F(BinaryReferences, AsciiShotReadsABinaryAssetThroughTheSearchPath) {
    iff::Writer w;
    w.wide = false;
    writeAssets(w);
    fs::create_directories(folder_ / "shots");
    write(
        "shots/shot.ma",
        "file -rdi 1 -ns \"crates\" -rfn \"cratesRN\" -typ \"mayaBinary\" \"/nowhere/crate.mb\";\n"
        "file -r -ns \"crates\" -dr 1 -rfn \"cratesRN\" -typ \"mayaBinary\" "
        "\"/nowhere/crate.mb\";\n"
        "createNode reference -n \"cratesRN\";\n"
        "\tsetAttr \".ed\" -type \"dataReferenceEdits\" \"cratesRN\" \"cratesRN\" 1 "
        "2 \"|crates:crate\" \"translateZ\" \" 8\";\n");
    mayaascii::ReadOptions options;
    options.resolver.searchPaths.push_back(folder_.generic_u8string());
    const mayaascii::ReadResult r = read("shots/shot.ma", options);
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.files.size(), 3u);
    EXPECT_EQ(r.files[1].resolved, path("crate.mb"));
    EXPECT_TRUE(r.files[1].loaded) << r.files[1].reason;
    EXPECT_EQ(r.files[2].namespaceName, "crates:inner");
    EXPECT_EQ(mayastub::getAttr(mayastub::findNode("crates:crate"), "tz").asDouble(), 8.0);
    EXPECT_TRUE(r.warnings.empty()) << r.warnings.front().text;
}

TEST_F(BinaryReferences, DamagedReferenceChunksAreInputErrorsAtTheirByte) {
    iff::Writer w;
    // A reference whose fields stop after the path.
    const std::string cutFields =
        w.scene("2020", {w.group("FREF", {w.chunk("FREF", cstr("a.ma") + cstr("a"))})}, 0);
    write("cut.mb", cutFields);
    mayaascii::ReadResult r = read("cut.mb");
    EXPECT_FALSE(r.ok);
    EXPECT_THAT(r.error, HasSubstr("cut.mb: byte "));
    EXPECT_THAT(r.error, HasSubstr("chunk 'FREF' of 7 bytes: the reference is cut short"));
    EXPECT_FALSE(r.files.empty() || r.files[0].reason.empty());

    // A reference chunk that runs past the end of the file.
    const std::string whole =
        w.scene("2020", referenceGroups(w, {{"a.ma", "a", "aRN", "mayaAscii"}}), 0);
    const size_t at = whole.find("FREF", whole.find("FREF") + 4);
    write("short.mb", whole.substr(0, at + 24));
    r = read("short.mb");
    EXPECT_FALSE(r.ok);
    EXPECT_THAT(r.error, HasSubstr("short.mb: byte " + std::to_string(at) + ": chunk 'FREF'"));
}

TEST_F(BinaryReferences, EditsCutShortKeepTheRecordsBeforeTheCut) {
    iff::Writer w;
    writeAssets(w);
    const std::string edits = be(2, 4) + cstr("|crates:crate") + cstr("translateX") + cstr(" 3") +
                              be(2, 4) + cstr("|crates:crate") + cstr("trans");
    std::vector<std::string> groups =
        referenceGroups(w, {{"crate.mb", "crates", "cratesRN", "mayaBinary"}});
    groups.push_back(w.node("REFN", "cratesRN", "", kUuid,
                            {w.attr("REFE", "ed", editsOf("cratesRN", edits, 2))}));
    write("shot.mb", w.scene("2020", groups, 1));
    const mayaascii::ReadResult r = read("shot.mb");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(mayastub::getAttr(mayastub::findNode("crates:crate"), "tx").asDouble(), 3.0);
    EXPECT_THAT(texts(r), Contains(HasSubstr("edits of cratesRN: the reference edits are cut "
                                             "short")));
}

// What a .mb file's values take counts against the shot's memory budget like a .ma file's, in
// the scene and in its references; the error names the files being read.
TEST_F(BinaryReferences, BinaryValuesCountAgainstTheShotsMemoryBudget) {
    iff::Writer w;
    const std::string manyStrings = be(1u << 20, 4) + std::string(1u << 20, '\0');
    for (int copy = 0; copy < 2; ++copy)
        write("heavy" + std::to_string(copy) + ".mb",
              w.scene("2020",
                      {w.node("XFRM", "holder", "", kUuid, {w.attr("STR#", "notes", manyStrings)})},
                      1));
    write("shot.mb", w.scene("2020",
                             referenceGroups(w, {{"heavy0.mb", "a", "aRN", "mayaBinary"},
                                                 {"heavy1.mb", "b", "bRN", "mayaBinary"}}),
                             0));
    mayaascii::ReadOptions options;
    // Room for one file's strings (32 MiB, as the readers count them), not for two.
    options.limits.memory = uint64_t(48) << 20;
    const mayaascii::ReadResult r = read("shot.mb", options);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.limitReached, "memory");
    EXPECT_THAT(r.error, HasSubstr("reading stops in " + path("heavy1.mb") +
                                   " (files being read: " + path("shot.mb") + " -> " +
                                   path("heavy1.mb") + ")"));
    options.limits.memory = uint64_t(2) << 30;
    const mayaascii::ReadResult whole = read("shot.mb", options);
    ASSERT_TRUE(whole.ok) << whole.error;
    EXPECT_GT(whole.memoryKept, uint64_t(64) << 20);
}

// A reference node's edits are decoded within what the shot's memory budget leaves.
TEST_F(BinaryReferences, EditsPastTheMemoryBudgetStopTheRead) {
    iff::Writer w;
    writeAssets(w);
    std::string locks;
    for (int i = 0; i < 200000; ++i)
        locks += be(8, 4) + cstr("|crates:crate") + cstr("tx");
    std::vector<std::string> groups =
        referenceGroups(w, {{"crate.mb", "crates", "cratesRN", "mayaBinary"}});
    groups.push_back(w.node("REFN", "cratesRN", "", kUuid,
                            {w.attr("REFE", "ed", editsOf("cratesRN", locks, 200000))}));
    write("shot.mb", w.scene("2020", groups, 1));
    mayaascii::ReadOptions options;
    options.limits.memory = uint64_t(4) << 20;
    const mayaascii::ReadResult r = read("shot.mb", options);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.limitReached, "memory");
    options.limits.memory = uint64_t(2) << 30;
    EXPECT_TRUE(read("shot.mb", options).ok);
}

// Any prefix of a record stream is refused, never read past; damaged bytes never hang or crash.
TEST(ReferenceChunkDecoders, CutAndDamagedValuesFailCleanly) {
    const std::string edits = be(0, 4) + cstr("|a:n") + cstr("|a:g") + cstr("-s -r ") + be(1, 4) +
                              cstr("|a:n") + cstr("note") + cstr("nt") + cstr(" -dt \"string\"") +
                              be(5, 4) + be(0, 4) + cstr("aRN") + cstr("a:x.tx") + cstr("a:y.tx") +
                              cstr("aRN.phl[1]") + cstr("aRN.phl[2]") + cstr("") + be(9, 4) +
                              cstr("|a:n") + cstr("tx");
    const std::string value = editsOf("aRN", edits, 4);
    std::vector<mayaascii::detail::RawToken> tokens;
    std::string why;
    ASSERT_TRUE(mayabinary::detail::decodeReferenceEdits(value, tokens, why)) << why;
    // owner, group and count, then the records: kind and texts (kind 5 with its side).
    EXPECT_EQ(tokens.size(), 3u + 4u + 5u + 8u + 3u);
    for (size_t n = 0; n < value.size(); ++n) {
        tokens.clear();
        EXPECT_FALSE(mayabinary::detail::decodeReferenceEdits(value.substr(0, n), tokens, why))
            << n;
    }
    const std::string fields = referenceFields("a.ma", "a", false, "aRN", "mayaAscii");
    mayabinary::detail::ReferenceChunk chunk;
    ASSERT_TRUE(mayabinary::detail::decodeReferenceChunk(be(2, 4) + fields, true, chunk, why));
    EXPECT_EQ(chunk.depth, 2u);
    EXPECT_EQ(chunk.type, "mayaAscii");
    EXPECT_EQ(chunk.referenceNode, "aRN");
    const size_t needed = fields.find("aRN") + 4;
    for (size_t n = 0; n < needed; ++n)
        EXPECT_FALSE(
            mayabinary::detail::decodeReferenceChunk(fields.substr(0, n), false, chunk, why))
            << n;

    std::mt19937 random(21);
    for (int round = 0; round < 2000; ++round) {
        std::string damaged = value;
        for (int flips = 0; flips < 4; ++flips)
            damaged[random() % damaged.size()] = static_cast<char>(random() & 0xFF);
        tokens.clear();
        mayabinary::detail::decodeReferenceEdits(damaged, tokens, why);
        EXPECT_LE(tokens.size(), damaged.size());
    }
}

}  // namespace
