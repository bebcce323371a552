// Value: an attribute's value of any type, its conversions and the names of its types.

#include <mayastub/Scene.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace mayastub {

struct Value::Payload {
    std::string text;
    double matrix[16] = {};
    StringArray strings;
    // Held apart so that the many strings and matrices carry one pointer for it, not the data.
    std::shared_ptr<const NurbsCurveData> curve;
};

namespace {

const std::string& emptyString() {
    static const std::string empty;
    return empty;
}

const StringArray& emptyStrings() {
    static const StringArray empty;
    return empty;
}

struct TypeName {
    AttrType type;
    const char* name;
};

const TypeName kTypeNames[] = {
    {AttrType::kBool, "bool"},         {AttrType::kShort, "short"},
    {AttrType::kInt, "long"},          {AttrType::kFloat, "float"},
    {AttrType::kDouble, "double"},     {AttrType::kString, "string"},
    {AttrType::kDouble2, "double2"},   {AttrType::kDouble3, "double3"},
    {AttrType::kFloat2, "float2"},     {AttrType::kFloat3, "float3"},
    {AttrType::kInt2, "long2"},        {AttrType::kInt3, "long3"},
    {AttrType::kShort2, "short2"},     {AttrType::kShort3, "short3"},
    {AttrType::kMatrix, "matrix"},     {AttrType::kStringArray, "stringArray"},
    {AttrType::kTime, "time"},         {AttrType::kMessage, "message"},
    {AttrType::kCompound, "compound"},
};

// Further spellings Maya's addAttr -at/-dt and setAttr -type use for the same storage.
const TypeName kTypeAliases[] = {
    {AttrType::kInt, "int"},
    {AttrType::kInt, "long"},
    {AttrType::kShort, "byte"},
    {AttrType::kShort, "char"},
    {AttrType::kShort, "enum"},
    {AttrType::kDouble, "doubleLinear"},
    {AttrType::kDouble, "doubleAngle"},
    {AttrType::kFloat, "floatLinear"},
    {AttrType::kFloat, "floatAngle"},
    {AttrType::kDouble3, "vector"},
    {AttrType::kFloat3, "float3"},
    {AttrType::kFloat3, "floatVector"},
    {AttrType::kDouble3, "doubleVector"},
    {AttrType::kInt2, "int2"},
    {AttrType::kInt3, "int3"},
    {AttrType::kStringArray, "componentList"},
    {AttrType::kMatrix, "fltMatrix"},
    {AttrType::kMessage, "generic"},
    {AttrType::kMessage, "mesh"},
    {AttrType::kMessage, "nurbsCurve"},
    {AttrType::kMessage, "nurbsSurface"},
};

unsigned int tupleSize(AttrType t) {
    switch (t) {
        case AttrType::kBool:
        case AttrType::kShort:
        case AttrType::kInt:
        case AttrType::kFloat:
        case AttrType::kDouble:
        case AttrType::kTime:
            return 1;
        case AttrType::kDouble2:
        case AttrType::kFloat2:
        case AttrType::kInt2:
        case AttrType::kShort2:
            return 2;
        case AttrType::kDouble3:
        case AttrType::kFloat3:
        case AttrType::kInt3:
        case AttrType::kShort3:
            return 3;
        default:
            return 0;
    }
}

AttrType elementType(AttrType t) {
    switch (t) {
        case AttrType::kDouble2:
        case AttrType::kDouble3:
            return AttrType::kDouble;
        case AttrType::kFloat2:
        case AttrType::kFloat3:
            return AttrType::kFloat;
        case AttrType::kInt2:
        case AttrType::kInt3:
            return AttrType::kInt;
        case AttrType::kShort2:
        case AttrType::kShort3:
            return AttrType::kShort;
        default:
            return t;
    }
}

// Rounds a number into what an attribute of the type can hold.
double fitTo(AttrType t, double v) {
    switch (t) {
        case AttrType::kBool:
            return v != 0.0 ? 1.0 : 0.0;
        case AttrType::kShort:
            if (std::isnan(v))
                return 0.0;
            v = std::trunc(v);
            if (v < -32768.0)
                return -32768.0;
            if (v > 32767.0)
                return 32767.0;
            return v;
        case AttrType::kInt:
            if (std::isnan(v))
                return 0.0;
            v = std::trunc(v);
            if (v < -2147483648.0)
                return -2147483648.0;
            if (v > 2147483647.0)
                return 2147483647.0;
            return v;
        case AttrType::kFloat:
            return static_cast<double>(static_cast<float>(v));
        default:
            return v;
    }
}

}  // namespace

const char* attrTypeName(AttrType type) {
    // Not among the names attrTypeFromName reads: an added "nurbsCurve" attribute stays generic.
    if (type == AttrType::kNurbsCurve)
        return "nurbsCurve";
    for (const TypeName& t : kTypeNames)
        if (t.type == type)
            return t.name;
    return "invalid";
}

AttrType attrTypeFromName(const std::string& name) {
    for (const TypeName& t : kTypeNames)
        if (name == t.name)
            return t.type;
    for (const TypeName& t : kTypeAliases)
        if (name == t.name)
            return t.type;
    return AttrType::kInvalid;
}

Value::Value() = default;
Value::Value(bool v) : m_type(AttrType::kBool) {
    m_num[0] = v ? 1.0 : 0.0;
}
Value::Value(int16_t v) : m_type(AttrType::kShort) {
    m_num[0] = v;
}
Value::Value(int32_t v) : m_type(AttrType::kInt) {
    m_num[0] = v;
}
Value::Value(unsigned int v) : m_type(AttrType::kInt) {
    m_num[0] = fitTo(AttrType::kInt, v);
}
Value::Value(long v) : m_type(AttrType::kInt) {
    m_num[0] = fitTo(AttrType::kInt, static_cast<double>(v));
}
Value::Value(long long v) : m_type(AttrType::kInt) {
    m_num[0] = fitTo(AttrType::kInt, static_cast<double>(v));
}
Value::Value(float v) : m_type(AttrType::kFloat) {
    m_num[0] = v;
}
Value::Value(double v) : m_type(AttrType::kDouble) {
    m_num[0] = v;
}
Value::Value(const char* v) : Value(std::string(v ? v : "")) {}
Value::Value(const std::string& v) : m_type(AttrType::kString) {
    auto p = std::make_shared<Payload>();
    p->text = v;
    m_payload = std::move(p);
}
Value::Value(const Double2& v) : m_type(AttrType::kDouble2) {
    m_num[0] = v[0];
    m_num[1] = v[1];
}
Value::Value(const Double3& v) : m_type(AttrType::kDouble3) {
    m_num[0] = v[0];
    m_num[1] = v[1];
    m_num[2] = v[2];
}
Value::Value(const Float2& v) : m_type(AttrType::kFloat2) {
    m_num[0] = v[0];
    m_num[1] = v[1];
}
Value::Value(const Float3& v) : m_type(AttrType::kFloat3) {
    m_num[0] = v[0];
    m_num[1] = v[1];
    m_num[2] = v[2];
}
Value::Value(const Int2& v) : m_type(AttrType::kInt2) {
    m_num[0] = v[0];
    m_num[1] = v[1];
}
Value::Value(const Int3& v) : m_type(AttrType::kInt3) {
    m_num[0] = v[0];
    m_num[1] = v[1];
    m_num[2] = v[2];
}
Value::Value(const Short2& v) : m_type(AttrType::kShort2) {
    m_num[0] = v[0];
    m_num[1] = v[1];
}
Value::Value(const Short3& v) : m_type(AttrType::kShort3) {
    m_num[0] = v[0];
    m_num[1] = v[1];
    m_num[2] = v[2];
}
Value::Value(const MMatrix& v) : m_type(AttrType::kMatrix) {
    auto p = std::make_shared<Payload>();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            p->matrix[4 * r + c] = v.matrix[r][c];
    m_payload = std::move(p);
}
Value::Value(const StringArray& v) : m_type(AttrType::kStringArray) {
    auto p = std::make_shared<Payload>();
    p->strings = v;
    m_payload = std::move(p);
}

Value::Value(const NurbsCurveData& v) : m_type(AttrType::kNurbsCurve) {
    auto p = std::make_shared<Payload>();
    p->curve = std::make_shared<const NurbsCurveData>(v);
    m_payload = std::move(p);
}

Value Value::time(double frames) {
    Value v(frames);
    v.m_type = AttrType::kTime;
    return v;
}

Value Value::zeroOf(AttrType type) {
    switch (type) {
        // Payloads never change, so every zero shares one (attributes ask for theirs by the
        // thousand).
        case AttrType::kString: {
            static const Value* zero = new Value(std::string());
            return *zero;
        }
        case AttrType::kMatrix: {
            static const Value* zero = new Value(MMatrix());
            return *zero;
        }
        case AttrType::kStringArray: {
            static const Value* zero = new Value(StringArray());
            return *zero;
        }
        case AttrType::kInvalid:
        case AttrType::kMessage:
        case AttrType::kCompound:
        case AttrType::kNurbsCurve:
            return Value();
        default: {
            Value v;
            v.m_type = type;
            return v;
        }
    }
}

unsigned int Value::componentCount() const {
    if (m_type == AttrType::kMatrix)
        return 16;
    return tupleSize(m_type);
}

double Value::component(unsigned int index) const {
    if (m_type == AttrType::kMatrix)
        return index < 16 ? m_payload->matrix[index] : 0.0;
    return index < tupleSize(m_type) ? m_num[index] : 0.0;
}

bool Value::asBool() const {
    return tupleSize(m_type) == 1 && m_num[0] != 0.0;
}

int32_t Value::asInt() const {
    return tupleSize(m_type) == 1 ? static_cast<int32_t>(fitTo(AttrType::kInt, m_num[0])) : 0;
}

double Value::asDouble() const {
    return tupleSize(m_type) == 1 ? m_num[0] : 0.0;
}

Double3 Value::asDouble3() const {
    unsigned int n = tupleSize(m_type);
    return {n > 0 ? m_num[0] : 0.0, n > 1 ? m_num[1] : 0.0, n > 2 ? m_num[2] : 0.0};
}

const std::string& Value::asString() const {
    return m_type == AttrType::kString ? m_payload->text : emptyString();
}

MMatrix Value::asMatrix() const {
    MMatrix m;
    if (m_type == AttrType::kMatrix)
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                m.matrix[r][c] = m_payload->matrix[4 * r + c];
    return m;
}

const StringArray& Value::asStringArray() const {
    return m_type == AttrType::kStringArray ? m_payload->strings : emptyStrings();
}

const NurbsCurveData* Value::asNurbsCurve() const {
    return m_type == AttrType::kNurbsCurve ? m_payload->curve.get() : nullptr;
}

Value Value::convertedTo(AttrType type) const {
    if (m_type == AttrType::kInvalid)
        return Value();
    if (type == m_type)
        return *this;
    unsigned int from = tupleSize(m_type);
    unsigned int to = tupleSize(type);
    if (from > 0 && from == to) {
        Value v;
        v.m_type = type;
        AttrType et = elementType(type);
        for (unsigned int i = 0; i < to; ++i)
            v.m_num[i] = fitTo(et, m_num[i]);
        return v;
    }
    // Strings, matrices and tuples of another length do not turn into each other.
    return Value();
}

bool Value::operator==(const Value& other) const {
    if (m_type != other.m_type)
        return false;
    switch (m_type) {
        case AttrType::kInvalid:
        case AttrType::kMessage:
        case AttrType::kCompound:
            return true;
        case AttrType::kString:
            return m_payload->text == other.m_payload->text;
        case AttrType::kStringArray:
            return m_payload->strings == other.m_payload->strings;
        case AttrType::kNurbsCurve:
            return *m_payload->curve == *other.m_payload->curve;
        case AttrType::kMatrix:
            return std::memcmp(m_payload->matrix, other.m_payload->matrix, sizeof(double) * 16) ==
                   0;
        default:
            for (unsigned int i = 0; i < tupleSize(m_type); ++i)
                if (m_num[i] != other.m_num[i])
                    return false;
            return true;
    }
}

}  // namespace mayastub
