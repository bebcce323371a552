#pragma once

// Standard-string conversions of MString, which the Maya API itself does not offer.

#include <maya/MString.h>

#include <string>
#include <string_view>

namespace mayastub {

// One copy, straight into the MString (no heap block for a short text); takes std::string too.
inline MString toMString(std::string_view text) {
    return MString(text.data(), static_cast<int>(text.size()));
}

inline std::string toStdString(const MString& text) {
    int byteCount = 0;
    const char* bytes = text.asChar(byteCount);
    return std::string(bytes, static_cast<size_t>(byteCount));
}

// Maya's MString has no char append: s += 'x' would pick the int overload and append "120".
inline MString& appendChar(MString& text, char c) {
    return text += MString(&c, 1);
}

}  // namespace mayastub
