// The host's report pieces on their own: the JSON writer against the tree writer it replaces,
// the index of messages by node, the pairing of entries with procedurals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include <redshift/RSProceduralRegistry.h>

#include "report/HostLog.h"
#include "renderer/HostObjects.h"
#include "report/JsonWriter.h"
#include "report/NodeMessages.h"
#include "renderer/ProceduralMatcher.h"
#include "report/Formatting.h"

namespace {

using crowdproxy::JsonWriter;
using Json = nlohmann::ordered_json;

std::string treeDump(const Json& json, int indent) {
    return json.dump(indent, ' ', false, Json::error_handler_t::replace);
}

// Equal texts; otherwise where they part, without printing megabytes.
testing::AssertionResult sameText(const std::string& got, const std::string& want) {
    if (got == want) {
        return testing::AssertionSuccess();
    }
    size_t at = 0;
    while (at < got.size() && at < want.size() && got[at] == want[at]) {
        ++at;
    }
    const size_t from = at < 40 ? 0 : at - 40;
    return testing::AssertionFailure()
           << "they part at byte " << at << ": got ..." << got.substr(from, 80) << "... want ..."
           << want.substr(from, 80) << "...";
}

// What the report used to build for a float: the 9-digit text read back as a double.
Json treeFloat(float value) {
    if (!std::isfinite(value)) {
        return crowdproxy::formatFloat(value);
    }
    return std::strtod(crowdproxy::formatFloat(value).c_str(), nullptr);
}

// Writes the same value through both writers.
void both(JsonWriter& writer, Json& tree, const Json& value) {
    if (value.is_object()) {
        writer.beginObject();
        tree = Json::object();
        for (auto it = value.begin(); it != value.end(); ++it) {
            writer.key(it.key());
            both(writer, tree[it.key()], it.value());
        }
        writer.endObject();
    } else if (value.is_array()) {
        writer.beginArray();
        tree = Json::array();
        for (const Json& item : value) {
            tree.push_back(Json());
            both(writer, tree.back(), item);
        }
        writer.endArray();
    } else if (value.is_string()) {
        writer.string(value.get<std::string>());
        tree = value;
    } else if (value.is_boolean()) {
        writer.boolean(value.get<bool>());
        tree = value;
    } else if (value.is_number_unsigned()) {
        writer.unsignedInteger(value.get<uint64_t>());
        tree = value;
    } else if (value.is_number_integer()) {
        writer.integer(value.get<int64_t>());
        tree = value;
    } else if (value.is_number_float()) {
        writer.number(value.get<double>());
        tree = value;
    } else {
        writer.null();
        tree = value;
    }
}

TEST(JsonWriter, WritesTheTreeWritersBytes) {
    const Json cases[] = {
        Json::object(),
        Json::array(),
        Json::parse(R"({"a": [], "b": {}, "c": [1, [2, {}], {"d": null}], "e": true, "f": false})"),
        Json::parse(R"([-9223372036854775808, 18446744073709551615, 0, -1, 1.5, 1e300, 1e-7])"),
        Json::parse(
            R"({"q": "quote \" backslash \\ tab \t nl \n bell \u0007 del \u007f", "u": "é€𝄞"})"),
        Json(std::string("stray \xff byte, cut \xe2\x82 sequence, \xc0\xaf overlong")),
        Json(std::string("nul \0 inside", 12)),
        Json(std::numeric_limits<double>::quiet_NaN()),
        // Longer than the writer's buffer, plain and with escapes, and many small values that
        // cross its end at every possible offset.
        Json(std::string(3 << 20, 'x')),
        Json(std::string(3 << 20, '"')),
        Json([] {
            Json many = Json::array();
            for (int i = 0; i < 200000; ++i) {
                many.push_back(Json{{"k" + std::to_string(i % 7), std::string(i % 13, 'v')}});
            }
            return many;
        }()),
    };
    for (const Json& value : cases) {
        for (int indent : {2, -1}) {
            std::ostringstream out;
            Json tree;
            {
                JsonWriter writer(out, indent);
                both(writer, tree, value);
            }
            EXPECT_TRUE(sameText(out.str(), treeDump(tree, indent))) << indent;
        }
    }
}

TEST(JsonWriter, EscapesWhereverTheByteSits) {
    // The writer checks texts many bytes at a time: a byte to escape at any offset of texts
    // around each step's length, as a value and as a member name.
    const char special[] = {'\x01', '\x1f', '"', '\\', '\x7f', '\x80', '\xc3', '\xff', ' ', '~'};
    for (char c : special) {
        for (size_t length : {1, 2, 7, 8, 9, 15, 16, 17, 23, 24, 25, 31, 32, 33, 41}) {
            for (size_t at = 0; at < length; ++at) {
                std::string text(length, 'a');
                text[at] = c;
                std::ostringstream out;
                {
                    JsonWriter writer(out, -1);
                    writer.beginObject();
                    writer.member(text, text);
                    writer.endObject();
                }
                const Json tree = {{text, text}};
                EXPECT_TRUE(sameText(out.str(), treeDump(tree, -1)))
                    << "byte " << int(static_cast<unsigned char>(c)) << " at " << at << " of "
                    << length;
            }
        }
    }
}

TEST(JsonWriter, MadeKeysWriteWhatKeyWrites) {
    // Keys made in one object serve every object at that depth, first member or not; used at
    // another depth they still write the right bytes.
    for (int indent : {2, 0, -1}) {
        std::ostringstream out;
        {
            JsonWriter writer(out, indent);
            writer.beginArray();
            writer.beginObject();
            const crowdproxy::JsonKey a = writer.makeKey("a");
            const crowdproxy::JsonKey odd = writer.makeKey("q\"\x01\xff");
            const crowdproxy::JsonKey c = writer.makeKey("c");
            for (int i = 0; i < 3; ++i) {
                if (i > 0) {
                    writer.beginObject();
                }
                writer.member(i == 1 ? odd : a, i);
                writer.member(i == 1 ? a : odd, "v");
                writer.key(c);
                writer.beginObject();
                writer.member(a, true);
                writer.endObject();
                writer.endObject();
            }
            writer.endArray();
        }
        const std::string odd = "q\"\x01\xff";
        const Json tree = Json::array({Json{{"a", 0}, {odd, "v"}, {"c", {{"a", true}}}},
                                       Json{{odd, 1}, {"a", "v"}, {"c", {{"a", true}}}},
                                       Json{{"a", 2}, {odd, "v"}, {"c", {{"a", true}}}}});
        EXPECT_TRUE(sameText(out.str(), treeDump(tree, indent))) << indent;
    }
}

TEST(JsonWriter, FloatsMatchTheTreeWriter) {
    const float values[] = {0.0f,
                            -0.0f,
                            1.0f,
                            -1.0f,
                            0.1f,
                            1.0f / 3.0f,
                            100.0f,
                            16777216.0f,
                            999999936.0f,
                            1e9f,
                            3e38f,
                            1e-38f,
                            1e-45f,
                            -123.456f,
                            2.5e-5f,
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()};
    std::vector<float> all(std::begin(values), std::end(values));
    // Bit patterns spread over every exponent, denormals and both signs.
    uint32_t bits = 12345;
    for (int i = 0; i < 200000; ++i) {
        bits = bits * 1664525u + 1013904223u;
        float value;
        std::memcpy(&value, &bits, sizeof value);
        all.push_back(value);
    }
    for (float value : all) {
        if (std::isfinite(value)) {
            char printed[32];
            std::snprintf(printed, sizeof printed, "%.9g", static_cast<double>(value));
            ASSERT_EQ(crowdproxy::formatFloat(value), printed);
        }
    }
    std::ostringstream out;
    Json tree = Json::array();
    {
        JsonWriter writer(out);
        writer.floats(all.data(), all.size());
        for (float value : all) {
            tree.push_back(treeFloat(value));
        }
    }
    EXPECT_TRUE(sameText(out.str(), treeDump(tree, 2)));
}

TEST(HostLog, KeepsEachRecordsOwnNames) {
    // Names repeat from one record to the next, or nearly: a prefix, a longer one, one with a
    // NUL inside (only a whole record can carry that), then its part before the NUL.
    const std::string withNul("a.cpp\0tail", 10);
    const std::vector<std::pair<std::string, std::string>> names = {
        {"a.cpp", "Eval"}, {"a.cpp", "Eval"},   {"a.cp", "Eva"},   {"a.cppx", "Evalx"},
        {withNul, "Eval"}, {"a.cpp", "Eval"},   {withNul, "Eval"}, {"", ""},
        {"a.cpp", ""},     {"b.cpp", "Create"}, {"a.cpp", "Eval"},
    };
    crowdproxy::HostLog log;
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string text = "message " + std::to_string(i);
        if (names[i].first.find('\0') != std::string::npos || i % 2 == 0) {
            mvk::LogRecord record;
            record.text = text;
            record.file = names[i].first;
            record.function = names[i].second;
            record.line = static_cast<int>(i);
            log.write(record);
        } else {
            log.writeParts(1, 2, text.c_str(), names[i].first.c_str(), static_cast<int>(i),
                           names[i].second.c_str());
        }
    }
    ASSERT_EQ(log.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(log[i].file, names[i].first) << i;
        EXPECT_EQ(log[i].function, names[i].second) << i;
        EXPECT_EQ(log[i].text, "message " + std::to_string(i)) << i;
        EXPECT_EQ(log[i].line, static_cast<int>(i));
        const bool whole = names[i].first.find('\0') != std::string::npos || i % 2 == 0;
        EXPECT_EQ(log[i].module, whole ? 0 : 1) << i;
        EXPECT_EQ(log[i].severity, whole ? 0 : 2) << i;
    }
    // The same place, line and text again and again, then a record that differs from it in
    // one part only: each keeps its own.
    crowdproxy::HostLog runs;
    const int parts[][3] = {{1, 2, 10}, {1, 2, 10}, {1, 2, 11}, {1, 3, 10}, {2, 2, 10}, {1, 2, 10}};
    for (const auto& part : parts) {
        runs.writeParts(part[0], part[1], "same", "f.cpp", part[2], "F");
    }
    // One buffer of the sender's, rewritten between messages: texts again, texts in a run that
    // repeats, and a run that goes another way at its second text.
    char buffer[] = "text 0";
    const std::string digits = "12113123124221";
    for (char digit : digits) {
        buffer[5] = digit;
        runs.writeParts(1, 2, buffer, "f.cpp", 10, "F");
    }
    ASSERT_EQ(runs.size(), 6u + digits.size());
    for (size_t i = 0; i < digits.size(); ++i) {
        EXPECT_EQ(runs[6 + i].text, std::string("text ") + digits[i]) << i;
    }
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(runs[i].module, parts[i][0]) << i;
        EXPECT_EQ(runs[i].severity, parts[i][1]) << i;
        EXPECT_EQ(runs[i].line, parts[i][2]) << i;
    }
}

TEST(HostLog, EachRecordCarriesTheNodeSetWhenItWasWritten) {
    crowdproxy::HostLog log;
    const char* const nodes[] = {"", "|a|b", "|a|b", "|c", "", "|a|b"};
    for (const char* node : nodes) {
        log.setNode(node);
        log.writeParts(1, 1, "text", "f.cpp", 1, "Eval");
    }
    ASSERT_EQ(log.size(), 6u);
    for (size_t i = 0; i < log.size(); ++i) {
        EXPECT_EQ(log[i].node, nodes[i]) << i;
    }
}

TEST(NodeMessages, FindsWholePathsOnly) {
    crowdproxy::StringTable nodes;
    for (const char* path : {"|a|b", "|a|bc", "|a|b|c", "|x-y|z", "|a|b"}) {
        nodes.add(path);
    }
    crowdproxy::HostLog log;
    const char* texts[] = {
        "node |a|b misses an attribute",  // 0 and its namesake 4
        "node |a|bc, then |a|b|c.",       // 1, 2
        "|a|bcd and |a|b_ and |a|b:ns",   // none
        "ends with |a|b",                 // 0, 4
        "|x-y|z and |a|b|c|a|b",          // 3, 2; "|a|b" at the end follows "c", still whole
        "no path at all",                 // none
    };
    for (const char* text : texts) {
        mvk::LogRecord record;
        record.text = text;
        log.write(record);
    }
    crowdproxy::NodeMessages messages(nodes, log);
    const std::vector<std::vector<uint32_t>> expected = {{0, 3, 4}, {1}, {1}, {4}, {0, 3, 4}};
    for (size_t node = 0; node < nodes.size(); ++node) {
        std::vector<uint32_t> got(messages.begin(node), messages.end(node));
        EXPECT_EQ(got, expected[node]) << nodes[node];
        for (uint32_t record = 0; record < log.size(); ++record) {
            const bool listed = std::find(got.begin(), got.end(), record) != got.end();
            EXPECT_EQ(listed, crowdproxy::mentionsNode(texts[record], nodes[node]))
                << nodes[node] << " in " << texts[record];
        }
    }
    EXPECT_EQ(messages.unnamed(log), 2u);
    mvk::LogRecord later;
    later.text = "logged after the index: |a|b";
    log.write(later);
    later.text = "and one naming nothing";
    log.write(later);
    EXPECT_EQ(messages.unnamed(log), 3u);
}

}  // namespace

namespace {

// The rule the matcher must keep, as the host once ran it: for each node in turn, the first
// live crowd procedural, not yet claimed, that carries the node's name.
std::vector<const RSProcedural*> claimOneByOne(const std::vector<RSProcedural*>& attached,
                                               const std::vector<std::string>& nodes) {
    std::vector<bool> claimed(attached.size(), false);
    std::vector<const RSProcedural*> out;
    for (const std::string& node : nodes) {
        const RSProcedural* found = nullptr;
        for (size_t k = 0; k < attached.size() && !found; ++k) {
            if (claimed[k] || !RS_IsLiveProcedural(attached[k])) {
                continue;  // a dead one must not even be looked at
            }
            auto* crowd = dynamic_cast<crowdproxy::CrowdProcedural*>(attached[k]);
            if (crowd && crowd->name() == node + "RedShift") {
                claimed[k] = true;
                found = attached[k];
            }
        }
        out.push_back(found);
    }
    return out;
}

TEST(ProceduralMatcher, ClaimsWhatTheOneByOneRuleClaims) {
    ASSERT_TRUE(crowdproxy::registerCrowdProceduralType());
    const uint32_t* id = crowdproxy::kCrowdProceduralTypeId;
    const auto make = [&](const std::string& name) {
        return RS_Procedural_New(name.c_str(), id[0], id[1], id[2], id[3], 0, nullptr);
    };
    struct Case {
        const char* what;
        std::vector<std::string> made;   // procedural names, in the receiver's order
        std::vector<std::string> nodes;  // entries, in order
        std::vector<size_t> deleted;     // made procedurals no longer alive
    };
    const Case cases[] = {
        {"in order", {"|a", "|b", "|c"}, {"|a", "|b", "|c"}, {}},
        {"one refused", {"|a", "|c"}, {"|a", "|b", "|c"}, {}},
        {"out of order", {"|c", "|a", "|b"}, {"|a", "|b", "|c"}, {}},
        {"an earlier pass, dead", {"|a", "|b", "|a", "|b"}, {"|a", "|b"}, {0, 1}},
        {"same name twice", {"|a", "|a", "|b"}, {"|a", "|a", "|b", "|a"}, {}},
        {"a prefix is not the name", {"|ab", "|a"}, {"|a", "|ab"}, {}},
        {"nothing made", {}, {"|a"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<RSProcedural*> attached;
        for (const std::string& name : c.made) {
            attached.push_back(make(name + "RedShift"));
            ASSERT_NE(attached.back(), nullptr);
        }
        for (size_t k : c.deleted) {
            RS_Procedural_Delete(attached[k]);
        }
        const std::vector<const RSProcedural*> expected = claimOneByOne(attached, c.nodes);
        crowdproxy::ProceduralMatcher matcher(attached);
        for (size_t i = 0; i < c.nodes.size(); ++i) {
            EXPECT_EQ(matcher.claim(c.nodes[i]), expected[i]) << c.nodes[i];
        }
        for (size_t k = 0; k < attached.size(); ++k) {
            if (std::find(c.deleted.begin(), c.deleted.end(), k) == c.deleted.end()) {
                RS_Procedural_Delete(attached[k]);
            }
        }
    }
}

}  // namespace
