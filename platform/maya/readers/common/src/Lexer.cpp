// The MEL lexer both readers use: tokens, numbers, strings, skipped statements, errors by line.

#include "Lexer.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <string_view>

namespace mayaascii::detail {

namespace {

constexpr bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

constexpr bool endsBareWord(char c) {
    return isSpace(c) || c == '\n' || c == ';' || c == '"' || c == '(' || c == ')';
}

// The same tests as tables, one load per byte in the loops that scan most of a scene's tokens.
struct ByteTable {
    bool marks[256] = {};
    bool operator[](char c) const { return marks[static_cast<unsigned char>(c)]; }
};

constexpr ByteTable bareWordEnds() {
    ByteTable table;
    for (int c = 0; c < 256; ++c) {
        table.marks[c] = endsBareWord(static_cast<char>(c));
    }
    return table;
}

constexpr ByteTable stringRunEnds() {
    ByteTable table;
    table.marks[static_cast<unsigned char>('"')] = true;
    table.marks[static_cast<unsigned char>('\\')] = true;
    table.marks[static_cast<unsigned char>('\n')] = true;
    return table;
}

constexpr ByteTable kBareWordEnds = bareWordEnds();
constexpr ByteTable kStringRunEnds = stringRunEnds();

// The letters that begin "inf" and "nan".
bool mayBeSpecialLetter(char c) {
    return c == 'i' || c == 'I' || c == 'n' || c == 'N';
}

// Only these can begin "inf", "nan" or "1.#INF", after an optional sign.
bool maybeSpecialNumber(std::string_view s) {
    const size_t i = !s.empty() && (s[0] == '-' || s[0] == '+') ? 1 : 0;
    if (i >= s.size()) {
        return false;
    }
    const char c = s[i];
    return mayBeSpecialLetter(c) || c == '1';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// "12", "-3": most numbers of a scene. Up to 15 digits a double holds them exactly, just as
// from_chars would give them.
bool plainInteger(const char* first, const char* last, double& value) {
    const bool negative = first != last && *first == '-';
    const char* p = first + (negative ? 1 : 0);
    if (p == last || last - p > 15) {
        return false;
    }
    int64_t n = 0;
    for (; p != last; ++p) {
        if (!isDigit(*p)) {
            return false;
        }
        n = n * 10 + (*p - '0');
    }
    value = negative ? -double(n) : double(n);
    return true;
}

bool looksNumeric(std::string_view s) {
    size_t i = (s[0] == '-' || s[0] == '+') ? 1 : 0;
    if (i < s.size() && s[i] == '.') {
        ++i;
    }
    return i < s.size() && isDigit(s[i]);
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

bool isNanWord(std::string_view s) {
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
        s.remove_prefix(1);
    }
    return equalsNoCase(s, "nan");
}

}  // namespace

// How C runtimes print infinities and NaNs: "inf", "-nan" and "nan(ind)" (glibc, macOS, newer
// MSVC) and "1.#INF", "-1.#IND", "1.#QNAN" (older MSVC, which %f pads with zeros: "1.#INF00").
bool specialNumber(std::string_view s, double& value) {
    bool negative = false;
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    bool infinite = false;
    if (s.size() > 3 && s.substr(0, 3) == "1.#") {
        std::string_view kind = s.substr(3);
        while (!kind.empty() && kind.back() == '0') {
            kind.remove_suffix(1);
        }
        if (kind == "INF") {
            infinite = true;
        } else if (kind != "IND" && kind != "QNAN" && kind != "SNAN") {
            return false;
        }
    } else if (equalsNoCase(s, "inf") || equalsNoCase(s, "infinity")) {
        infinite = true;
    } else if (equalsNoCase(s.substr(0, 3), "nan")) {
        // "nan" or "nan(...)" with letters, digits or '_' inside.
        const std::string_view rest = s.substr(3);
        if (!rest.empty()) {
            if (rest.size() < 2 || rest.front() != '(' || rest.back() != ')') {
                return false;
            }
            for (char c : rest.substr(1, rest.size() - 2)) {
                if (!isLetter(c) && !isDigit(c) && c != '_') {
                    return false;
                }
            }
        }
    } else {
        return false;
    }
    const double magnitude = infinite ? std::numeric_limits<double>::infinity()
                                      : std::numeric_limits<double>::quiet_NaN();
    value = negative ? -magnitude : magnitude;
    return true;
}

namespace {

// Newlines in skipped data, eight bytes at a time: skipped values are most of a scene, and a
// byte loop here was the reader's largest cost.
int countNewlines(const char* p, const char* end) {
    constexpr uint64_t kOnes = 0x0101010101010101ULL;
    constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
    uint64_t count = 0;
    while (end - p >= 8) {
        uint64_t word;
        std::memcpy(&word, p, 8);
        const uint64_t x = word ^ (kOnes * '\n');
        // High bit of each byte set exactly where x's byte is non-zero.
        const uint64_t nonZero = (((x & kLow7) + kLow7) | x) & ~kLow7;
        count += 8 - (((nonZero >> 7) * kOnes) >> 56);  // adds the eight 0/1 bytes
        p += 8;
    }
    for (; p < end; ++p) {
        count += *p == '\n';
    }
    return int(count);
}

}  // namespace

Lexer::Lexer(ByteSource& source, size_t chunk)
    : source_(source), buffer_(chunk < 16 ? 16 : chunk), chunk_(buffer_.size()) {}

bool Lexer::fail(const std::string& what, int line) {
    if (error_.empty()) {
        error_ = what;
        errorLine_ = line;
    }
    return false;
}

bool Lexer::more() {
    if (atEnd_ || failed()) {
        return false;
    }
    if (pos_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + pos_, end_ - pos_);
        for (Mark* mark : {&semicolon_, &quote_}) {
            mark->foundAt = mark->foundAt != SIZE_MAX && mark->foundAt >= pos_
                                ? mark->foundAt - pos_
                                : SIZE_MAX;
            mark->clearTo = mark->clearTo > pos_ ? mark->clearTo - pos_ : 0;
        }
        end_ -= pos_;
        pos_ = 0;
    }
    if (end_ == buffer_.size()) {
        // Only a single token that does not fit makes the buffer grow, and only so far.
        if (buffer_.size() >= kMaxToken + chunk_) {
            return fail("a token is longer than 16 MiB", line_);
        }
        buffer_.resize(std::min(buffer_.size() * 2, kMaxToken + chunk_));
    }
    const size_t count = source_.read(buffer_.data() + end_, buffer_.size() - end_);
    if (count == 0) {
        atEnd_ = true;
        if (source_.failed()) {
            fail("the file could not be read to its end", line_);
        }
        return false;
    }
    end_ += count;
    return true;
}

const Token& Lexer::next() {
    if (pushedBack_) {
        pushedBack_ = false;
        return token_;
    }
    token_.text = std::string_view();
    token_.number = 0.0;
    if (failed()) {
        token_.kind = TokenKind::Error;
        return token_;
    }
    if (atStart_) {
        // Editors on Windows may put a UTF-8 byte order mark before the first comment.
        atStart_ = false;
        while (end_ - pos_ < 3 && more()) {
        }
        if (end_ - pos_ >= 3 && std::memcmp(buffer_.data() + pos_, "\xEF\xBB\xBF", 3) == 0) {
            pos_ += 3;
        }
    }
    for (;;) {
        if (pos_ == end_ && !more()) {
            token_.kind = failed() ? TokenKind::Error : TokenKind::EndOfFile;
            token_.line = line_;
            return token_;
        }
        const char c = buffer_[pos_];
        if (c == '\n') {
            ++line_;
            ++pos_;
        } else if (isSpace(c)) {
            ++pos_;
        } else if (c == '/') {
            if (pos_ + 1 == end_ && !more() && failed()) {
                token_.kind = TokenKind::Error;
                return token_;
            }
            if (pos_ + 1 == end_ || buffer_[pos_ + 1] != '/') {
                break;
            }
            // A comment runs to the end of its line; the newline is counted above.
            for (;;) {
                const char* start = buffer_.data() + pos_;
                const void* newline = std::memchr(start, '\n', end_ - pos_);
                if (newline != nullptr) {
                    pos_ = static_cast<const char*>(newline) - buffer_.data();
                    break;
                }
                pos_ = end_;
                if (!more()) {
                    break;
                }
            }
        } else {
            break;
        }
    }
    token_.line = line_;
    const char c = buffer_[pos_];
    switch (c) {
        case ';':
            ++pos_;
            token_.kind = TokenKind::End;
            token_.text = ";";
            return token_;
        case '(':
            ++pos_;
            token_.kind = TokenKind::LParen;
            return token_;
        case ')':
            ++pos_;
            token_.kind = TokenKind::RParen;
            return token_;
        case '"': {
            // Most strings end, unescaped, inside the buffer: no call for those.
            const char* const text = buffer_.data() + pos_ + 1;
            const char* const e = buffer_.data() + end_;
            const char* p = text;
            while (p < e && !kStringRunEnds[*p]) {
                ++p;
            }
            if (p < e && *p == '"' && size_t(p - text) <= kMaxToken) {
                token_.kind = TokenKind::String;
                token_.text = std::string_view(text, size_t(p - text));
                pos_ = size_t(p - buffer_.data()) + 1;
                return token_;
            }
            if (!scanString(token_)) {
                token_.kind = TokenKind::Error;
            }
            return token_;
        }
        default:
            break;
    }
    if (quickBare(token_)) {
        return token_;
    }
    scanBare(token_);
    if (failed()) {
        token_.kind = TokenKind::Error;
    } else if (token_.text.size() == 1 && token_.text[0] == '+') {
        token_.kind = TokenKind::Plus;
    }
    return token_;
}

// A name, a flag or a short integer that ends inside the buffer; false for anything else,
// which scanBare reads.
bool Lexer::quickBare(Token& t) {
    const char* const word = buffer_.data() + pos_;
    const char* const e = buffer_.data() + end_;
    const char* p = word;
    while (p < e && !kBareWordEnds[*p]) {
        ++p;
    }
    if (p == e) {
        return false;
    }
    const size_t length = size_t(p - word);
    const size_t letter = word[0] == '-' && length > 1 ? 1 : 0;
    if (isLetter(word[letter]) && !mayBeSpecialLetter(word[letter])) {
        t.kind = letter == 1 ? TokenKind::Flag : TokenKind::Word;
    } else if (isDigit(word[letter]) && plainInteger(word, p, t.number)) {
        t.kind = TokenKind::Number;
    } else {
        return false;
    }
    t.text = std::string_view(word, length);
    pos_ += length;
    return true;
}

void Lexer::scanBare(Token& t) {
    size_t length = 0;
    for (;;) {
        const char* p = buffer_.data() + pos_ + length;
        const char* const e = buffer_.data() + end_;
        while (p < e && !kBareWordEnds[*p]) {
            ++p;
        }
        length = size_t(p - (buffer_.data() + pos_));
        if (pos_ + length < end_ || !more()) {
            break;
        }
    }
    // Names, flags and short integers that end inside the buffer were read by quickBare.
    t.kind = TokenKind::Word;
    if (isNanWord(std::string_view(buffer_.data() + pos_, length))) {
        length += nanPayload(length);
    }
    const std::string_view s(buffer_.data() + pos_, length);
    t.text = s;
    pos_ += length;
    if (looksNumeric(s)) {
        const char* first = s.data() + (s[0] == '+' ? 1 : 0);
        const char* last = s.data() + s.size();
        double value = 0.0;
        const auto parsed = std::from_chars(first, last, value);
        if (parsed.ec == std::errc() && parsed.ptr == last) {
            t.kind = TokenKind::Number;
            t.number = value;
        } else if (maybeSpecialNumber(s) && specialNumber(s, t.number)) {
            t.kind = TokenKind::Number;
        }
    } else if (maybeSpecialNumber(s) && specialNumber(s, t.number)) {
        t.kind = TokenKind::Number;
    } else if (s.size() > 1 && s[0] == '-' && isLetter(s[1])) {
        t.kind = TokenKind::Flag;
    }
}

// "nan(ind)": the parentheses belong to the number when they hold a short word. The length of
// the payload after the word's first `length` bytes, 0 for none.
size_t Lexer::nanPayload(size_t length) {
    constexpr size_t kLongest = 32;
    while (end_ - pos_ - length < kLongest + 2 && more()) {
    }
    const size_t open = pos_ + length;
    if (open == end_ || buffer_[open] != '(') {
        return 0;
    }
    for (size_t i = open + 1; i < end_ && i <= open + kLongest + 1; ++i) {
        const char c = buffer_[i];
        if (c == ')') {
            return i + 1 - open;
        }
        if (!isLetter(c) && !isDigit(c) && c != '_') {
            return 0;
        }
    }
    return 0;
}

bool Lexer::scanString(Token& t) {
    const int startLine = line_;
    t.kind = TokenKind::String;
    // Most strings hold no escape: their text stays where it lies, the quote kept in the buffer.
    size_t length = 0;
    for (;;) {
        const char* const text = buffer_.data() + pos_ + 1;
        const char* p = text + length;
        const char* const e = buffer_.data() + end_;
        while (p < e && !kStringRunEnds[*p]) {
            ++p;
        }
        length = size_t(p - text);
        if (length > kMaxToken) {
            return fail("a string is longer than 16 MiB", startLine);
        }
        if (p == e) {
            if (!more()) {
                return failed() ? false : fail("unterminated string", startLine);
            }
            continue;
        }
        if (*p == '"') {
            t.text = std::string_view(text, length);
            pos_ += length + 2;
            return true;
        }
        if (*p == '\n') {
            // Maya writes line breaks in strings as \n; a raw one means the quote was never closed.
            return fail("unterminated string", startLine);
        }
        decoded_.assign(text, length);
        pos_ += 1 + length;
        if (!decodeString(startLine)) {
            return false;
        }
        t.text = decoded_;
        return true;
    }
}

// The rest of a string from its first escape on, into decoded_.
bool Lexer::decodeString(int startLine) {
    for (;;) {
        if (pos_ == end_ && !more()) {
            return failed() ? false : fail("unterminated string", startLine);
        }
        const char* p = buffer_.data() + pos_;
        const char* const e = buffer_.data() + end_;
        while (p < e && !kStringRunEnds[*p]) {
            ++p;
        }
        const size_t run = size_t(p - buffer_.data());
        decoded_.append(buffer_.data() + pos_, run - pos_);
        pos_ = run;
        if (decoded_.size() > kMaxToken) {
            return fail("a string is longer than 16 MiB", startLine);
        }
        if (pos_ == end_) {
            continue;
        }
        const char c = buffer_[pos_];
        if (c == '"') {
            ++pos_;
            return true;
        }
        if (c == '\n') {
            return fail("unterminated string", startLine);
        }
        if (pos_ + 1 == end_ && !more()) {
            return failed() ? false : fail("unterminated string", startLine);
        }
        const char escaped = buffer_[pos_ + 1];
        pos_ += 2;
        switch (escaped) {
            case 'n':
                decoded_.push_back('\n');
                break;
            case 't':
                decoded_.push_back('\t');
                break;
            case 'r':
                decoded_.push_back('\r');
                break;
            case '\n':
                ++line_;  // a continued line adds nothing to the string
                break;
            default:
                decoded_.push_back(escaped);
                break;
        }
    }
}

size_t Lexer::nextOf(char c, Mark& mark, size_t limit) {
    if (mark.foundAt != SIZE_MAX && mark.foundAt >= pos_) {
        return mark.foundAt < limit ? mark.foundAt : limit;
    }
    const size_t from = mark.clearTo > pos_ ? mark.clearTo : pos_;
    if (from >= limit) {
        return limit;
    }
    const char* base = buffer_.data();
    if (const void* at = std::memchr(base + from, c, limit - from)) {
        mark.foundAt = static_cast<size_t>(static_cast<const char*>(at) - base);
        mark.clearTo = mark.foundAt;
        return mark.foundAt;
    }
    mark.foundAt = SIZE_MAX;
    mark.clearTo = limit;
    return limit;
}

bool Lexer::skipString() {
    const int startLine = line_;
    ++pos_;
    for (;;) {
        if (pos_ == end_ && !more()) {
            return failed() ? false : fail("unterminated string", startLine);
        }
        const char* base = buffer_.data();
        const char* p = base + pos_;
        const char* e = base + end_;
        const char* limit = base + nextOf('"', quote_, end_);
        if (const void* b = std::memchr(p, '\\', limit - p)) {
            limit = static_cast<const char*>(b);
        }
        if (std::memchr(p, '\n', limit - p) != nullptr) {
            return fail("unterminated string", startLine);
        }
        pos_ = limit - base;
        if (limit == e) {
            continue;
        }
        if (*limit == '"') {
            ++pos_;
            return true;
        }
        if (pos_ + 1 == end_ && !more()) {
            return failed() ? false : fail("unterminated string", startLine);
        }
        if (buffer_[pos_ + 1] == '\n') {
            ++line_;
        }
        pos_ += 2;
    }
}

bool Lexer::skipStatement() {
    if (pushedBack_) {
        pushedBack_ = false;
        if (token_.kind == TokenKind::End) {
            return true;
        }
        if (token_.kind == TokenKind::EndOfFile || token_.kind == TokenKind::Error) {
            return false;
        }
    }
    if (failed()) {
        return false;
    }
    for (;;) {
        if (pos_ == end_ && !more()) {
            return false;
        }
        const char* base = buffer_.data();
        const char* p = base + pos_;
        const char* e = base + end_;
        const char* limit = base + nextOf(';', semicolon_, end_);
        limit = base + nextOf('"', quote_, static_cast<size_t>(limit - base));
        if (const void* s = std::memchr(p, '/', limit - p)) {
            limit = static_cast<const char*>(s);
        }
        line_ += countNewlines(p, limit);
        pos_ = limit - base;
        if (limit == e) {
            continue;
        }
        if (*limit == ';') {
            ++pos_;
            return true;
        }
        if (*limit == '"') {
            if (!skipString()) {
                return false;
            }
            continue;
        }
        if (pos_ + 1 == end_ && !more()) {
            if (failed()) {
                return false;
            }
            pos_ = end_;
            continue;
        }
        if (buffer_[pos_ + 1] != '/') {
            ++pos_;
            continue;
        }
        for (;;) {
            const char* start = buffer_.data() + pos_;
            if (const void* newline = std::memchr(start, '\n', end_ - pos_)) {
                pos_ = static_cast<const char*>(newline) - buffer_.data();
                break;
            }
            pos_ = end_;
            if (!more()) {
                break;
            }
        }
    }
}

}  // namespace mayaascii::detail
