#include "JsonWriter.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <nlohmann/json.hpp>

#include "Report.h"

namespace crowdproxy {

namespace {

constexpr size_t kFlushAt = 1 << 20;

bool plainByte(unsigned char c) {
    return c >= 0x20 && c < 0x80 && c != '"' && c != '\\';
}

// Eight bytes at a time: whether any is a control byte, a quote, a backslash or not ASCII.
bool plainWord(uint64_t w) {
    constexpr uint64_t ones = 0x0101010101010101ull;
    constexpr uint64_t highs = 0x8080808080808080ull;
    const auto hasZero = [](uint64_t v) { return (v - ones) & ~v & highs; };
    const uint64_t below = (w - ones * 0x20) & ~w & highs;
    return ((w & highs) | below | hasZero(w ^ (ones * '"')) | hasZero(w ^ (ones * '\\'))) == 0;
}

bool plainText(std::string_view text) {
    size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        uint64_t w;
        std::memcpy(&w, text.data() + i, sizeof w);
        if (!plainWord(w)) {
            return false;
        }
    }
    for (; i < text.size(); ++i) {
        if (!plainByte(static_cast<unsigned char>(text[i]))) {
            return false;
        }
    }
    return true;
}

}  // namespace

JsonWriter::JsonWriter(std::ostream& out, int indent) : out_(out), indent_(indent) {
    buffer_.reserve(kFlushAt + 4096);
}

JsonWriter::~JsonWriter() {
    flush();
}

void JsonWriter::flush() {
    if (!buffer_.empty()) {
        out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
        buffer_.clear();
    }
}

void JsonWriter::raw(const char* text, size_t size) {
    buffer_.append(text, size);
}

void JsonWriter::newline(size_t depth) {
    if (indent_ < 0) {
        return;
    }
    buffer_ += '\n';
    buffer_.append(depth * static_cast<size_t>(indent_), ' ');
}

void JsonWriter::separate() {
    if (buffer_.size() >= kFlushAt) {
        flush();
    }
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (nonEmpty_.empty()) {
        return;
    }
    if (nonEmpty_.back()) {
        buffer_ += ',';
    }
    nonEmpty_.back() = true;
    newline(nonEmpty_.size());
}

void JsonWriter::beginObject() {
    separate();
    raw("{", 1);
    nonEmpty_.push_back(false);
}

void JsonWriter::endObject() {
    const bool any = nonEmpty_.back();
    nonEmpty_.pop_back();
    if (any) {
        newline(nonEmpty_.size());
    }
    raw("}", 1);
}

void JsonWriter::beginArray() {
    separate();
    raw("[", 1);
    nonEmpty_.push_back(false);
}

void JsonWriter::endArray() {
    const bool any = nonEmpty_.back();
    nonEmpty_.pop_back();
    if (any) {
        newline(nonEmpty_.size());
    }
    raw("]", 1);
}

void JsonWriter::key(std::string_view name) {
    separate();
    quote(name);
    if (indent_ < 0) {
        raw(":", 1);
    } else {
        raw(": ", 2);
    }
    afterKey_ = true;
}

void JsonWriter::null() {
    separate();
    raw("null", 4);
}

void JsonWriter::boolean(bool value) {
    separate();
    if (value) {
        raw("true", 4);
    } else {
        raw("false", 5);
    }
}

void JsonWriter::integer(int64_t value) {
    separate();
    char text[24];
    auto end = std::to_chars(text, text + sizeof text, value).ptr;
    raw(text, static_cast<size_t>(end - text));
}

void JsonWriter::unsignedInteger(uint64_t value) {
    separate();
    char text[24];
    auto end = std::to_chars(text, text + sizeof text, value).ptr;
    raw(text, static_cast<size_t>(end - text));
}

void JsonWriter::number(double value) {
    separate();
    if (!std::isfinite(value)) {
        raw("null", 4);
        return;
    }
    // The tree writer's own shortest-round-trip formatting, for the same digits.
    char text[64];
    char* end = nlohmann::detail::to_chars(text, text + sizeof text, value);
    raw(text, static_cast<size_t>(end - text));
}

void JsonWriter::floatValue(float value) {
    if (!std::isfinite(value)) {
        string(formatFloat(value));
        return;
    }
    // Whole numbers (most matrix entries) print as the tree writer prints them, "1.0", "-0.0".
    if (value == std::trunc(value) && std::fabs(value) < 1e9f) {
        separate();
        char text[24];
        char* at = text;
        if (std::signbit(value)) {
            *at++ = '-';
        }
        at = std::to_chars(at, text + sizeof text, static_cast<int64_t>(std::fabs(value))).ptr;
        *at++ = '.';
        *at++ = '0';
        raw(text, static_cast<size_t>(at - text));
        return;
    }
    // Going through the 9-digit text makes the writer print those digits, not the double's tail.
    number(std::strtod(formatFloat(value).c_str(), nullptr));
}

void JsonWriter::floats(const float* values, size_t count) {
    beginArray();
    for (size_t i = 0; i < count; ++i) {
        floatValue(values[i]);
    }
    endArray();
}

void JsonWriter::string(std::string_view text) {
    separate();
    quote(text);
}

void JsonWriter::quote(std::string_view text) {
    if (plainText(text)) {
        buffer_ += '"';
        buffer_.append(text.data(), text.size());
        buffer_ += '"';
    } else {
        // Escapes and stray bytes are rare: the tree writer's own rules, for the same bytes.
        raw(nlohmann::ordered_json(std::string(text))
                .dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
    }
}

}  // namespace crowdproxy
