// Texts shared by the reports: floats, block items, quoted names and block file names.

#include "Formatting.h"

#include "JsonWriter.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace crowdproxy {

using mvk::redshiftplugin::BlockItem;
using mvk::redshiftplugin::BlockItemKind;

std::string formatFloat(float value) {
    if (std::isnan(value)) {
        return "nan";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-inf" : "inf";
    }
    // The bytes of "%.9g", from the library's own exact conversion rather than printf's.
    char buffer[32];
    const char* end = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value),
                                    std::chars_format::general, 9)
                          .ptr;
    return std::string(buffer, static_cast<size_t>(end - buffer));
}

void writeParams(JsonWriter& json, const std::vector<BlockItem>& items) {
    json.beginObject();
    for (const BlockItem& item : items) {
        json.key(item.name);
        switch (item.kind) {
            case BlockItemKind::Bool:
                json.boolean(item.integer != 0);
                break;
            case BlockItemKind::U8:
            case BlockItemKind::I16:
            case BlockItemKind::I32:
            case BlockItemKind::U32:
                json.integer(item.integer);
                break;
            case BlockItemKind::F32:
                if (item.floats.empty()) {
                    json.null();
                } else {
                    json.floatValue(item.floats[0]);
                }
                break;
            case BlockItemKind::Matrix:
            case BlockItemKind::Vector3:
                json.floats(item.floats.data(), item.floats.size());
                break;
            case BlockItemKind::String:
                json.string(item.text);
                break;
            case BlockItemKind::Map:
                // The checked reader takes map keys only in ascending order, so each is unique.
                json.beginObject();
                for (const auto& entry : item.entries) {
                    json.member(entry.key, entry.value);
                }
                json.endObject();
                break;
        }
    }
    json.endObject();
}

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7F || c == '"' || c == '\\') {
            char buffer[8];
            if (c == '"' || c == '\\') {
                buffer[0] = '\\';
                buffer[1] = static_cast<char>(c);
                buffer[2] = '\0';
            } else {
                std::snprintf(buffer, sizeof buffer, "\\x%02X", c);
            }
            out += buffer;
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '"';
    return out;
}

std::string itemValueText(const BlockItem& item) {
    switch (item.kind) {
        case BlockItemKind::Bool:
            return item.integer ? "true" : "false";
        case BlockItemKind::U8:
        case BlockItemKind::I16:
        case BlockItemKind::I32:
        case BlockItemKind::U32:
            return std::to_string(item.integer);
        case BlockItemKind::F32:
            return item.floats.empty() ? std::string() : formatFloat(item.floats[0]);
        case BlockItemKind::Vector3: {
            std::string text;
            for (size_t i = 0; i < item.floats.size(); ++i) {
                text += (i ? " " : "") + formatFloat(item.floats[i]);
            }
            return text;
        }
        case BlockItemKind::Matrix: {
            // Row by row, so the translation row is easy to spot.
            std::string text;
            for (size_t i = 0; i < item.floats.size(); ++i) {
                text += (i == 0 ? "" : i % 4 == 0 ? " | " : " ") + formatFloat(item.floats[i]);
            }
            return text;
        }
        case BlockItemKind::String:
            return quoted(item.text);
        case BlockItemKind::Map:
            return std::to_string(item.entries.size()) +
                   (item.entries.size() == 1 ? " entry" : " entries");
    }
    return std::string();
}

std::string blockFileName(uint64_t index, std::string_view nodeName, std::string_view prefix) {
    std::string name = std::string(prefix) + std::to_string(index) + "_";
    for (size_t i = 0; i < nodeName.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(nodeName[i]);
        bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    c == '_' || c == '.' || c == '-';
        name += keep ? static_cast<char>(c) : '_';
        // A UTF-8 sequence is one character and becomes one '_'.
        size_t trail = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : 0;
        size_t k = 0;
        while (k < trail && i + 1 + k < nodeName.size() &&
               (static_cast<unsigned char>(nodeName[i + 1 + k]) & 0xC0) == 0x80) {
            ++k;
        }
        if (k == trail) {
            i += trail;
        }
    }
    if (name.size() + 6 <= kMaxBlockFileNameBytes) {
        return name + ".block";
    }
    // Far below any file system's name limit, with room for a temporary name beside it; the
    // hash tells apart long paths that differ only after the cut.
    uint64_t hash = 14695981039346656037ull;
    for (char c : nodeName) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    name.resize(kMaxBlockFileNameBytes - 1 - 16 - 6);
    return name + "-" + hex + ".block";
}

}  // namespace crowdproxy
