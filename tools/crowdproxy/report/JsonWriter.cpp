// JsonWriter: streams the JSON report with correct quoting, in bounded memory.

#include "JsonWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include <nlohmann/json.hpp>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Formatting.h"

namespace crowdproxy {

namespace {

constexpr size_t kBufferSize = 1 << 20;
// Longer plain texts are copied in pieces rather than needing room for all of them at once.
constexpr size_t kInlineText = 4096;

// Bytes the tree writer copies as they are: printable ASCII but the quote and the backslash.
struct PlainBytes {
    bool table[256] = {};
    constexpr PlainBytes() {
        for (int c = 0x20; c < 0x80; ++c) {
            table[c] = c != '"' && c != '\\';
        }
    }
};
constexpr PlainBytes kPlain;

}  // namespace

bool JsonWriter::isPlain(std::string_view text) {
    const char* const begin = text.data();
    const size_t size = text.size();
#if defined(__SSE2__)
    if (size >= 16) {
        // Sixteen bytes at a time, the last sixteen overlapping what came before: a signed
        // compare flags control bytes and every non-ASCII byte.
        const __m128i space = _mm_set1_epi8(0x20);
        const __m128i quote = _mm_set1_epi8('"');
        const __m128i backslash = _mm_set1_epi8('\\');
        const auto plain16 = [&](const char* at) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
            const __m128i bad =
                _mm_or_si128(_mm_cmplt_epi8(v, space),
                             _mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)));
            return _mm_movemask_epi8(bad) == 0;
        };
        for (size_t i = 0; i + 16 <= size; i += 16) {
            if (!plain16(begin + i)) {
                return false;
            }
        }
        return size % 16 == 0 || plain16(begin + size - 16);
    }
#endif
    if (size >= 8) {
        // Eight bytes at a time, the last eight overlapping.
        const auto plain8 = [](const char* at) {
            constexpr uint64_t ones = 0x0101010101010101ull;
            constexpr uint64_t highs = 0x8080808080808080ull;
            uint64_t w;
            std::memcpy(&w, at, sizeof w);
            const auto hasZero = [](uint64_t v) { return (v - ones) & ~v & highs; };
            const uint64_t below = (w - ones * 0x20) & ~w & highs;
            return ((w & highs) | below | hasZero(w ^ (ones * '"')) | hasZero(w ^ (ones * '\\'))) ==
                   0;
        };
        for (size_t i = 0; i + 8 <= size; i += 8) {
            if (!plain8(begin + i)) {
                return false;
            }
        }
        return size % 8 == 0 || plain8(begin + size - 8);
    }
    for (size_t i = 0; i < size; ++i) {
        if (!kPlain.table[static_cast<unsigned char>(begin[i])]) {
            return false;
        }
    }
    return true;
}

namespace {

char* put(char* at, std::string_view text) {
    std::memcpy(at, text.data(), text.size());
    return at + text.size();
}

// The text in quotes by the tree writer's own rules, for the same bytes: its escapes, and
// U+FFFD for bytes that are not UTF-8.
std::string treeQuoted(std::string_view text) {
    return nlohmann::ordered_json(std::string(text))
        .dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace

JsonWriter::JsonWriter(std::ostream& out, int indent)
    : out_(out),
      buffer_(new char[kBufferSize]),
      capacity_(kBufferSize),
      at_(buffer_.get()),
      end_(buffer_.get() + kBufferSize),
      indent_(indent) {}

JsonWriter::~JsonWriter() {
    flush();
}

void JsonWriter::flush() {
    if (at_ != buffer_.get()) {
        out_.write(buffer_.get(), at_ - buffer_.get());
        at_ = buffer_.get();
    }
}

void JsonWriter::makeRoom(size_t size) {
    flush();
    if (size > capacity_) {
        // Only a line indented deeper than the buffer is long gets here.
        buffer_.reset(new char[size]);
        capacity_ = size;
        at_ = buffer_.get();
        end_ = at_ + size;
    }
}

void JsonWriter::raw(const char* text, size_t size) {
    while (size > 0) {
        const size_t n = std::min(size, capacity_);
        std::memcpy(room(n), text, n);
        at_ += n;
        text += n;
        size -= n;
    }
}

char* JsonWriter::separator(char* at) {
    if (afterKey_) {
        afterKey_ = false;
        return at;
    }
    if (nonEmpty_.empty()) {
        return at;
    }
    if (nonEmpty_.back()) {
        *at++ = ',';
    }
    nonEmpty_.back() = 1;
    if (indent_ >= 0) {
        *at++ = '\n';
        std::memset(at, ' ', lineIndent_);
        at += lineIndent_;
    }
    return at;
}

void JsonWriter::open(char bracket) {
    char* at = separator(room(separatorSize() + 1));
    *at++ = bracket;
    at_ = at;
    nonEmpty_.push_back(0);
    if (indent_ > 0) {
        lineIndent_ += static_cast<size_t>(indent_);
    }
}

void JsonWriter::close(char bracket) {
    const bool any = nonEmpty_.back();
    nonEmpty_.pop_back();
    if (indent_ > 0) {
        lineIndent_ -= static_cast<size_t>(indent_);
    }
    char* at = room(2 + lineIndent_);
    if (any && indent_ >= 0) {
        *at++ = '\n';
        std::memset(at, ' ', lineIndent_);
        at += lineIndent_;
    }
    *at++ = bracket;
    at_ = at;
}

void JsonWriter::word(const char* text, size_t size) {
    char* at = separator(room(separatorSize() + size));
    std::memcpy(at, text, size);
    at_ = at + size;
}

void JsonWriter::key(std::string_view name) {
    if (name.size() <= kInlineText && isPlain(name)) {
        char* at = separator(room(separatorSize() + name.size() + 4));
        *at++ = '"';
        at = put(at, name);
        *at++ = '"';
        *at++ = ':';
        if (indent_ >= 0) {
            *at++ = ' ';
        }
        at_ = at;
    } else {
        at_ = separator(room(separatorSize()));
        quote(name);
        raw(": ", indent_ < 0 ? 1 : 2);
    }
    afterKey_ = true;
}

JsonKey JsonWriter::makeKey(std::string_view name) const {
    JsonKey made;
    made.name_ = std::string(name);
    made.depth_ = nonEmpty_.size();
    std::string quoted = isPlain(name) ? "\"" + made.name_ + "\"" : treeQuoted(name);
    quoted += indent_ < 0 ? ":" : ": ";
    const std::string line = indent_ < 0 ? std::string() : "\n" + std::string(lineIndent_, ' ');
    made.first_ = line + quoted;
    made.later_ = "," + line + quoted;
    return made;
}

void JsonWriter::key(const JsonKey& name) {
    if (name.depth_ != nonEmpty_.size() || nonEmpty_.empty() || afterKey_) {
        key(name.name_);
        return;
    }
    const std::string& text = nonEmpty_.back() ? name.later_ : name.first_;
    char* at = room(text.size());
    std::memcpy(at, text.data(), text.size());
    at_ = at + text.size();
    nonEmpty_.back() = 1;
    afterKey_ = true;
}

void JsonWriter::integer(int64_t value) {
    char* at = separator(room(separatorSize() + 24));
    at_ = std::to_chars(at, at + 24, value).ptr;
}

void JsonWriter::unsignedInteger(uint64_t value) {
    char* at = separator(room(separatorSize() + 24));
    at_ = std::to_chars(at, at + 24, value).ptr;
}

void JsonWriter::number(double value) {
    if (!std::isfinite(value)) {
        null();
        return;
    }
    // The tree writer's own shortest-round-trip formatting, for the same digits.
    char* at = separator(room(separatorSize() + 64));
    at_ = nlohmann::detail::to_chars(at, at + 64, value);
}

void JsonWriter::floatValue(float value) {
    if (!std::isfinite(value)) {
        string(formatFloat(value));
        return;
    }
    // Whole numbers (most matrix entries) print as the tree writer prints them, "1.0", "-0.0".
    // (Below 1e9 the integer conversion is exact; it saves a library call per float.)
    if (std::fabs(value) < 1e9f && static_cast<float>(static_cast<int64_t>(value)) == value) {
        char* at = separator(room(separatorSize() + 24));
        if (std::signbit(value)) {
            *at++ = '-';
        }
        at = std::to_chars(at, at + 16, static_cast<int64_t>(std::fabs(value))).ptr;
        *at++ = '.';
        *at++ = '0';
        at_ = at;
        return;
    }
    // Going through the 9-digit text makes the writer print those digits, not the double's tail.
    // Both conversions are exact, so these are the digits of "%.9g" on every platform.
    char text[32];
    const char* end = std::to_chars(text, text + sizeof text, static_cast<double>(value),
                                    std::chars_format::scientific, 8)
                          .ptr;
    double nine = 0;
    std::from_chars(text, end, nine);
    number(nine);
}

void JsonWriter::floats(const float* values, size_t count) {
    beginArray();
    for (size_t i = 0; i < count; ++i) {
        floatValue(values[i]);
    }
    endArray();
}

void JsonWriter::string(std::string_view text) {
    string(text, text.size() <= kInlineText && isPlain(text));
}

void JsonWriter::string(std::string_view text, bool plain) {
    if (plain && text.size() <= kInlineText) {
        char* at = separator(room(separatorSize() + text.size() + 2));
        *at++ = '"';
        at = put(at, text);
        *at++ = '"';
        at_ = at;
    } else {
        at_ = separator(room(separatorSize()));
        quote(text);
    }
}

void JsonWriter::quote(std::string_view text) {
    if (isPlain(text)) {
        raw("\"", 1);
        raw(text.data(), text.size());
        raw("\"", 1);
    } else {
        // Escapes and stray bytes are rare.
        const std::string quoted = treeQuoted(text);
        raw(quoted.data(), quoted.size());
    }
}

}  // namespace crowdproxy
