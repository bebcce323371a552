// MString and MStatus's texts, and the live object counts the tests read.

#include <maya/MStatus.h>
#include <maya/MString.h>

#include "FoundationCounts.h"
#include "LiveTally.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <stdexcept>
#include <string>

namespace {

// The longest text the byte counts of the interface can report, NUL excluded.
constexpr size_t kMaxBytes = 0x7fffffff;

using StringTally = mayastub::detail::LiveTally<struct StringTallyOwner>;
void countUp() {
    StringTally::add(0, 1);
}
void countDown() {
    StringTally::add(0, -1);
}

template <class T>
std::string shortestText(T value, int maxDigits, const char* format) {
    char buffer[64];
    for (int digits = 1; digits <= maxDigits; ++digits) {
        std::snprintf(buffer, sizeof buffer, format, digits, static_cast<double>(value));
        T back = static_cast<T>(std::strtod(buffer, nullptr));
        if (back == value)
            return buffer;
    }
    std::snprintf(buffer, sizeof buffer, format, maxDigits, static_cast<double>(value));
    return buffer;
}

// Digits written straight into the text's spare room, null when they do not fit: unique names
// get a number appended by the thousand.
template <class Integer>
char* digitsInPlace(char* at, char* end, Integer value) {
    const std::to_chars_result r = std::to_chars(at, end, value);
    return r.ec == std::errc() ? r.ptr : nullptr;
}

}  // namespace

MString MStatus::errorString() const {
    static const char* const kNames[] = {
        "kSuccess",          "kFailure",        "kInsufficientMemory",
        "kInvalidParameter", "kLicenseFailure", "kUnknownParameter",
        "kNotImplemented",   "kNotFound",       "kEndOfFile"};
    unsigned int i = static_cast<unsigned int>(m_code);
    return MString(i < sizeof kNames / sizeof kNames[0] ? kNames[i] : "kUnknown");
}

void MStatus::perror(const char* message) const {
    std::fprintf(stderr, "%s: %s\n", message ? message : "", errorString().asChar());
}

// Every constructor counts last: one that throws is never destroyed, so never counted down.
MString::MString() {
    m_inline[0] = '\0';
    countUp();
}
MString::MString(const char* text) {
    m_inline[0] = '\0';
    if (text)
        assign(text, std::strlen(text));
    countUp();
}
MString::MString(const char* text, int byteCount) {
    m_inline[0] = '\0';
    if (text && byteCount > 0)
        assign(text, static_cast<size_t>(byteCount));
    countUp();
}
MString::MString(const MString& other) {
    m_inline[0] = '\0';
    assign(other.m_data, other.m_size);
    countUp();
}
MString::MString(MString&& other) noexcept {
    if (other.m_data != other.m_inline) {
        m_data = other.m_data;
        m_capacity = other.m_capacity;
    } else {
        std::memcpy(m_inline, other.m_inline, other.m_size);
    }
    m_size = other.m_size;
    m_data[m_size] = '\0';
    other.becomeEmptyInline();
    countUp();
}
MString::~MString() {
    if (m_data != m_inline)
        delete[] m_data;
    countDown();
}

inline void MString::becomeEmptyInline() noexcept {
    m_data = m_inline;
    m_size = 0;
    m_capacity = kInlineBytes - 1;
    m_inline[0] = '\0';
}

char* MString::grow(size_t byteCount) {
    if (byteCount > kMaxBytes)
        throw std::length_error("MString: text too long");
    // Doubling keeps a text built by many appends at a few copies in all.
    size_t capacity =
        std::max<size_t>(byteCount, std::min<size_t>(2 * size_t{m_capacity}, kMaxBytes));
    char* block = new char[capacity + 1];
    std::memcpy(block, m_data, m_size);
    block[m_size] = '\0';
    char* old = m_data != m_inline ? m_data : nullptr;
    m_data = block;
    m_capacity = static_cast<unsigned int>(capacity);
    return old;
}

inline void MString::assign(const char* text, size_t byteCount) {
    if (byteCount <= m_capacity) {
        // The text may be a part of this one.
        std::memmove(m_data, text, byteCount);
    } else {
        // Longer than the buffer, so not a part of it.
        delete[] grow(byteCount);
        std::memcpy(m_data, text, byteCount);
    }
    m_size = static_cast<unsigned int>(byteCount);
    m_data[m_size] = '\0';
}

inline void MString::append(const char* text, size_t byteCount) {
    const size_t total = m_size + byteCount;
    if (total <= m_capacity) {
        // A source inside this text ends at its NUL, so it never overlaps the bytes written.
        std::memcpy(m_data + m_size, text, byteCount);
    } else {
        char* old = grow(total);
        std::memcpy(m_data + m_size, text, byteCount);
        delete[] old;
    }
    m_size = static_cast<unsigned int>(total);
    m_data[m_size] = '\0';
}

MString& MString::operator=(const MString& other) {
    if (this != &other)
        assign(other.m_data, other.m_size);
    return *this;
}
MString& MString::operator=(MString&& other) noexcept {
    if (this == &other)
        return *this;
    if (other.m_data != other.m_inline) {
        if (m_data != m_inline)
            delete[] m_data;
        m_data = other.m_data;
        m_size = other.m_size;
        m_capacity = other.m_capacity;
    } else {
        // Fits any buffer: none allocates.
        assign(other.m_data, other.m_size);
    }
    other.becomeEmptyInline();
    return *this;
}
MString& MString::operator=(const char* text) {
    assign(text ? text : "", text ? std::strlen(text) : 0);
    return *this;
}

MString& MString::operator+=(const MString& other) {
    append(other.m_data, other.m_size);
    return *this;
}
MString& MString::operator+=(const char* text) {
    if (text)
        append(text, std::strlen(text));
    return *this;
}
template <class Integer>
void MString::appendInteger(Integer value) {
    if (char* end = digitsInPlace(m_data + m_size, m_data + m_capacity, value)) {
        m_size = static_cast<unsigned int>(end - m_data);
        *end = '\0';
    } else {
        char digits[16];
        end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        append(digits, static_cast<size_t>(end - digits));
    }
}
MString& MString::operator+=(int value) {
    appendInteger(value);
    return *this;
}
MString& MString::operator+=(unsigned int value) {
    appendInteger(value);
    return *this;
}
MString& MString::operator+=(float value) {
    const std::string text = shortestText<float>(value, 9, "%.*g");
    append(text.data(), text.size());
    return *this;
}
MString& MString::operator+=(double value) {
    const std::string text = shortestText<double>(value, 17, "%.*g");
    append(text.data(), text.size());
    return *this;
}

inline MString MString::joined(const char* text, size_t byteCount) const {
    MString out;
    const size_t total = size_t{m_size} + byteCount;
    if (total > out.m_capacity)
        out.grow(total);  // gives up no block: a new one starts inline
    out.append(m_data, m_size);
    out.append(text, byteCount);
    return out;
}

MString MString::operator+(const MString& other) const {
    return joined(other.m_data, other.m_size);
}
MString MString::operator+(const char* text) const {
    return joined(text ? text : "", text ? std::strlen(text) : 0);
}

bool MString::operator==(const MString& other) const {
    return m_size == other.m_size && std::memcmp(m_data, other.m_data, m_size) == 0;
}
bool MString::operator==(const char* text) const {
    const size_t n = text ? std::strlen(text) : 0;
    return n == m_size && std::memcmp(m_data, text ? text : "", n) == 0;
}
bool MString::operator!=(const MString& other) const {
    return !(*this == other);
}
bool MString::operator!=(const char* text) const {
    return !(*this == text);
}
bool MString::operator<(const MString& other) const {
    const int order = std::memcmp(m_data, other.m_data, std::min(m_size, other.m_size));
    return order < 0 || (order == 0 && m_size < other.m_size);
}

const char* MString::asChar() const {
    return m_data;
}
const char* MString::asChar(int& byteCount) const {
    byteCount = static_cast<int>(m_size);
    return m_data;
}
const char* MString::asUTF8() const {
    return m_data;
}
const char* MString::asUTF8(int& byteCount) const {
    byteCount = static_cast<int>(m_size);
    return m_data;
}

unsigned int MString::length() const {
    return m_size;
}

unsigned int MString::numChars() const {
    unsigned int n = 0;
    for (unsigned int i = 0; i < m_size; ++i)
        if ((static_cast<unsigned char>(m_data[i]) & 0xC0) != 0x80)
            ++n;
    return n;
}

MString& MString::set(const char* text) {
    return *this = text;
}

MString& MString::set(double value, int decimalPlaces) {
    if (decimalPlaces < 0)
        decimalPlaces = 0;
    if (decimalPlaces > 40)
        decimalPlaces = 40;
    char buffer[400];
    const int n = std::snprintf(buffer, sizeof buffer, "%.*f", decimalPlaces, value);
    assign(buffer, n < 0 ? 0 : std::min<size_t>(static_cast<size_t>(n), sizeof buffer - 1));
    return *this;
}

MString MString::substring(int start, int end) const {
    if (start < 0)
        start = 0;
    if (end >= static_cast<int>(m_size))
        end = static_cast<int>(m_size) - 1;
    if (end < start)
        return MString();
    return MString(m_data + start, end - start + 1);
}

int MString::index(char c) const {
    const void* at = std::memchr(m_data, c, m_size);
    return at ? static_cast<int>(static_cast<const char*>(at) - m_data) : -1;
}

int MString::rindex(char c) const {
    for (unsigned int i = m_size; i > 0; --i)
        if (m_data[i - 1] == c)
            return static_cast<int>(i - 1);
    return -1;
}

MString MString::toLowerCase() const {
    MString out(*this);
    for (unsigned int i = 0; i < out.m_size; ++i)
        if (out.m_data[i] >= 'A' && out.m_data[i] <= 'Z')
            out.m_data[i] = static_cast<char>(out.m_data[i] - 'A' + 'a');
    return out;
}

MString MString::toUpperCase() const {
    MString out(*this);
    for (unsigned int i = 0; i < out.m_size; ++i)
        if (out.m_data[i] >= 'a' && out.m_data[i] <= 'z')
            out.m_data[i] = static_cast<char>(out.m_data[i] - 'a' + 'A');
    return out;
}

MString operator+(const char* text, const MString& s) {
    return MString(text) + s;
}

std::ostream& operator<<(std::ostream& os, const MString& s) {
    return os.write(s.asChar(), static_cast<std::streamsize>(s.length()));
}

int64_t mayastub::detail::liveStringCount() {
    return StringTally::live(0);
}
