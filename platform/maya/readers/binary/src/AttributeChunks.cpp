// Decodes the attribute chunks of a .mb file: values, components, times and added attributes.

#include "AttributeChunks.h"

#include <maya/MMatrix.h>

#include <cmath>

namespace mayabinary::detail {

using mayastub::AttrType;
using mayastub::Value;

namespace {

// As many items as the ASCII reader keeps of one array or range, and as long a string.
constexpr uint64_t kMaxElements = uint64_t{1} << 20;
constexpr size_t kMaxString = size_t{16} << 20;

std::string tooMany(const std::string& plug) {
    return "'" + plug + "' has more than " + std::to_string(kMaxElements) + " items; not kept";
}

bool parseIndex(std::string_view text, int64_t& out) {
    if (text.empty() || text.size() > 12)
        return false;
    int64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
    }
    out = v;
    return true;
}

std::string componentName(uint32_t code) {
    switch (code) {
        case tagOf("CMDV"):
            return "vtx";
        case tagOf("CMDE"):
            return "e";
        case tagOf("CMDF"):
            return "f";
        case tagOf("CMDU"):
            return "map";
        case tagOf("CMVF"):
            return "vtxFace";
        default:
            return std::string();
    }
}

// "vtx[*]", "f[3]", "f[0:2]" from a component list chunk.
bool decodeComponents(Cursor& c, mayastub::StringArray& out, std::string& why) {
    const uint32_t entries = c.u32();
    for (uint32_t e = 0; e < entries && c.ok(); ++e) {
        const uint32_t code = c.u32();
        const uint32_t ranges = c.u32();
        const std::string name = componentName(code);
        if (!c.ok())
            break;
        if (name.empty()) {
            why = "component kind '" + tagText(code) + "' is not known";
            return false;
        }
        if (ranges > c.remaining() / 8) {
            why = "component list cut short";
            return false;
        }
        if (out.size() + ranges > kMaxElements) {
            why = "more than " + std::to_string(kMaxElements) + " items; not kept";
            return false;
        }
        for (uint32_t r = 0; r < ranges; ++r) {
            const int32_t a = c.i32();
            const int32_t b = c.i32();
            if (a < 0)
                out.push_back(name + "[*]");
            else if (a == b)
                out.push_back(name + "[" + std::to_string(a) + "]");
            else
                out.push_back(name + "[" + std::to_string(a) + ":" + std::to_string(b) + "]");
        }
    }
    if (!c.ok()) {
        why = "component list cut short";
        return false;
    }
    return true;
}

double framesOf(int64_t ticks, const DecodeContext& context) {
    return static_cast<double>(ticks) / context.ticksPerFrame;
}

}  // namespace

std::string PlugRange::element(int64_t index) const {
    return ranged() ? before + std::to_string(index) + after : before;
}

bool parsePlugRange(const std::string& path, PlugRange& out) {
    out = PlugRange();
    const size_t colon = path.find(':');
    if (colon == std::string::npos) {
        out.before = path;
        return true;
    }
    const size_t open = path.rfind('[', colon);
    const size_t close = path.find(']', colon);
    if (open == std::string::npos || close == std::string::npos ||
        path.find(':', colon + 1) != std::string::npos)
        return false;
    int64_t a = 0;
    int64_t b = 0;
    if (!parseIndex(std::string_view(path).substr(open + 1, colon - open - 1), a) ||
        !parseIndex(std::string_view(path).substr(colon + 1, close - colon - 1), b) || b < a)
        return false;
    out.before = path.substr(0, open + 1);
    out.after = path.substr(close);
    out.first = a;
    out.last = b;
    return true;
}

std::string leafName(const std::string& path) {
    const size_t dot = path.rfind('.');
    std::string leaf = dot == std::string::npos ? path : path.substr(dot + 1);
    const size_t bracket = leaf.find('[');
    return bracket == std::string::npos ? leaf : leaf.substr(0, bracket);
}

bool decodeAttributeChunk(uint32_t tag, const std::string& plug, std::string_view payload,
                          const DecodeContext& context, std::vector<PlugValue>& out,
                          std::string& why) {
    PlugRange range;
    if (!parsePlugRange(plug, range)) {
        why = "the index range of '" + plug + "' is malformed";
        return false;
    }
    const uint64_t count = range.count();
    if (count > kMaxElements) {
        why = tooMany(plug);
        return false;
    }
    Cursor c(payload);
    auto sizeError = [&](uint64_t perElement) {
        why = "'" + plug + "' needs " + std::to_string(count * perElement) +
              " bytes of values, the chunk has " + std::to_string(payload.size());
        return false;
    };
    switch (tag) {
        case tagOf("DBLE"): {
            if (payload.size() == count * 8) {
                for (uint64_t i = 0; i < count; ++i) {
                    const std::string p = range.element(range.first + static_cast<int64_t>(i));
                    out.push_back({p, context.leafIsTime ? Value::time(framesOf(c.i64(), context))
                                                         : Value(c.f64())});
                }
                return true;
            }
            // Maya 2013 and older wrote times as four-byte ticks: a four-byte value is a time
            // even of an attribute the stand-in does not know, a frame number as .ma files have.
            if (payload.size() == count * 4) {
                for (uint64_t i = 0; i < count; ++i) {
                    const std::string p = range.element(range.first + static_cast<int64_t>(i));
                    const double frames = framesOf(c.i32(), context);
                    out.push_back({p, context.leafIsTime ? Value::time(frames) : Value(frames)});
                }
                return true;
            }
            // Sparse multis (skin weights): per element a count, then index and value pairs.
            if (range.after.size() > 1 && range.after[1] == '.') {
                for (uint64_t i = 0; i < count; ++i) {
                    const std::string p = range.element(range.first + static_cast<int64_t>(i));
                    const uint32_t n = c.u32();
                    if (!c.ok() || n > c.remaining() / 12)
                        return sizeError(8);
                    if (out.size() + n > kMaxElements) {
                        out.clear();
                        why = tooMany(plug);
                        return false;
                    }
                    for (uint32_t k = 0; k < n; ++k) {
                        const uint32_t index = c.u32();
                        out.push_back({p + "[" + std::to_string(index) + "]", Value(c.f64())});
                    }
                }
                if (c.atEnd())
                    return true;
            }
            out.clear();
            return sizeError(8);
        }
        case tagOf("DBL2"):
        case tagOf("DBL3"):
        case tagOf("FLT2"):
        case tagOf("FLT3"): {
            const bool isFloat = tag == tagOf("FLT2") || tag == tagOf("FLT3");
            const unsigned n = tag == tagOf("DBL2") || tag == tagOf("FLT2") ? 2 : 3;
            const uint64_t per = n * (isFloat ? 4u : 8u);
            if (payload.size() != count * per)
                return sizeError(per);
            for (uint64_t i = 0; i < count; ++i) {
                double v[3] = {0, 0, 0};
                for (unsigned k = 0; k < n; ++k)
                    v[k] = isFloat ? static_cast<double>(c.f32()) : c.f64();
                Value value;
                if (isFloat)
                    value = n == 2 ? Value(mayastub::Float2{float(v[0]), float(v[1])})
                                   : Value(mayastub::Float3{float(v[0]), float(v[1]), float(v[2])});
                else
                    value = n == 2 ? Value(mayastub::Double2{v[0], v[1]})
                                   : Value(mayastub::Double3{v[0], v[1], v[2]});
                out.push_back({range.element(range.first + static_cast<int64_t>(i)), value});
            }
            return true;
        }
        case tagOf("MATR"): {
            // A plain matrix is 16 doubles; the longer transformation form (dagPose) is not kept.
            if (payload.size() != count * 128)
                return payload.size() > count * 128 ? true : sizeError(128);
            for (uint64_t i = 0; i < count; ++i) {
                double m[4][4];
                for (auto& row : m)
                    for (double& x : row)
                        x = c.f64();
                out.push_back(
                    {range.element(range.first + static_cast<int64_t>(i)), Value(MMatrix(m))});
            }
            return true;
        }
        case tagOf("CMPD"): {
            if (payload.empty())
                return true;
            if (context.keyedCurve) {
                // Keys: the time in ticks (eight bytes, four in files of Maya 2013 and older),
                // then the value.
                const bool narrow = payload.size() == count * 12;
                if (!narrow && payload.size() != count * 16)
                    return sizeError(16);
                for (uint64_t i = 0; i < count; ++i) {
                    const std::string p = range.element(range.first + static_cast<int64_t>(i));
                    const double frame = framesOf(narrow ? c.i32() : c.i64(), context);
                    out.push_back({p, Value(mayastub::Double2{frame, c.f64()})});
                }
                return true;
            }
            if (payload.size() % (count * 8) != 0)
                return sizeError(8);
            const uint64_t n = payload.size() / (count * 8);
            if (n > 3)
                return true;  // compounds of more numbers are not kept, as in .ma files
            for (uint64_t i = 0; i < count; ++i) {
                double v[3] = {0, 0, 0};
                for (uint64_t k = 0; k < n; ++k)
                    v[k] = c.f64();
                Value value = n == 1   ? Value(v[0])
                              : n == 2 ? Value(mayastub::Double2{v[0], v[1]})
                                       : Value(mayastub::Double3{v[0], v[1], v[2]});
                out.push_back({range.element(range.first + static_cast<int64_t>(i)), value});
            }
            return true;
        }
        case tagOf("STR "): {
            if (range.ranged()) {
                why = "a string value for the range '" + plug + "'";
                return false;
            }
            std::string_view text = c.cstr();
            if (!c.ok()) {
                // The terminating NUL may be left out at the end of the chunk.
                text = payload;
            }
            if (text.size() > kMaxString) {
                why = "a string longer than 16 MiB is not kept";
                return false;
            }
            out.push_back({plug, Value(std::string(text))});
            return true;
        }
        case tagOf("STR#"): {
            const uint32_t n = c.u32();
            if (c.ok() && n > kMaxElements) {
                why = tooMany(plug);
                return false;
            }
            mayastub::StringArray items;
            for (uint32_t i = 0; i < n && c.ok(); ++i) {
                std::string_view s = c.cstr();
                if (c.ok())
                    items.emplace_back(s);
            }
            if (!c.ok()) {
                why = "string array '" + plug + "' cut short";
                return false;
            }
            out.push_back({plug, Value(items)});
            return true;
        }
        case tagOf("CMP#"): {
            mayastub::StringArray items;
            if (!decodeComponents(c, items, why)) {
                why = "'" + plug + "': " + why;
                return false;
            }
            out.push_back({plug, Value(items)});
            return true;
        }
        default:
            return true;
    }
}

namespace {

struct KindType {
    uint32_t kind;
    AttrType type;
};

constexpr KindType kAttributeKinds[] = {
    {tagOf("aBOL"), AttrType::kBool},     {tagOf("aBYT"), AttrType::kShort},
    {tagOf("aCHR"), AttrType::kShort},    {tagOf("aSI1"), AttrType::kShort},
    {tagOf("aENM"), AttrType::kShort},    {tagOf("aLI1"), AttrType::kInt},
    {tagOf("aFLT"), AttrType::kFloat},    {tagOf("aDBL"), AttrType::kDouble},
    {tagOf("aDST"), AttrType::kDouble},   {tagOf("aANG"), AttrType::kDouble},
    {tagOf("aTIM"), AttrType::kTime},     {tagOf("aDB2"), AttrType::kDouble2},
    {tagOf("aDB3"), AttrType::kDouble3},  {tagOf("aFL2"), AttrType::kFloat2},
    {tagOf("aFL3"), AttrType::kFloat3},   {tagOf("aLI2"), AttrType::kInt2},
    {tagOf("aLI3"), AttrType::kInt3},     {tagOf("aSI2"), AttrType::kShort2},
    {tagOf("aSI3"), AttrType::kShort3},   {tagOf("aMSG"), AttrType::kMessage},
    {tagOf("aCMP"), AttrType::kCompound}, {tagOf("aMAT"), AttrType::kMatrix},
    {tagOf("aFMA"), AttrType::kMatrix},
};

AttrType dataType(uint32_t code) {
    switch (code) {
        case tagOf("STR "):
            return AttrType::kString;
        case tagOf("STR#"):
        case tagOf("CMP#"):
            return AttrType::kStringArray;
        case tagOf("MATR"):
            return AttrType::kMatrix;
        case tagOf("DBL3"):
            return AttrType::kDouble3;
        case tagOf("FLT3"):
            return AttrType::kFloat3;
        default:
            // Meshes, curves, arrays: data nothing reads, reachable only through connections.
            return AttrType::kMessage;
    }
}

}  // namespace

bool decodeAddedAttribute(std::string_view data, AddedAttribute& out, std::string& why,
                          bool shortFlags) {
    Cursor c(data);
    const uint32_t kind = c.u32();
    uint32_t flags = 0;
    if (shortFlags) {
        flags = uint32_t{c.u8()} << 8;
        flags |= c.u8();
    } else {
        flags = c.u32();
    }
    out = AddedAttribute();
    out.kind = tagText(kind);
    AttrType type = AttrType::kInvalid;
    // Typed and message attributes list their data codes; numeric ones give their number of
    // components first.
    if (kind == tagOf("aTYP") || kind == tagOf("aMSG")) {
        const uint32_t codes = c.u32();
        if (codes > c.remaining() / 4) {
            why = "added attribute cut short";
            return false;
        }
        for (uint32_t i = 0; i < codes; ++i) {
            const AttrType t = dataType(c.u32());
            if (i == 0)
                type = t;
        }
        if (codes == 0)
            type = AttrType::kMessage;
    } else {
        c.u32();  // components
        const uint32_t codes = c.u32();
        if (codes > c.remaining() / 4) {
            why = "added attribute cut short";
            return false;
        }
        c.skip(size_t{codes} * 4);
        for (const KindType& k : kAttributeKinds)
            if (k.kind == kind)
                type = k.type;
    }
    const std::string_view longName = c.cstr();
    const std::string_view shortName = c.cstr();
    if (flags & 0x8000u)
        c.cstr();  // nice name
    if (kind == tagOf("aENM"))
        c.cstr();  // the enum's fields
    std::string_view parent;
    if (flags & 0x20u)
        parent = c.cstr();
    if (!c.ok() || longName.empty()) {
        why = "added attribute cut short";
        return false;
    }
    out.known = type != AttrType::kInvalid;
    out.attr.longName = std::string(longName);
    out.attr.shortName = std::string(shortName);
    out.attr.type = out.known ? type : AttrType::kMessage;
    out.attr.parent = std::string(parent);
    out.attr.multi = (flags & 0x01u) != 0;  // addAttr -m
    // A number's default (addAttr -dv) closes the chunk, after its limits: "DBLE" and a double.
    const bool number = type == AttrType::kBool || type == AttrType::kShort ||
                        type == AttrType::kInt || type == AttrType::kFloat ||
                        type == AttrType::kDouble;
    if (number && c.remaining() >= 12 && data.substr(data.size() - 12, 4) == "DBLE") {
        Cursor tail(data.substr(data.size() - 8));
        out.attr.defaultValue = Value(tail.f64());
    }
    return true;
}

}  // namespace mayabinary::detail
