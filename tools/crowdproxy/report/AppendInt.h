// A whole number appended to text in decimal, as a stream prints it, without a stream call.
#pragma once

#include <charconv>
#include <cstddef>
#include <string>
#include <type_traits>

namespace crowdproxy {

template <class T>
void appendInt(std::string& out, T value) {
    static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool>, "a whole number");
    char digits[24];  // room for a 64-bit number's 20 digits and its sign
    const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, static_cast<size_t>(end - digits));
}

}  // namespace crowdproxy
