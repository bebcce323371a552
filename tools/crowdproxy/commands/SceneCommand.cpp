// The scene command: lists a scene's nodes with their parents and values, as text or JSON.

#include "SceneCommand.h"

// Maya stand-in
#include <maya/MMatrix.h>
#include <maya/MTime.h>
#include <mayabinary/MayaBinaryReader.h>
#include <mayastub/PlugBuilder.h>
#include <mayastub/Scene.h>
#include <mayastub/SceneDump.h>
#include <mvkCore/FileRead.h>
#include <mvkCore/Log.h>

#include <cmath>
#include <cstdio>
#include <iostream>
#include <sstream>

#include "report/JsonWriter.h"
#include "report/StderrLog.h"
#include "report/Formatting.h"
#include "translate/SceneFile.h"

namespace crowdproxy {

namespace {

using mayastub::AttrType;
using mayastub::Value;

void writeDouble(JsonWriter& json, double v) {
    if (std::isnan(v))
        json.string("nan");
    else if (std::isinf(v))
        json.string(v > 0 ? "inf" : "-inf");
    else
        json.number(v);
}

void writeValue(JsonWriter& json, const Value& value) {
    switch (value.type()) {
        case AttrType::kBool:
            json.boolean(value.asBool());
            return;
        case AttrType::kShort:
        case AttrType::kInt:
            json.integer(static_cast<int64_t>(value.asDouble()));
            return;
        case AttrType::kFloat:
            json.floatValue(static_cast<float>(value.asDouble()));
            return;
        case AttrType::kDouble:
        case AttrType::kTime:
            writeDouble(json, value.asDouble());
            return;
        case AttrType::kString:
            json.string(value.asString());
            return;
        case AttrType::kStringArray:
            json.beginArray();
            for (const std::string& s : value.asStringArray())
                json.string(s);
            json.endArray();
            return;
        case AttrType::kFloat2:
        case AttrType::kFloat3:
        case AttrType::kDouble2:
        case AttrType::kDouble3:
        case AttrType::kInt2:
        case AttrType::kInt3:
        case AttrType::kShort2:
        case AttrType::kShort3:
        case AttrType::kMatrix: {
            const AttrType t = value.type();
            const bool isFloat = t == AttrType::kFloat2 || t == AttrType::kFloat3;
            const bool isDouble =
                t == AttrType::kDouble2 || t == AttrType::kDouble3 || t == AttrType::kMatrix;
            json.beginArray();
            for (unsigned i = 0; i < value.componentCount(); ++i) {
                const double c = value.component(i);
                if (isFloat)
                    json.floatValue(static_cast<float>(c));
                else if (isDouble)
                    writeDouble(json, c);
                else
                    json.integer(static_cast<int64_t>(c));
            }
            json.endArray();
            return;
        }
        case AttrType::kNurbsCurve: {
            // A curve something evaluates: its data as Maya's file lists it.
            const mayastub::NurbsCurveData& c = *value.asNurbsCurve();
            json.beginObject();
            json.key("degree");
            json.integer(c.degree);
            json.key("form");
            json.integer(c.form);
            json.key("rational");
            json.boolean(c.rational);
            json.key("dimension");
            json.integer(c.dimension);
            json.key("knots");
            json.beginArray();
            for (double k : c.knots)
                writeDouble(json, k);
            json.endArray();
            json.key("cvs");
            json.beginArray();
            for (const std::array<double, 4>& cv : c.cvs) {
                json.beginArray();
                for (int i = 0; i < (c.rational ? 4 : 3); ++i)
                    writeDouble(json, cv[size_t(i)]);
                json.endArray();
            }
            json.endArray();
            json.endObject();
            return;
        }
        default:
            json.null();
            return;
    }
}

// The value as one line of JSON, for the listing.
std::string valueText(const Value& value) {
    std::ostringstream text;
    {
        JsonWriter json(text, -1);
        writeValue(json, value);
    }
    return text.str();
}

// As translate prints them: "scene.ma:18: warning: text" for the readers, escaped, at the
// level translate logs them at.
void printWarning(const std::string& text, const std::string& file, int line, const char* function,
                  int severity = mvk::kLogMissingData) {
    LogEntry entry;
    entry.severity = severity;
    entry.text = text;
    entry.file = file;
    entry.line = line;
    entry.function = function;
    std::string out;
    appendStderrLine(out, entry, StderrStyle());
    std::cerr << out;
}

// "crowdproxy: " and a reason that may quote the scene, escaped.
void printError(const std::string& text) {
    std::string out = "crowdproxy: ";
    appendVisible(out, text);
    std::cerr << out << "\n";
}

// Each parent by its first DAG path, made alone: instanced groups give a parent exponentially
// many paths, and only the first is printed.
std::vector<std::string> parentPaths(const MObject& node) {
    std::vector<std::string> out;
    for (const MObject& parent : mayastub::parentsOf(node)) {
        MDagPath first;
        out.push_back(MDagPath::getAPathTo(parent, first) ? first.fullPathName().asChar()
                                                          : mayastub::nodeName(parent));
    }
    return out;
}

}  // namespace

int runScene(const SceneOptions& options) {
    mayabinary::NodeTypeTable types;
    std::string error;
    mayabinary::NodeTypeTableCheck typesCheck;
    typesCheck.overrideBuiltIn = options.nodeTypesOverride;
    if (!options.nodeTypesFile.empty() &&
        !loadNodeTypes(options.nodeTypesFile, types, error, typesCheck)) {
        printError("cannot read node types: " + error);
        return kExitInputError;
    }
    for (const std::string& warning : typesCheck.warnings)
        printWarning(warning, options.nodeTypesFile, 0, "loadNodeTypes");
    std::string why;
    if (!mvk::isRegularFile(options.scene, why)) {
        printError("cannot read scene " + options.scene + ": " + why);
        return kExitInputError;
    }
    for (const std::string& warning : searchFolderWarnings(options.searchPaths))
        printWarning(warning, "crowdproxy", 0, "scene");
    mayastub::resetScene();
    mayastub::addDefaultNodes();
    mayaascii::ReadOptions readOptions;
    readOptions.resolver.searchPaths = options.searchPaths;
    for (const auto& mapping : options.mappings)
        readOptions.resolver.mappings.push_back(
            mayaascii::PathMapping{mapping.first, mapping.second});
    SceneRead read = readSceneFile(options.scene, types, readOptions);
    for (const SceneWarning& w : read.warnings)
        printWarning(w.text, w.file, w.line, w.function,
                     w.info ? mvk::kLogProgress : mvk::kLogMissingData);
    if (!read.ok) {
        printError("cannot read scene: " + read.error);
        return kExitInputError;
    }
    const MTime::Unit unit = mayastub::timeUnit();
    if (options.timeGiven)
        mayastub::setCurrentTime(MTime(options.time, unit));
    const double time = mayastub::currentTime().asUnits(unit);

    const std::vector<MObject> nodes = mayastub::allNodes();
    const std::vector<mayastub::Connection> connections = mayastub::connections();
    // A driven plug listed with its stored value says why, at the level translate gives it:
    // what renders from such a plug is wrong.
    auto evaluationWarnings = [&options] {
        for (const std::string& text : mayastub::evaluationWarnings())
            printWarning(text, options.scene, 0, "evaluate", mvk::kLogSerious);
    };
    if (options.json) {
        JsonWriter json(std::cout);
        json.beginObject();
        json.member("scene", options.scene);
        json.member("format", read.format);
        json.member("timeUnit", mayastub::timeUnitName(unit));
        json.key("time");
        writeDouble(json, time);
        json.key("nodes");
        json.beginArray();
        for (const MObject& node : nodes) {
            json.beginObject();
            json.member("name", mayastub::nodeName(node));
            json.member("type", mayastub::nodeType(node));
            json.key("parents");
            json.beginArray();
            for (const std::string& parent : parentPaths(node))
                json.string(parent);
            json.endArray();
            const std::string uuid = mayastub::nodeUuid(node);
            json.key("uuid");
            if (uuid.empty())
                json.null();
            else
                json.string(uuid);
            json.key("attributes");
            json.beginObject();
            for (const mayastub::StoredValue& v : mayastub::storedValues(node)) {
                json.key(v.plug);
                writeValue(json, v.value);
            }
            json.endObject();
            json.endObject();
        }
        json.endArray();
        json.key("connections");
        json.beginArray();
        for (const mayastub::Connection& c : connections) {
            json.beginArray();
            json.string(mayastub::longPlugName(c.source));
            json.string(mayastub::longPlugName(c.destination));
            json.endArray();
        }
        json.endArray();
        json.endObject();
        json.endLine();
        json.flush();
        evaluationWarnings();
        return kExitOk;
    }
    std::cout << "scene " << quoted(options.scene) << " (" << read.format << "), time unit "
              << mayastub::timeUnitName(unit) << ", time " << valueText(Value(time)) << "\n";
    for (const MObject& node : nodes) {
        std::cout << mayastub::nodeName(node) << " (" << mayastub::nodeType(node) << ")";
        for (const std::string& parent : parentPaths(node))
            std::cout << " under " << parent;
        const std::string uuid = mayastub::nodeUuid(node);
        if (!uuid.empty())
            std::cout << " uuid " << uuid;
        std::cout << "\n";
        for (const mayastub::StoredValue& v : mayastub::storedValues(node))
            std::cout << "  ." << v.plug << " = "
                      << (v.value.type() == AttrType::kString ? quoted(v.value.asString())
                                                              : valueText(v.value))
                      << "\n";
    }
    std::cout << connections.size() << " connections\n";
    for (const mayastub::Connection& c : connections)
        std::cout << "  " << mayastub::longPlugName(c.source) << " -> "
                  << mayastub::longPlugName(c.destination) << "\n";
    evaluationWarnings();
    return kExitOk;
}

}  // namespace crowdproxy
