// Reference edit records of every kind and form, each replayed on a referenced file that makes
// the connections and values the edit changes, from a .ma shot and from a .mb shot holding the
// same records: both readers hand them to one applier, so both must end in the same scene.

#include <mayabinary/MayaSceneReader.h>

#include <maya/MObject.h>
#include <mayastub/Scene.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "IffBuilder.h"
#include "ReadTextSupport.h"
#include "SceneFolder.h"

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

using iff::be;
using iff::cstr;

// One field of a record: a number or a text.
struct Item {
    Item(int n) : number(true), text(std::to_string(n)), value(n) {}
    Item(const char* s) : text(s) {}
    bool number = false;
    std::string text;
    int value = 0;
};
using Record = std::vector<Item>;

// The referenced files: the asset makes what the edits change, the other file is a second
// reference for the links between two references.
const char* const kAsset =
    "//Maya ASCII 2020 scene\nrequires maya \"2020\";\ncurrentUnit -l centimeter -a degree -t "
    "film;\n"
    "createNode transform -n \"grp\";\n"
    "createNode transform -n \"box\";\n\tsetAttr \".tz\" 1;\n"
    "createNode mesh -n \"boxShape\" -p \"box\";\n"
    "createNode transform -n \"ctrl\";\n\taddAttr -ln \"note\" -dt \"string\";\n"
    "\tsetAttr \".tz\" 1;\n"
    "createNode animCurveTL -n \"ctrl_translateX\";\n\tsetAttr -s 2 \".ktv[0:1]\"  1 0 10 5;\n"
    "createNode polyTweakUV -n \"tweakUV\";\n"
    "createNode polySoftEdge -n \"soften\";\n"
    "createNode polyUnite -n \"unite\";\n"
    "createNode lambert -n \"red\";\n"
    "createNode shadingEngine -n \"redSG\";\n"
    "connectAttr \"ctrl_translateX.o\" \"ctrl.tx\";\n"
    "connectAttr \"ctrl.ty\" \"box.ty\";\n"
    "connectAttr \"boxShape.iog\" \"redSG.dsm\" -na;\n"
    "connectAttr \"red.oc\" \"redSG.ss\";\n"
    "connectAttr \"tweakUV.out\" \"boxShape.i\";\n"
    "connectAttr \"tweakUV.out\" \"soften.ip\";\n"
    "connectAttr \"boxShape.o\" \"unite.ip[0]\";\n"
    "connectAttr \"ctrl.msg\" \":defaultLastHiddenSet.gn\" -na;\n";
const char* const kOther = "//Maya ASCII 2020 scene\ncreateNode transform -n \"dst\";\n";

struct EditCase {
    const char* name;
    std::vector<Record> a;  // records of aRN
    std::vector<Record> b;  // records of bRN
    std::vector<std::pair<const char*, const char*>> shotLinks;
    const char* linked = nullptr;    // a connection the scene has afterwards
    const char* unlinked = nullptr;  // one the asset made that is gone
    const char* plug = nullptr;      // a value afterwards: plug, component, value
    unsigned component = 0;
    double value = 0;
    const char* gone = nullptr;       // an attribute "node.attr" that is gone
    const char* warning = nullptr;    // what the one edits warning says; none without
    std::vector<Record> aFirst = {};  // records of aRN in a group before those of a
};

const char* const kLight = ":defaultLightSet.message";

const EditCase kCases[] = {
    {"parent",
     {{0, "|a:box", "|a:grp", "-s -r "}},
     {},
     {},
     nullptr,
     nullptr,
     "|a:grp|a:box.tz",
     0,
     1},
    {"addAttr then setAttr",
     {{1, "|a:ctrl", "extra", "ex", " -ci 1 -at \"double\""}, {2, "|a:ctrl", "extra", " 2.5"}},
     {},
     {},
     nullptr,
     nullptr,
     "a:ctrl.extra",
     0,
     2.5},
    {"setAttr", {{2, "|a:ctrl", "translateZ", " 7"}}, {}, {}, nullptr, nullptr, "a:ctrl.tz", 0, 7},
    {"disconnect",
     {{3, "|a:ctrl.translateY", "|a:box.translateY", ""}},
     {},
     {},
     nullptr,
     "a:ctrl.translateY -> a:box.translateY"},
    {"disconnect from the array it went into",
     {{3, "|a:box|a:boxShape.instObjGroups", "a:redSG.dagSetMembers", "-na"}},
     {},
     {},
     nullptr,
     "a:boxShape.instObjGroups[0] -> a:redSG.dagSetMembers[0]"},
    {"disconnect of what the file never connected",
     {{3, "|a:ctrl.translateZ", "|a:box.translateZ", ""}},
     {},
     {},
     nullptr,
     nullptr,
     nullptr,
     0,
     0,
     nullptr,
     "|a:ctrl.translateZ -> |a:box.translateZ is not connected"},
    // Edits name attributes by their long names, files by their short ones, also on node types
    // the stand-in does not know and on default nodes no file creates.
    {"disconnect named by long names",
     {{3, "a:tweakUV.output", "|a:box|a:boxShape.inMesh", ""}},
     {},
     {},
     nullptr,
     "a:tweakUV.output -> a:boxShape.inMesh"},
    {"disconnect from a poly modifier's input",
     {{3, "a:tweakUV.output", "a:soften.inputPolymesh", ""}},
     {},
     {},
     nullptr,
     "a:tweakUV.output -> a:soften.inputPolymesh"},
    {"disconnect from a polyUnite's inputs",
     {{3, "|a:box|a:boxShape.outMesh", "a:unite.inputPoly[0]", ""}},
     {},
     {},
     nullptr,
     "a:boxShape.outMesh -> a:unite.inputPoly[0]"},
    {"disconnect from a default set",
     {{3, "a:ctrl.message", ":defaultLastHiddenSet.groupNodes", "-na"}},
     {},
     {},
     nullptr,
     "a:ctrl.message -> defaultLastHiddenSet.groupNodes[0]"},
    {"the shot's layer drives a referenced node through a placeholder",
     {{5, 4, "aRN", "|a:box.drawOverride", "aRN.placeHolderList[7]", ""}},
     {},
     {{"layer1.di", "aRN.phl[7]"}},
     "layer1.drawInfo -> a:box.drawOverride"},
    {"deleteAttr",
     {{4, "|a:ctrl", "note", ""}},
     {},
     {},
     nullptr,
     nullptr,
     nullptr,
     0,
     0,
     "a:ctrl.note"},
    {"placeholders of one reference linked",
     {{5, 0, "aRN", "|a:box.translateZ", "|a:ctrl.rotateX", "aRN.placeHolderList[1]",
       "aRN.placeHolderList[2]", "a:box.rx"}},
     {},
     {{"aRN.phl[1]", "aRN.phl[2]"}},
     "a:box.translateZ -> a:ctrl.rotateX"},
    {"placeholders of two references linked",
     {{5, 1, "aRN", "|a:box.translateX", "aRN.placeHolderList[3]", ""}},
     {{5, 2, "bRN", "|b:dst.translateX", "bRN.placeHolderList[1]", ""}},
     {{"aRN.phl[3]", "bRN.phl[1]"}},
     "a:box.translateX -> b:dst.translateX"},
    {"referenced source to the shot",
     {{5, 3, "aRN", "|a:box.translateX", "aRN.placeHolderList[4]", ""}},
     {},
     {{"aRN.phl[4]", "sink.tx"}},
     "a:box.translateX -> sink.translateX"},
    {"the shot to a referenced destination",
     {{5, 4, "aRN", "|a:box.rotateY", "aRN.placeHolderList[5]", ""}},
     {},
     {{"driver.tx", "aRN.phl[5]"}},
     "driver.translateX -> a:box.rotateY"},
    {"the shot's mesh into a referenced set, at its next element",
     {{5, 4, "aRN", "a:redSG.dagSetMembers", "aRN.placeHolderList[8]", ""}},
     {},
     {{"sinkShape.iog", "aRN.phl[8]"}},
     "sinkShape.instObjGroups[0] -> a:redSG.dagSetMembers[1]"},
    {"light link",
     {{7, "link", ":lightLinker1", 2, "a:redSG.message", kLight, 0}},
     {},
     {},
     "a:redSG.message -> lightLinker1.link[0].object"},
    {"the same light link twice, kept once",
     {{7, "link", ":lightLinker1", 2, "a:redSG.message", kLight, 0},
      {7, "link", ":lightLinker1", 2, "a:redSG.message", kLight, 0}},
     {},
     {},
     "a:redSG.message -> lightLinker1.link[0].object",
     "a:redSG.message -> lightLinker1.link[1].object"},
    {"light ignored",
     {{7, "ignore", ":lightLinker1", 2, "a:redSG.message", kLight, 0}},
     {},
     {},
     "defaultLightSet.message -> lightLinker1.ignore[0].lightIgnored"},
    {"shadow link",
     {{7, "shadowLink", ":lightLinker1", 2, "a:redSG.message", kLight, 0}},
     {},
     {},
     "defaultLightSet.message -> lightLinker1.shadowLink[0].shadowLight"},
    {"shadow ignored",
     {{7, "shadowIgnore", ":lightLinker1", 2, "a:redSG.message", kLight, 0}},
     {},
     {},
     "a:redSG.message -> lightLinker1.shadowIgnore[0].shadowObjectIgnored"},
    {"key added to a referenced curve",
     {{7, "fcurve", "a:ctrl_translateX", 1, "add 20 8 2 2 1 1 0", 0}},
     {},
     {},
     nullptr,
     nullptr,
     "a:ctrl_translateX.ktv[2]",
     1,
     8},
    {"two keys added by one edit",
     {{7, "fcurve", "a:ctrl_translateX", 1, "add 20 8 2 2 1 1 0 30 9 2 2 1 1 0", 0}},
     {},
     {},
     nullptr,
     nullptr,
     "a:ctrl_translateX.ktv[3]",
     1,
     9},
    {"key replaced at its time",
     {{7, "fcurve", "a:ctrl_translateX", 1, "add 10 6 2 2 1 1 0", 0}},
     {},
     {},
     nullptr,
     nullptr,
     "a:ctrl_translateX.ktv[1]",
     1,
     6},
    {"lock and unlock", {{8, "|a:ctrl", "translateX"}, {9, "|a:ctrl", "translateX"}}, {}, {}},
    {"lock of a plug the file lacks",
     {{8, "|a:ctrl", "noSuchPlug"}},
     {},
     {},
     nullptr,
     nullptr,
     nullptr,
     0,
     0,
     nullptr,
     "lock edit: no plug |a:ctrl.noSuchPlug"},
    // Kind 6 is one Maya never writes: counted once, and the records after it still apply.
    {"a kind not known",
     {{6, "|a:ctrl", "translateX", ""},
      {7, "link", ":lightLinker1", 2, "a:redSG.message", kLight, 0}},
     {},
     {},
     "a:redSG.message -> lightLinker1.link[0].object",
     nullptr,
     nullptr,
     0,
     0,
     nullptr,
     "1 of 2 not applied (edit kind 6 is not known)"},
};

std::string melQuoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

// The .ed value of a .ma file: the owner, a first group, then the group of the records.
std::string asciiEdits(const std::string& node, const std::vector<Record>& records,
                       const std::vector<Record>& first = {}) {
    std::string out = "\t\t" + melQuoted(node);
    for (const std::vector<Record>* group : {&first, &records}) {
        out += "\n\t\t" + melQuoted(node) + " " + std::to_string(group->size());
        for (const Record& r : *group) {
            out += "\n\t\t";
            for (const Item& item : r)
                out += (item.number ? item.text : melQuoted(item.text)) + " ";
        }
    }
    return out;
}

// The REFE value of a .mb file: the same in two sections, numbers as four bytes, texts
// NUL-ended.
std::string binaryEdits(const std::string& node, const std::vector<Record>& records,
                        const std::vector<Record>& first = {}) {
    std::string out = cstr(node);
    for (const std::vector<Record>* group : {&first, &records}) {
        out += be(1, 4) + cstr(node) + be(group->size(), 4);
        for (const Record& r : *group)
            for (const Item& item : r)
                out += item.number ? be(static_cast<uint32_t>(item.value), 4) : cstr(item.text);
    }
    return out;
}

const std::string kUuid(16, '\x22');

class EditRecords : public asciitest::SceneFolder {
  protected:
    EditRecords() : SceneFolder("mvk_editrecords_") {}

    void writeShots(const EditCase& c) {
        write("asset.ma", kAsset);
        write("other.ma", kOther);
        std::string ma =
            "//Maya ASCII 2020 scene\n"
            "file -rdi 1 -ns \"a\" -rfn \"aRN\" -typ \"mayaAscii\" \"asset.ma\";\n"
            "file -rdi 1 -ns \"b\" -rfn \"bRN\" -typ \"mayaAscii\" \"other.ma\";\n"
            "file -r -ns \"a\" -dr 1 -rfn \"aRN\" -typ \"mayaAscii\" \"asset.ma\";\n"
            "file -r -ns \"b\" -dr 1 -rfn \"bRN\" -typ \"mayaAscii\" \"other.ma\";\n"
            "requires maya \"2020\";\ncurrentUnit -l centimeter -a degree -t film;\n"
            "createNode transform -n \"driver\";\n\tsetAttr \".tx\" 4;\n"
            "createNode transform -n \"sink\";\n"
            "createNode mesh -n \"sinkShape\" -p \"sink\";\n"
            "createNode displayLayer -n \"layer1\";\n";
        ma +=
            "createNode reference -n \"aRN\";\n\tsetAttr \".ed\" -type \"dataReferenceEdits\" \n" +
            asciiEdits("aRN", c.a, c.aFirst) + ";\n";
        ma +=
            "createNode reference -n \"bRN\";\n\tsetAttr \".ed\" -type \"dataReferenceEdits\" \n" +
            asciiEdits("bRN", c.b) + ";\n";
        for (const auto& link : c.shotLinks)
            ma += "connectAttr " + melQuoted(link.first) + " " + melQuoted(link.second) + ";\n";
        write("shot.ma", ma);

        iff::Writer w;
        std::vector<std::string> groups;
        const std::pair<const char*, const char*> refs[] = {{"asset.ma", "a"}, {"other.ma", "b"}};
        for (const auto& r : refs)
            groups.push_back(w.group("FRDI", {w.chunk("FRDI", be(1, 4) + fields(r, false))}));
        for (const auto& r : refs)
            groups.push_back(w.group("FREF", {w.chunk("FREF", fields(r, true))}));
        groups.push_back(w.node("XFRM", "driver", "", kUuid, {w.attr("DBLE", "tx", iff::f64(4))}));
        groups.push_back(w.node("XFRM", "sink", "", kUuid, {}));
        groups.push_back(w.node("DMSH", "sinkShape", "sink", kUuid, {}));
        groups.push_back(w.node("DSPL", "layer1", "", kUuid, {}));
        groups.push_back(w.node("REFN", "aRN", "", kUuid,
                                {w.attr("REFE", "ed", binaryEdits("aRN", c.a, c.aFirst))}));
        groups.push_back(
            w.node("REFN", "bRN", "", kUuid, {w.attr("REFE", "ed", binaryEdits("bRN", c.b))}));
        std::vector<std::string> links;
        for (const auto& link : c.shotLinks)
            links.push_back(w.group(
                "CONN",
                {w.chunk("CWFL", std::string(1, '\0') + cstr(link.first) + cstr(link.second))}));
        groups.push_back(w.list("CONS", links));
        write("shot.mb", w.scene("2020", groups, 4));
    }

    // A reference's fields as Maya writes them in FRDI and FREF chunks.
    static std::string fields(const std::pair<const char*, const char*>& r, bool deferred) {
        const std::string ns = r.second;
        return cstr(r.first) + cstr(ns) + std::string(1, '\1') +
               std::string(1, deferred ? '\1' : '\0') + cstr(ns + "RN") + std::string(2, '\0') +
               cstr("v=0;") + cstr("mayaAscii");
    }

    void check(const EditCase& c, const std::string& shot) {
        SCOPED_TRACE(std::string(c.name) + " from " + shot);
        mayastub::resetScene();
        mayastub::addDefaultNodes();
        const mayaascii::ReadResult r = mayabinary::readMayaScene(path(shot), {});
        ASSERT_TRUE(r.ok) << r.error;
        std::vector<std::string> edits;
        for (const mayaascii::Diagnostic& d : r.warnings)
            if (d.text.find("edits of") != std::string::npos)
                edits.push_back(d.text);
        if (c.warning != nullptr) {
            ASSERT_EQ(edits.size(), 1u) << ::testing::PrintToString(edits);
            EXPECT_THAT(edits[0], HasSubstr(c.warning));
        } else {
            EXPECT_TRUE(edits.empty()) << ::testing::PrintToString(edits);
        }
        const std::vector<std::string> links = asciitest::connectionList();
        EXPECT_THAT(links, Not(Contains(HasSubstr("placeHolderList"))));
        if (c.linked != nullptr) {
            EXPECT_THAT(links, Contains(c.linked));
        }
        if (c.unlinked != nullptr) {
            EXPECT_THAT(links, Not(Contains(c.unlinked)));
        }
        if (c.plug != nullptr) {
            MStatus found;
            const mayastub::Value v = mayastub::getAttr(c.plug, &found);
            ASSERT_TRUE(found) << c.plug;
            EXPECT_DOUBLE_EQ(v.component(c.component), c.value) << c.plug;
        }
        if (c.gone != nullptr) {
            const std::string plug = c.gone;
            const size_t dot = plug.find('.');
            EXPECT_FALSE(mayastub::hasAttribute(mayastub::findNode(plug.substr(0, dot)),
                                                plug.substr(dot + 1)));
        }
    }
};

TEST_F(EditRecords, EachKindAndFormChangesWhatTheReferencedFileMadeInBothFormats) {
    for (const EditCase& c : kCases) {
        writeShots(c);
        check(c, "shot.ma");
        check(c, "shot.mb");
    }
}

// Whichever of two linked references is replayed first, the link ends between their plugs:
// here the first reference holds the destination end.
TEST_F(EditRecords, TwoReferencesJoinedByPlaceholdersInEitherOrder) {
    const EditCase c = {"placeholders of two references linked, destination first",
                        {{5, 2, "aRN", "|a:box.translateX", "aRN.placeHolderList[3]", ""}},
                        {{5, 1, "bRN", "|b:dst.translateX", "bRN.placeHolderList[1]", ""}},
                        {{"bRN.phl[1]", "aRN.phl[3]"}},
                        "b:dst.translateX -> a:box.translateX"};
    writeShots(c);
    check(c, "shot.ma");
    check(c, "shot.mb");
}

// A record of a kind not known that ends a group: the next group's records still apply.
TEST_F(EditRecords, AKindNotKnownAtTheEndOfAGroupLeavesTheNextGroupWhole) {
    EditCase c = {"a kind not known, last of its group", {}, {}, {}};
    c.aFirst = {{2, "|a:ctrl", "translateY", " 3"}, {6, "|a:ctrl", "translateX", ""}};
    c.a = {{2, "|a:ctrl", "translateZ", " 7"}};
    c.plug = "a:ctrl.tz";
    c.value = 7;
    c.warning = "1 of 3 not applied (edit kind 6 is not known)";
    writeShots(c);
    check(c, "shot.ma");
    check(c, "shot.mb");
}

}  // namespace
