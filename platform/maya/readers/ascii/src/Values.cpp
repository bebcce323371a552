// Values of setAttr statements built from their items, for each type the reader keeps.

#include "Values.h"

#include <maya/MMatrix.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>

namespace mayaascii::detail {

using mayastub::Value;

namespace {

// Non-finite values spelled alike on every platform.
std::string numberText(double v) {
    if (std::isnan(v)) {
        return "nan";
    }
    if (std::isinf(v)) {
        return v < 0 ? "-inf" : "inf";
    }
    std::ostringstream text;
    text << v;
    return text.str();
}

bool isBoolWord(std::string_view word, bool& value) {
    if (word == "yes" || word == "on" || word == "true") {
        value = true;
        return true;
    }
    if (word == "no" || word == "off" || word == "false") {
        value = false;
        return true;
    }
    return false;
}

}  // namespace

bool buildValue(const std::string& type, const ItemList& values, Value& out, std::string& why) {
    auto numbers = [&values, &why](size_t count, double* into) {
        if (values.size() != count) {
            std::ostringstream text;
            text << count << " numbers are needed, " << values.size() << " given";
            why = text.str();
            return false;
        }
        for (size_t i = 0; i < count; ++i) {
            if (values[i].kind != TokenKind::Number) {
                why = "a number is needed, not '" + std::string(values[i].text) + "'";
                return false;
            }
            into[i] = values[i].number;
        }
        return true;
    };
    // Integers and floats only take numbers they can hold; anything else would be undefined.
    auto fits = [&type, &why](const double* into, size_t count, double low, double high) {
        for (size_t i = 0; i < count; ++i) {
            const bool isFloat = type[0] == 'f';
            const double v = isFloat ? into[i] : std::trunc(into[i]);
            if (isFloat && !std::isfinite(v)) {
                continue;  // a float holds infinities and NaNs as they are
            }
            if (!(v >= low && v <= high)) {
                why = numberText(into[i]) + " is out of range for " + type;
                return false;
            }
        }
        return true;
    };
    constexpr double kShortLow = -32768.0, kShortHigh = 32767.0;
    constexpr double kIntLow = -2147483648.0, kIntHigh = 2147483647.0;
    constexpr double kFloatHigh = double(std::numeric_limits<float>::max());
    double n[16] = {};
    // The range of a tuple type by its first letter: double, float, long or short.
    auto tupleFits = [&type, &fits, &n](size_t count) {
        switch (type[0]) {
            case 'f':
                return fits(n, count, -kFloatHigh, kFloatHigh);
            case 'l':
                return fits(n, count, kIntLow, kIntHigh);
            case 's':
                return fits(n, count, kShortLow, kShortHigh);
            default:
                return true;
        }
    };
    if (type.empty()) {
        if (values.size() == 1) {
            const Item& v = values[0];
            bool flag = false;
            if (v.kind == TokenKind::Number) {
                out = Value(v.number);
            } else if (v.kind == TokenKind::String) {
                out = Value(std::string(v.text));
            } else if (v.kind == TokenKind::Word && isBoolWord(v.text, flag)) {
                out = Value(flag);
            } else {
                why = "'" + std::string(v.text) + "' is not a value";
                return false;
            }
            return true;
        }
        if (values.size() == 2 && numbers(2, n)) {
            out = Value(mayastub::Double2{n[0], n[1]});
            return true;
        }
        if (values.size() == 3 && numbers(3, n)) {
            out = Value(mayastub::Double3{n[0], n[1], n[2]});
            return true;
        }
        if (values.size() == 16 && numbers(16, n)) {
            double m[4][4];
            std::memcpy(m, n, sizeof m);
            out = Value(MMatrix(m));
            return true;
        }
        if (why.empty()) {
            why = "a list of this many values is not kept";
        }
        return false;
    }
    if (type == "string") {
        if (values.size() != 1 || values[0].kind != TokenKind::String) {
            why = values.empty() ? "a string is needed"
                                 : "a string is needed, not '" + std::string(values[0].text) + "'";
            return false;
        }
        out = Value(std::string(values[0].text));
        return true;
    }
    if (type == "double2" || type == "float2" || type == "long2" || type == "short2") {
        if (!numbers(2, n) || !tupleFits(2)) {
            return false;
        }
        if (type == "double2") {
            out = Value(mayastub::Double2{n[0], n[1]});
        } else if (type == "float2") {
            out = Value(mayastub::Float2{float(n[0]), float(n[1])});
        } else if (type == "long2") {
            out = Value(mayastub::Int2{int32_t(n[0]), int32_t(n[1])});
        } else {
            out = Value(mayastub::Short2{int16_t(n[0]), int16_t(n[1])});
        }
        return true;
    }
    if (type == "double3" || type == "float3" || type == "long3" || type == "short3") {
        if (!numbers(3, n) || !tupleFits(3)) {
            return false;
        }
        if (type == "double3") {
            out = Value(mayastub::Double3{n[0], n[1], n[2]});
        } else if (type == "float3") {
            out = Value(mayastub::Float3{float(n[0]), float(n[1]), float(n[2])});
        } else if (type == "long3") {
            out = Value(mayastub::Int3{int32_t(n[0]), int32_t(n[1]), int32_t(n[2])});
        } else {
            out = Value(mayastub::Short3{int16_t(n[0]), int16_t(n[1]), int16_t(n[2])});
        }
        return true;
    }
    if (type == "matrix") {
        if (!values.empty() && values[0].kind != TokenKind::Number) {
            return false;  // the "xform" form: a decomposed transform nobody reads back
        }
        if (!numbers(16, n)) {
            return false;
        }
        double m[4][4];
        std::memcpy(m, n, sizeof m);
        out = Value(MMatrix(m));
        return true;
    }
    if (type == "stringArray" || type == "componentList") {
        if (values.empty() || values[0].kind != TokenKind::Number || !(values[0].number >= 0) ||
            values[0].number > double(kMaxArrayItems) ||
            values[0].number != std::trunc(values[0].number)) {
            why = "a count is needed first";
            return false;
        }
        const size_t count = size_t(values[0].number);
        if (count != values.size() - 1) {
            std::ostringstream text;
            text << count << " strings announced, " << values.size() - 1 << " given";
            why = text.str();
            return false;
        }
        mayastub::StringArray strings;
        strings.reserve(count);
        for (size_t i = 1; i < values.size(); ++i) {
            if (values[i].kind != TokenKind::String) {
                why = "a string is needed, not '" + std::string(values[i].text) + "'";
                return false;
            }
            strings.emplace_back(values[i].text);
        }
        out = Value(strings);
        return true;
    }
    why = "values of type '" + type + "' are not kept";
    return false;
}

bool isValueTypeKept(const std::string& type) {
    static const char* const kKept[] = {"string", "double2", "float2",      "long2",
                                        "short2", "double3", "float3",      "long3",
                                        "short3", "matrix",  "stringArray", "componentList"};
    for (const char* kept : kKept) {
        if (type == kept) {
            return true;
        }
    }
    return false;
}

}  // namespace mayaascii::detail
