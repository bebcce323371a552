// MString and MStatus's texts, and the live object counts the tests read.

#include <maya/MStatus.h>
#include <maya/MString.h>

#include <mayastub/Strings.h>

#include "FoundationCounts.h"
#include "LiveTally.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <ostream>

using mayastub::toMString;

namespace {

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

// Digits written straight into the text: names get a number appended by the thousand.
template <class Integer>
void appendDigits(std::string& text, Integer value) {
    char digits[16];
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, value);
    text.append(digits, end.ptr);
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

MString::MString() {
    countUp();
}
MString::MString(const char* text) : m_text(text ? text : "") {
    countUp();
}
MString::MString(const char* text, int byteCount)
    : m_text(text && byteCount > 0 ? std::string(text, static_cast<size_t>(byteCount)) : "") {
    countUp();
}
MString::MString(const MString& other) : m_text(other.m_text) {
    countUp();
}
MString::MString(MString&& other) noexcept : m_text(std::move(other.m_text)) {
    countUp();
}
MString::~MString() {
    countDown();
}

MString& MString::operator=(const MString& other) {
    m_text = other.m_text;
    return *this;
}
MString& MString::operator=(MString&& other) noexcept {
    m_text = std::move(other.m_text);
    return *this;
}
MString& MString::operator=(const char* text) {
    m_text = text ? text : "";
    return *this;
}

MString& MString::operator+=(const MString& other) {
    m_text += other.m_text;
    return *this;
}
MString& MString::operator+=(const char* text) {
    if (text)
        m_text += text;
    return *this;
}
MString& MString::operator+=(int value) {
    appendDigits(m_text, value);
    return *this;
}
MString& MString::operator+=(unsigned int value) {
    appendDigits(m_text, value);
    return *this;
}
MString& MString::operator+=(float value) {
    m_text += shortestText<float>(value, 9, "%.*g");
    return *this;
}
MString& MString::operator+=(double value) {
    m_text += shortestText<double>(value, 17, "%.*g");
    return *this;
}

MString MString::operator+(const MString& other) const {
    MString out(*this);
    out += other;
    return out;
}
MString MString::operator+(const char* text) const {
    MString out(*this);
    out += text;
    return out;
}

bool MString::operator==(const MString& other) const {
    return m_text == other.m_text;
}
bool MString::operator==(const char* text) const {
    return m_text == (text ? text : "");
}
bool MString::operator!=(const MString& other) const {
    return m_text != other.m_text;
}
bool MString::operator!=(const char* text) const {
    return !(*this == text);
}
bool MString::operator<(const MString& other) const {
    return m_text < other.m_text;
}

const char* MString::asChar() const {
    return m_text.c_str();
}
const char* MString::asChar(int& byteCount) const {
    byteCount = static_cast<int>(m_text.size());
    return m_text.c_str();
}
const char* MString::asUTF8() const {
    return m_text.c_str();
}
const char* MString::asUTF8(int& byteCount) const {
    byteCount = static_cast<int>(m_text.size());
    return m_text.c_str();
}

unsigned int MString::length() const {
    return static_cast<unsigned int>(m_text.size());
}

unsigned int MString::numChars() const {
    unsigned int n = 0;
    for (unsigned char c : m_text)
        if ((c & 0xC0) != 0x80)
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
    std::snprintf(buffer, sizeof buffer, "%.*f", decimalPlaces, value);
    m_text = buffer;
    return *this;
}

MString MString::substring(int start, int end) const {
    if (start < 0)
        start = 0;
    if (end >= static_cast<int>(m_text.size()))
        end = static_cast<int>(m_text.size()) - 1;
    if (end < start)
        return MString();
    return toMString(
        m_text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start + 1)));
}

int MString::index(char c) const {
    size_t i = m_text.find(c);
    return i == std::string::npos ? -1 : static_cast<int>(i);
}

int MString::rindex(char c) const {
    size_t i = m_text.rfind(c);
    return i == std::string::npos ? -1 : static_cast<int>(i);
}

MString MString::toLowerCase() const {
    std::string s = m_text;
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return toMString(s);
}

MString MString::toUpperCase() const {
    std::string s = m_text;
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return toMString(s);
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
