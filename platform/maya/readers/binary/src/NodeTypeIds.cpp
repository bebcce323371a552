#include <mayabinary/MayaBinaryReader.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <sstream>

#include <mayastub/Scene.h>

#include "ByteSource.h"
#include "ChunkWalker.h"
#include "ReaderEntry.h"

namespace mayabinary {

namespace {

struct TypeId {
    uint32_t id;
    const char* name;
};

// Maya's own node types by the id a .mb file tags their groups with, each checked against a
// real file: its .ma twin or the default names Maya gives the nodes. Sorted by id.
constexpr TypeId kBuiltInTypes[] = {
    {detail::tagOf("BLDT"), "blindDataTemplate"},
    {detail::tagOf("DCAM"), "camera"},
    {detail::tagOf("DIRL"), "directionalLight"},
    {detail::tagOf("DLAT"), "lookAt"},
    {detail::tagOf("DMSH"), "mesh"},
    {detail::tagOf("DMTI"), "materialInfo"},
    {detail::tagOf("DPLM"), "displayLayerManager"},
    {detail::tagOf("DSPL"), "displayLayer"},
    {detail::tagOf("FBLS"), "blendShape"},
    {detail::tagOf("FMPT"), "tweak"},
    {detail::tagOf("FPOS"), "dagPose"},
    {detail::tagOf("FSCL"), "skinCluster"},
    {detail::tagOf("GPID"), "groupId"},
    {detail::tagOf("GRPP"), "groupParts"},
    {detail::tagOf("JOIN"), "joint"},
    {detail::tagOf("LOCT"), "locator"},
    {detail::tagOf("NGEI"), "nodeGraphEditorInfo"},
    {detail::tagOf("OBST"), "objectSet"},
    {detail::tagOf("PCTA"), "animCurveTA"},
    {detail::tagOf("PCTL"), "animCurveTL"},
    {detail::tagOf("PCTU"), "animCurveTU"},
    {detail::tagOf("PCUB"), "polyCube"},
    {detail::tagOf("POIT"), "pointLight"},
    {detail::tagOf("PSDM"), "poseInterpolatorManager"},
    {detail::tagOf("PSPH"), "polySphere"},
    {detail::tagOf("PTOR"), "polyTorus"},
    {detail::tagOf("REFN"), "reference"},
    {detail::tagOf("RLLK"), "lightLinker"},
    {detail::tagOf("RNDL"), "renderLayer"},
    {detail::tagOf("RNLM"), "renderLayerManager"},
    {detail::tagOf("RPHO"), "phong"},
    {detail::tagOf("RPL2"), "place2dTexture"},
    {detail::tagOf("RTFT"), "file"},
    {detail::tagOf("SCRP"), "script"},
    {detail::tagOf("SDML"), "shapeEditorManager"},
    {detail::tagOf("SHAD"), "shadingEngine"},
    {detail::tagOf("XFRM"), "transform"},
};

std::string trim(std::string_view s) {
    size_t b = 0;
    size_t e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])))
        --e;
    return std::string(s.substr(b, e - b));
}

bool parseId(const std::string& text, uint32_t& id) {
    if (text.size() < 3 || text.size() > 10 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X'))
        return false;
    uint64_t v = 0;
    for (size_t i = 2; i < text.size(); ++i) {
        const char c = text[i];
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return false;
        v = v * 16 + static_cast<uint64_t>(d);
    }
    id = static_cast<uint32_t>(v);
    return true;
}

bool isTypeName(const std::string& name) {
    if (name.empty())
        return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == ':';
    });
}

}  // namespace

namespace detail {

void applyTypeGuesses(const TypeGuesses& guesses, const std::string& file, size_t& guessedNodes,
                      std::map<uint32_t, UnknownTypeId>& unknownIds,
                      std::vector<Diagnostic>& warnings) {
    const auto hexId = [](uint32_t id) {
        char text[16];
        std::snprintf(text, sizeof text, "0x%08X", id);
        return std::string(text);
    };
    for (auto& [id, unknown] : unknownIds) {
        const TypeGuess* taken = nullptr;
        std::string carrier;
        std::vector<std::string> carried;
        for (const TypeGuess& guess : guesses) {
            for (const MObject& node : unknown.nodes) {
                carried.clear();
                for (const std::string& attribute : guess.attributes)
                    if (mayastub::hasAttribute(node, attribute))
                        carried.push_back(attribute);
                if (!carried.empty() && carried.size() >= guess.needed) {
                    taken = &guess;
                    carrier = mayastub::nodeName(node);
                    break;
                }
            }
            if (taken)
                break;
        }
        if (!taken)
            continue;
        for (const MObject& node : unknown.nodes)
            if (mayastub::isAlive(node) && mayastub::retypeNode(node, taken->type))
                ++guessedNodes;
        std::string names;
        for (const std::string& attribute : carried)
            names += (names.empty() ? "" : ", ") + attribute;
        if (unknown.warning < warnings.size())
            warnings[unknown.warning].text = file + ": byte " + std::to_string(unknown.offset) +
                                             ": node type id " + hexId(id) + " is taken as " +
                                             taken->type + ": its node '" + carrier + "' carries " +
                                             names + "; a --node-types file with the line '" +
                                             hexId(id) + " = " + taken->type + "' makes it certain";
        unknown.taken = true;
        std::vector<MObject>().swap(unknown.nodes);
    }
    if (guessedNodes != 0)
        return;
    std::string types;
    for (const TypeGuess& guess : guesses)
        types += (types.empty() ? "" : " or ") + guess.type;
    for (auto& entry : unknownIds) {
        const UnknownTypeId& unknown = entry.second;
        if (!unknown.taken && unknown.warning < warnings.size())
            warnings[unknown.warning].text +=
                "; this file yields no " + types + " node: some may be hidden behind this id";
    }
}

}  // namespace detail

const char* builtInNodeType(uint32_t id) {
    auto it = std::lower_bound(std::begin(kBuiltInTypes), std::end(kBuiltInTypes), id,
                               [](const TypeId& t, uint32_t v) { return t.id < v; });
    return it != std::end(kBuiltInTypes) && it->id == id ? it->name : nullptr;
}

bool parseNodeTypes(std::string_view text, const std::string& nameForMessages, NodeTypeTable& table,
                    std::string& error) {
    NodeTypeTableCheck check;
    return parseNodeTypes(text, nameForMessages, table, error, check);
}

bool parseNodeTypes(std::string_view text, const std::string& nameForMessages, NodeTypeTable& table,
                    std::string& error, NodeTypeTableCheck& check) {
    const auto hexId = [](uint32_t id) {
        char digits[16];
        std::snprintf(digits, sizeof digits, "0x%08X", id);
        return std::string(digits);
    };
    std::map<uint32_t, int> lineOf;  // where this table named each id
    int lineNo = 0;
    // Windows editors may start a UTF-8 file with a byte order mark.
    size_t begin = text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
    while (begin <= text.size()) {
        size_t end = text.find('\n', begin);
        if (end == std::string_view::npos)
            end = text.size();
        ++lineNo;
        const std::string line = trim(text.substr(begin, end - begin));
        begin = end + 1;
        if (line.empty() || line[0] == '#')
            continue;
        const size_t eq = line.find('=');
        uint32_t id = 0;
        const std::string name =
            eq == std::string::npos ? std::string() : trim(line.substr(eq + 1));
        if (eq == std::string::npos || !parseId(trim(line.substr(0, eq)), id) ||
            !isTypeName(name)) {
            error = nameForMessages + ":" + std::to_string(lineNo) +
                    ": expected '0xXXXXXXXX = typeName', not '" + line + "'";
            return false;
        }
        const std::string where = nameForMessages + ":" + std::to_string(lineNo) + ": ";
        if (const char* own = builtInNodeType(id); own != nullptr && name != own) {
            if (!check.overrideBuiltIn) {
                error =
                    where + hexId(id) + " is Maya's own id of '" + own + "', not '" + name + "'";
                return false;
            }
            check.warnings.push_back(where + hexId(id) + " = " + name + " replaces Maya's own '" +
                                     own + "'");
        }
        const auto [earlier, first] = lineOf.emplace(id, lineNo);
        if (!first) {
            const std::string before = table[id];
            check.warnings.push_back(
                where + hexId(id) + " is given again (line " + std::to_string(earlier->second) +
                (before == name ? " gave it too)" : " named it '" + before + "'; this line wins)"));
            earlier->second = lineNo;
        }
        table[id] = name;
    }
    return true;
}

bool readNodeTypesFile(const std::string& path, NodeTypeTable& table, std::string& error) {
    mayaascii::detail::RegularFile file;
    std::string text;
    std::string why;
    if (!file.open(path, why) ||
        !mayaascii::detail::readWholeFile(file, uint64_t{1} << 20, text, why)) {
        error = path + ": " + why;
        return false;
    }
    return parseNodeTypes(text, path, table, error);
}

}  // namespace mayabinary
