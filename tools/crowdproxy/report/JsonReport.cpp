// The JSON report: head, one object per proxy, the log and the totals.

#include "JsonReport.h"

#include "Formatting.h"
#include "Levels.h"

namespace crowdproxy {

using mvk::redshiftplugin::BlockReadError;

namespace {

// An array of objects of two members, one object a pair.
template <class Pairs>
void pairArray(JsonWriter& json, const char* key, const Pairs& pairs, const char* first,
               const char* second) {
    json.key(key);
    json.beginArray();
    for (const auto& pair : pairs) {
        json.beginObject();
        json.member(first, pair.first);
        json.member(second, pair.second);
        json.endObject();
    }
    json.endArray();
}

}  // namespace

void JsonReport::makeKeys() {
    Keys& k = keys_;
    if (k.made) {
        return;
    }
    k.made = true;
    k.index = json_.makeKey("index");
    k.node = json_.makeKey("node");
    k.name = json_.makeKey("name");
    k.typeId = json_.makeKey("typeId");
    k.blockSize = json_.makeKey("blockSize");
    k.postCreate = json_.makeKey("postCreate");
    k.transform = json_.makeKey("transform");
    k.params = json_.makeKey("params");
    k.blockError = json_.makeKey("blockError");
    // A log record sits as deep as a procedural.
    k.module = json_.makeKey("module");
    k.severity = json_.makeKey("severity");
    k.level = json_.makeKey("level");
    k.function = json_.makeKey("function");
    k.line = json_.makeKey("line");
    k.file = json_.makeKey("file");
    k.text = json_.makeKey("text");
}

void JsonReport::begin(const ReportHead& head) {
    json_.beginObject();
    json_.member("scene", head.scene);
    json_.member("apiVersion", head.apiVersion);
    json_.member("timeUnit", head.timeUnit);
    json_.member("time", head.time);
    json_.key("files");
    json_.beginArray();
    for (const ReportFile& file : head.files) {
        json_.beginObject();
        json_.member("path", file.path);
        json_.key("resolved");
        if (file.resolved.empty()) {
            json_.null();
        } else {
            json_.string(file.resolved);
        }
        json_.member("namespace", file.namespaceName);
        json_.member("loaded", file.loaded);
        if (!file.reason.empty()) {
            json_.member("reason", file.reason);
        }
        json_.endObject();
    }
    json_.endArray();
    json_.key("camera");
    if (head.camera.empty()) {
        json_.null();
    } else {
        json_.string(head.camera);
    }
    pairArray(json_, "nodeTypes", head.nodeTypes, "name", "value");
    json_.key("materials");
    json_.beginArray();
    for (std::string_view name : head.materials) {
        json_.string(name);
    }
    json_.endArray();
    json_.key("procedurals");
    json_.beginArray();
}

void JsonReport::proxy(const ProxyView& proxy) {
    const CrowdProcedural* p = proxy.procedural;
    if (!p) {
        failed_.emplace_back(proxy.index, std::string(proxy.node));
        return;
    }
    json_.beginObject();
    makeKeys();
    const Keys& k = keys_;
    json_.member(k.index, proxy.index);
    json_.member(k.node, proxy.node);
    json_.member(k.name, p->name());
    json_.key(k.typeId);
    json_.beginArray();
    for (int i = 0; i < 4; ++i) {
        json_.unsignedInteger(p->GetTypeId(i));
    }
    json_.endArray();
    json_.member(k.blockSize, p->blockSize());
    json_.key(k.postCreate);
    json_.beginArray();
    for (size_t i = 0; i < p->postCreateCount(); ++i) {
        json_.string(p->postCreateCall(i));
    }
    json_.endArray();
    json_.key(k.transform);
    if (const RSMatrix4x4* transform = p->transform()) {
        json_.floats(transform->m, 16);
    } else {
        json_.null();
    }
    BlockReadError error;
    items_.clear();
    json_.key(k.params);
    if (mvk::redshiftplugin::readBlockItems(p->block(), p->blockSize(), items_, &error)) {
        writeParams(json_, items_);
    } else {
        // The procedural could not read what it was given: say where, never pretend.
        json_.null();
        json_.key(k.blockError);
        json_.beginObject();
        json_.member("item", error.item);
        json_.member("offset", error.offset);
        json_.member("message", error.message);
        json_.endObject();
    }
    if (proxy.inputs) {
        json_.key("inputs");
        json_.beginArray();
        for (const ProxyInput& input : *proxy.inputs) {
            json_.beginObject();
            json_.member("kind", input.kindName());
            json_.member("path", input.path);
            json_.member("written", input.written);
            json_.member("exists", input.exists);
            json_.endObject();
        }
        json_.endArray();
    }
    json_.endObject();
}

void JsonReport::end(const HostLog& log, const NodeMessages*) {
    json_.endArray();
    pairArray(json_, "failed", failed_, "index", "node");
    json_.key("log");
    json_.beginArray();
    // A record's file and function are views of the log's stored names, mostly those of the
    // record before: the same view is the same text, checked once.
    struct PlainName {
        std::string_view last;
        bool plain = false;
        bool of(std::string_view name) {
            if (name.data() != last.data() || name.size() != last.size()) {
                last = name;
                plain = JsonWriter::isPlain(name);
            }
            return plain;
        }
    } file, function;
    for (size_t i = 0; i < log.size(); ++i) {
        const LogEntry entry = log[i];
        json_.beginObject();
        makeKeys();
        json_.member(keys_.module, entry.module);
        json_.member(keys_.severity, entry.severity);
        json_.key(keys_.level);
        json_.string(levelName(entry.severity), true);
        json_.key(keys_.function);
        json_.string(entry.function, function.of(entry.function));
        json_.member(keys_.line, entry.line);
        json_.key(keys_.file);
        json_.string(entry.file, file.of(entry.file));
        json_.member(keys_.text, entry.text);
        if (!entry.node.empty()) {
            json_.member(keys_.node, entry.node);
        }
        json_.endObject();
    }
    json_.endArray();
    json_.key("problems");
    json_.beginObject();
    for (Level level : {kLevelError, kLevelWarning, kLevelInfo}) {
        json_.member(levelName(level), static_cast<uint64_t>(log.levels()[level]));
    }
    json_.endObject();
    json_.endObject();
    json_.endLine();
    json_.flush();
}

}  // namespace crowdproxy
