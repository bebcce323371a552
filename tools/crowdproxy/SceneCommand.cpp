#include "SceneCommand.h"

// Maya stand-in
#include <maya/MMatrix.h>
#include <maya/MTime.h>
#include <mayabinary/MayaBinaryReader.h>
#include <mayastub/Scene.h>
#include <mayastub/SceneDump.h>

#include <cmath>
#include <cstdio>
#include <iostream>
#include <sstream>

#include "Cli.h"
#include "Report.h"
#include "SceneFile.h"

namespace crowdproxy {

namespace {

using mayastub::AttrType;
using mayastub::Value;

Json jsonDouble(double v) {
    if (std::isnan(v))
        return "nan";
    if (std::isinf(v))
        return v > 0 ? "inf" : "-inf";
    return v;
}

Json jsonValue(const Value& value) {
    switch (value.type()) {
        case AttrType::kBool:
            return value.asBool();
        case AttrType::kShort:
        case AttrType::kInt:
            return static_cast<int64_t>(value.asDouble());
        case AttrType::kFloat:
            return jsonFloat(static_cast<float>(value.asDouble()));
        case AttrType::kDouble:
        case AttrType::kTime:
            return jsonDouble(value.asDouble());
        case AttrType::kString:
            return value.asString();
        case AttrType::kFloat2:
        case AttrType::kFloat3: {
            Json out = Json::array();
            for (unsigned i = 0; i < value.componentCount(); ++i)
                out.push_back(jsonFloat(static_cast<float>(value.component(i))));
            return out;
        }
        case AttrType::kDouble2:
        case AttrType::kDouble3:
        case AttrType::kInt2:
        case AttrType::kInt3:
        case AttrType::kShort2:
        case AttrType::kShort3:
        case AttrType::kMatrix: {
            const bool integral = value.type() != AttrType::kDouble2 &&
                                  value.type() != AttrType::kDouble3 &&
                                  value.type() != AttrType::kMatrix;
            Json out = Json::array();
            for (unsigned i = 0; i < value.componentCount(); ++i) {
                const double c = value.component(i);
                out.push_back(integral ? Json(static_cast<int64_t>(c)) : jsonDouble(c));
            }
            return out;
        }
        case AttrType::kStringArray: {
            Json out = Json::array();
            for (const std::string& s : value.asStringArray())
                out.push_back(s);
            return out;
        }
        default:
            return nullptr;
    }
}

std::string valueText(const Json& value) {
    return value.is_string() ? quoted(value.get<std::string>()) : dumpJson(value);
}

std::vector<std::string> parentPaths(const MObject& node) {
    std::vector<std::string> out;
    for (const MObject& parent : mayastub::parentsOf(node)) {
        const std::vector<MDagPath> paths = mayastub::dagPaths(parent);
        out.push_back(paths.empty() ? mayastub::nodeName(parent)
                                    : paths.front().fullPathName().asChar());
    }
    return out;
}

}  // namespace

bool parseSceneArguments(const std::vector<std::string>& args, size_t first,
                         ParsedCommandLine& parsed, std::string& error) {
    SceneOptions& options = parsed.scene;
    bool sceneGiven = false;
    bool positionalOnly = false;
    for (size_t i = first; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::string value;
        if (!positionalOnly && (arg == "--help" || arg == "-h")) {
            parsed.command = Command::SceneHelp;
            return true;
        }
        if (!positionalOnly && arg == "--") {
            positionalOnly = true;
        } else if (!positionalOnly && arg == "--json") {
            options.json = true;
        } else if (!positionalOnly && optionMatches(arg, "--time")) {
            if (!takeValue(args, i, "--time", value, error))
                return false;
            if (!parseFrame(value, options.time)) {
                error = "--time needs a finite number (a frame), not \"" + value + "\"";
                return false;
            }
            options.timeGiven = true;
        } else if (!positionalOnly && optionMatches(arg, "--node-types")) {
            if (!takeValue(args, i, "--node-types", value, error))
                return false;
            if (value.empty()) {
                error = "--node-types needs a file";
                return false;
            }
            options.nodeTypesFile = value;
        } else if (!positionalOnly && arg.size() > 1 && arg[0] == '-') {
            error = "unknown option " + arg + " for scene";
            return false;
        } else {
            if (sceneGiven) {
                error =
                    "scene takes one scene file, got \"" + options.scene + "\" and \"" + arg + "\"";
                return false;
            }
            if (arg.empty()) {
                error = "the scene file name is empty";
                return false;
            }
            options.scene = arg;
            sceneGiven = true;
        }
    }
    if (!sceneGiven) {
        error = "scene needs a scene file";
        return false;
    }
    parsed.command = Command::Scene;
    return true;
}

const char* sceneHelpText() {
    return "Usage: crowdproxy scene SCENE.ma|SCENE.mb [--json] [--time FRAME]\n"
           "                        [--node-types FILE]\n"
           "\n"
           "Reads a Maya ASCII or Maya binary scene and prints what the reader built: every\n"
           "node (name, type, DAG parents, UUID) with the attributes the file set, in\n"
           "Maya's internal units (centimetres, radians; times in frames of the scene's time\n"
           "unit), and every connection, source first. Values are read as a plug read gives\n"
           "them at the scene's current time.\n"
           "\n"
           "Options:\n"
           "  --json              print one JSON object instead of the listing\n"
           "  --time FRAME        evaluate at this frame of the scene's time unit\n"
           "  --node-types FILE   node type names of plug-in ids in .mb files, one per line:\n"
           "                      0x00115C00 = aiStandardSurface\n"
           "  -h, --help          show this help\n"
           "\n"
           "Reader warnings go to stderr. Exit status: 0 read, 1 the scene or the node type\n"
           "file could not be read (the message names the file and the line or byte), 2 wrong\n"
           "usage.\n";
}

int runScene(const SceneOptions& options) {
    mayabinary::NodeTypeTable types;
    std::string error;
    if (!options.nodeTypesFile.empty() && !loadNodeTypes(options.nodeTypesFile, types, error)) {
        std::cerr << "crowdproxy: cannot read node types: " << error << "\n";
        return kExitInputError;
    }
    std::string why;
    if (!isReadableSceneFile(options.scene, why)) {
        std::cerr << "crowdproxy: cannot read scene " << options.scene << ": " << why << "\n";
        return kExitInputError;
    }
    mayastub::resetScene();
    mayastub::addDefaultNodes();
    SceneRead read = readSceneFile(options.scene, types);
    for (const SceneWarning& w : read.warnings)
        std::cerr << "crowdproxy: warning: " << w.text << "\n";
    if (!read.ok) {
        std::cerr << "crowdproxy: cannot read scene: " << read.error << "\n";
        return kExitInputError;
    }
    const MTime::Unit unit = mayastub::timeUnit();
    if (options.timeGiven)
        mayastub::setCurrentTime(MTime(options.time, unit));
    const double time = mayastub::currentTime().asUnits(unit);

    Json nodes = Json::array();
    for (const MObject& node : mayastub::allNodes()) {
        Json attributes = Json::object();
        for (const mayastub::StoredValue& v : mayastub::storedValues(node))
            attributes[v.plug] = jsonValue(v.value);
        const std::string uuid = mayastub::nodeUuid(node);
        Json entry = Json::object();
        entry["name"] = mayastub::nodeName(node);
        entry["type"] = mayastub::nodeType(node);
        entry["parents"] = parentPaths(node);
        entry["uuid"] = uuid.empty() ? Json(nullptr) : Json(uuid);
        entry["attributes"] = std::move(attributes);
        nodes.push_back(std::move(entry));
    }
    Json connections = Json::array();
    for (const mayastub::Connection& c : mayastub::connections())
        connections.push_back(
            Json::array({mayastub::longPlugName(c.source), mayastub::longPlugName(c.destination)}));

    if (options.json) {
        Json out = Json::object();
        out["scene"] = options.scene;
        out["format"] = read.format;
        out["timeUnit"] = mayastub::timeUnitName(unit);
        out["time"] = jsonDouble(time);
        out["nodes"] = std::move(nodes);
        out["connections"] = std::move(connections);
        std::cout << dumpJson(out) << "\n";
        return kExitOk;
    }
    std::ostringstream text;
    text << "scene " << quoted(options.scene) << " (" << read.format << "), time unit "
         << mayastub::timeUnitName(unit) << ", time " << dumpJson(jsonDouble(time)) << "\n";
    for (const Json& node : nodes) {
        text << node["name"].get<std::string>() << " (" << node["type"].get<std::string>() << ")";
        for (const Json& parent : node["parents"])
            text << " under " << parent.get<std::string>();
        if (node["uuid"].is_string())
            text << " uuid " << node["uuid"].get<std::string>();
        text << "\n";
        for (const auto& attribute : node["attributes"].items())
            text << "  ." << attribute.key() << " = " << valueText(attribute.value()) << "\n";
    }
    text << connections.size() << " connections\n";
    for (const Json& c : connections)
        text << "  " << c[0].get<std::string>() << " -> " << c[1].get<std::string>() << "\n";
    std::cout << text.str();
    return kExitOk;
}

}  // namespace crowdproxy
