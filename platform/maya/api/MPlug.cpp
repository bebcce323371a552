// MPlug: reads and writes of values, children and elements, connections, timed contexts.

#include <maya/MPlug.h>
#include <maya/MPlugArray.h>

#include "Evaluator.h"
#include "PlugInternals.h"
#include "SceneGraph.h"

#include <cmath>
#include <utility>
#include <vector>

using namespace mayastub;
using namespace mayastub::detail;

namespace {

// A timed context reads the plug as the scene computes it at that time, as Maya does; the
// scene's current time is put back afterwards.
template <class Read>
auto readInContext(const MDGContext& context, Read&& read) {
    if (context.isNormal()) {
        return read();
    }
    MTime when;
    context.getTime(when);
    const MTime current = mayastub::currentTime();
    mayastub::setCurrentTime(when);
    struct Restore {
        MTime current;
        ~Restore() { mayastub::setCurrentTime(current); }
    } restore{current};
    return read();
}

bool numeric(AttrType t) {
    return t == AttrType::kBool || t == AttrType::kShort || t == AttrType::kInt ||
           t == AttrType::kFloat || t == AttrType::kDouble || t == AttrType::kTime;
}

// What the plug names answers `read`; a plug of no live node answers an empty value and kFailure.
template <class Read>
auto onKey(const MPlug& plug, MStatus* status, Read read) {
    using T = decltype(read(std::declval<Node&>(), std::declval<const PlugKey&>()));
    Node* node = nullptr;
    PlugKey key;
    if (!keyOf(plug, node, key)) {
        setStatus(status, MS::kFailure);
        return T();
    }
    setStatus(status, MS::kSuccess);
    return read(*node, key);
}

// What a plug holds; `ok` is false for a plug of no live node or one that holds nothing readable.
Value readPlug(const MPlug& plug, bool& ok) {
    Node* node = nullptr;
    PlugKey key;
    ok = false;
    if (!keyOf(plug, node, key))
        return Value();
    MStatus st;
    Value v = readValue(*node, key, &st);
    ok = st;
    return v;
}

// The number a plug reads, or failure for a plug that holds no single number.
bool readNumber(const MPlug& plug, double& out, MStatus* status) {
    out = 0.0;
    bool ok;
    const Value v = readPlug(plug, ok);
    if (!ok || !numeric(v.type())) {
        setStatus(status, MS::kFailure);
        return false;
    }
    out = v.asDouble();
    setStatus(status, MS::kSuccess);
    return true;
}

double clampTo(double v, double lo, double hi) {
    if (std::isnan(v))
        return 0.0;
    v = std::trunc(v);
    return v < lo ? lo : (v > hi ? hi : v);
}

// An integer read clamps to what the type holds instead of overflowing.
template <class T>
T readInteger(const MPlug& plug, MStatus* status, double lo, double hi) {
    double v;
    readNumber(plug, v, status);
    return static_cast<T>(clampTo(v, lo, hi));
}

template <class T>
MStatus readInto(const MPlug& plug, T& value, T (MPlug::*as)(MStatus*) const) {
    MStatus st;
    value = (plug.*as)(&st);
    return st;
}

MStatus store(const MPlug& plug, const Value& value) {
    Node* node = nullptr;
    PlugKey key;
    if (!keyOf(plug, node, key))
        return MS::kFailure;
    return storeValue(*node, key, value);
}

template <class Visit>
bool eachConnection(const MPlug& plug, MStatus* status, Visit visit) {
    Node* node = nullptr;
    PlugKey key;
    if (!keyOf(plug, node, key)) {
        setStatus(status, MS::kFailure);
        return false;
    }
    setStatus(status, MS::kSuccess);
    Scene& s = scene();
    bool any = false;
    const std::vector<uint32_t>* ids = connectionsAt(*node, key);
    if (!ids)
        return false;
    for (uint32_t id : *ids) {
        const ConnectionRec& c = s.connections[id];
        if (!c.alive)
            continue;
        bool asDst = c.dstSlot == node->slot && c.dst == key;
        bool asSrc = c.srcSlot == node->slot && c.src == key;
        if (asDst || asSrc) {
            any = true;
            visit(c, asDst, asSrc);
        }
    }
    return any;
}

}  // namespace

MPlug::MPlug() {
    countUp(Counted::kPlug);
}
MPlug::MPlug(const MPlug& other)
    : m_node(other.m_node), m_attribute(other.m_attribute), m_indexCount(other.m_indexCount) {
    for (int i = 0; i < kMaxDepth; ++i)
        m_indices[i] = other.m_indices[i];
    countUp(Counted::kPlug);
}
MPlug::~MPlug() {
    countDown(Counted::kPlug);
}
MPlug& MPlug::operator=(const MPlug& other) {
    m_node = other.m_node;
    m_attribute = other.m_attribute;
    m_indexCount = other.m_indexCount;
    for (int i = 0; i < kMaxDepth; ++i)
        m_indices[i] = other.m_indices[i];
    return *this;
}

bool MPlug::isNull(MStatus* status) const {
    setStatus(status, MS::kSuccess);
    return m_node.isNull();
}

MObject MPlug::node(MStatus* status) const {
    setStatus(status, m_node.isNull() ? MS::kFailure : MS::kSuccess);
    return m_node;
}

MString MPlug::name(MStatus* status) const {
    return onKey(*this, status, [&](Node& node, const PlugKey& key) {
        return toMString(plugName(node, key, true, true));
    });
}

MString MPlug::partialName(bool includeNodeName, bool, bool, bool, bool, bool useLongNames,
                           MStatus* status) const {
    return onKey(*this, status, [&](Node& node, const PlugKey& key) {
        return toMString(plugName(node, key, useLongNames, includeNodeName));
    });
}

bool MPlug::isArray(MStatus* status) const {
    return onKey(*this, status,
                 [&](Node& node, const PlugKey& key) { return isArrayKey(node, key); });
}

bool MPlug::isElement(MStatus* status) const {
    return onKey(*this, status,
                 [&](Node& node, const PlugKey& key) { return isElementKey(node, key); });
}

bool MPlug::isCompound(MStatus* status) const {
    return onKey(*this, status, [&](Node& node, const PlugKey& key) {
        return !node.attr(key.attr).children.empty() ||
               node.attr(key.attr).type == AttrType::kCompound;
    });
}

bool MPlug::isChild(MStatus* status) const {
    return onKey(*this, status, [&](Node& node, const PlugKey& key) {
        return node.attr(key.attr).parent != kNoAttr;
    });
}

bool MPlug::isNetworked(MStatus* status) const {
    return isConnected(status);
}

bool MPlug::isConnected(MStatus* status) const {
    return eachConnection(*this, status, [](const ConnectionRec&, bool, bool) {});
}

bool MPlug::isSource(MStatus* status) const {
    bool found = false;
    eachConnection(*this, status,
                   [&found](const ConnectionRec&, bool, bool asSrc) { found = found || asSrc; });
    return found;
}

bool MPlug::isDestination(MStatus* status) const {
    bool found = false;
    eachConnection(*this, status,
                   [&found](const ConnectionRec&, bool asDst, bool) { found = found || asDst; });
    return found;
}

unsigned int MPlug::logicalIndex(MStatus* status) const {
    Node* node = nullptr;
    PlugKey key;
    if (!keyOf(*this, node, key) || !isElementKey(*node, key)) {
        setStatus(status, MS::kFailure);
        return static_cast<unsigned int>(-1);
    }
    setStatus(status, MS::kSuccess);
    return static_cast<unsigned int>(key.idx[key.count - 1]);
}

MPlug MPlug::elementByLogicalIndex(unsigned int logicalIndex, MStatus* status) const {
    Node* node = nullptr;
    PlugKey key;
    if (!keyOf(*this, node, key) || !isArrayKey(*node, key) || logicalIndex > 0x7fffffffu ||
        key.count >= kMaxDepth) {
        setStatus(status, MS::kFailure);
        return MPlug();
    }
    key.idx[key.count++] = static_cast<int32_t>(logicalIndex);
    setStatus(status, MS::kSuccess);
    return makePlug(*node, key);
}

MPlug MPlug::elementByPhysicalIndex(unsigned int physicalIndex, MStatus* status) const {
    Node* node = nullptr;
    PlugKey key;
    if (!keyOf(*this, node, key) || !isArrayKey(*node, key)) {
        setStatus(status, MS::kFailure);
        return MPlug();
    }
    std::vector<int32_t> elements = existingElements(*node, key);
    if (physicalIndex >= elements.size()) {
        setStatus(status, MS::kInvalidParameter);
        return MPlug();
    }
    key.idx[key.count++] = elements[physicalIndex];
    setStatus(status, MS::kSuccess);
    return makePlug(*node, key);
}

unsigned int MPlug::numElements(MStatus* status) const {
    Node* node = nullptr;
    PlugKey key;
    if (!keyOf(*this, node, key) || !isArrayKey(*node, key)) {
        setStatus(status, MS::kFailure);
        return 0;
    }
    setStatus(status, MS::kSuccess);
    return static_cast<unsigned int>(existingElements(*node, key).size());
}

unsigned int MPlug::numChildren(MStatus* status) const {
    return onKey(*this, status, [&](Node& node, const PlugKey& key) {
        return static_cast<unsigned int>(node.attr(key.attr).children.size());
    });
}

MPlug MPlug::child(unsigned int index, MStatus* status) const {
    Node* node = nullptr;
    PlugKey key;
    if (!keyOf(*this, node, key) || isArrayKey(*node, key)) {
        setStatus(status, MS::kFailure);
        return MPlug();
    }
    const AttrDef& def = node->attr(key.attr);
    if (index >= def.children.size()) {
        setStatus(status, MS::kInvalidParameter);
        return MPlug();
    }
    key.attr = def.children[index];
    setStatus(status, MS::kSuccess);
    return makePlug(*node, key);
}

MPlug MPlug::parent(MStatus* status) const {
    Node* node = nullptr;
    PlugKey key;
    if (!keyOf(*this, node, key) || node->attr(key.attr).parent == kNoAttr) {
        setStatus(status, MS::kFailure);
        return MPlug();
    }
    key.attr = static_cast<uint32_t>(node->attr(key.attr).parent);
    key.count = static_cast<uint32_t>(node->attr(key.attr).multiChain.size());
    setStatus(status, MS::kSuccess);
    return makePlug(*node, key);
}

MPlug MPlug::array(MStatus* status) const {
    Node* node = nullptr;
    PlugKey key;
    if (!keyOf(*this, node, key) || !isElementKey(*node, key)) {
        setStatus(status, MS::kFailure);
        return MPlug();
    }
    --key.count;
    setStatus(status, MS::kSuccess);
    return makePlug(*node, key);
}

bool MPlug::connectedTo(MPlugArray& plugs, bool asDst, bool asSrc, MStatus* status) const {
    plugs.clear();
    // The plugs driving this one come first, then those it drives, each in connection order;
    // the driven ones wait in a small list while the walk goes on.
    constexpr size_t kFew = 8;
    const ConnectionRec* drivenFew[kFew];
    size_t drivenCount = 0;
    std::vector<const ConnectionRec*> drivenMany;
    bool any = eachConnection(*this, status, [&](const ConnectionRec& c, bool dst, bool src) {
        if (asDst && dst)
            if (const Node* n = nodeAt(c.srcSlot))
                PlugInternals::appendPlug(plugs, *n, c.src);
        if (asSrc && src) {
            if (drivenCount < kFew)
                drivenFew[drivenCount++] = &c;
            else
                drivenMany.push_back(&c);
        }
    });
    auto appendDriven = [&](const ConnectionRec* c) {
        if (const Node* n = nodeAt(c->dstSlot))
            PlugInternals::appendPlug(plugs, *n, c->dst);
    };
    for (size_t i = 0; i < drivenCount; ++i)
        appendDriven(drivenFew[i]);
    for (const ConnectionRec* c : drivenMany)
        appendDriven(c);
    return any;
}

MPlug MPlug::source(MStatus* status) const {
    MPlugArray plugs;
    connectedTo(plugs, true, false, status);
    return plugs.length() ? plugs[0] : MPlug();
}

bool MPlug::destinations(MPlugArray& plugs, MStatus* status) const {
    connectedTo(plugs, false, true, status);
    return plugs.length() > 0;
}

bool MPlug::asBool(const MDGContext& context, MStatus* status) const {
    return readInContext(context, [&] { return asBool(status); });
}
bool MPlug::asBool(MStatus* status) const {
    double v;
    return readNumber(*this, v, status) && v != 0.0;
}

char MPlug::asChar(const MDGContext& context, MStatus* status) const {
    return readInContext(context, [&] { return asChar(status); });
}
char MPlug::asChar(MStatus* status) const {
    return readInteger<char>(*this, status, -128.0, 127.0);
}

short MPlug::asShort(const MDGContext& context, MStatus* status) const {
    return readInContext(context, [&] { return asShort(status); });
}
short MPlug::asShort(MStatus* status) const {
    return readInteger<short>(*this, status, -32768.0, 32767.0);
}

int MPlug::asInt(const MDGContext& context, MStatus* status) const {
    return readInContext(context, [&] { return asInt(status); });
}
int MPlug::asInt(MStatus* status) const {
    return readInteger<int>(*this, status, -2147483648.0, 2147483647.0);
}

float MPlug::asFloat(const MDGContext& context, MStatus* status) const {
    return readInContext(context, [&] { return asFloat(status); });
}
float MPlug::asFloat(MStatus* status) const {
    double v;
    readNumber(*this, v, status);
    return static_cast<float>(v);
}

double MPlug::asDouble(const MDGContext& context, MStatus* status) const {
    return readInContext(context, [&] { return asDouble(status); });
}
double MPlug::asDouble(MStatus* status) const {
    double v;
    readNumber(*this, v, status);
    return v;
}

MString MPlug::asString(const MDGContext& context, MStatus* status) const {
    return readInContext(context, [&] { return asString(status); });
}
MString MPlug::asString(MStatus* status) const {
    bool ok;
    const Value v = readPlug(*this, ok);
    if (!ok || v.type() != AttrType::kString) {
        setStatus(status, MS::kFailure);
        return MString();
    }
    setStatus(status, MS::kSuccess);
    const std::string& text = v.asString();
    const size_t nul = text.find('\0');
    if (nul != std::string::npos) {
        // Whoever takes the characters (asChar) stops at the NUL: say so rather than let the
        // value shrink unnoticed.
        evaluationWarningOnce(toStdString(name()) + " holds a string with a NUL byte at byte " +
                              std::to_string(nul) + ": it reads as \"" + text.substr(0, nul) +
                              "\", the " + std::to_string(text.size() - nul) +
                              " bytes from there on are cut");
    }
    return toMString(text);
}

MTime MPlug::asMTime(const MDGContext& context, MStatus* status) const {
    return readInContext(context, [&] { return asMTime(status); });
}
MTime MPlug::asMTime(MStatus* status) const {
    double v;
    readNumber(*this, v, status);
    return MTime(v, MTime::uiUnit());
}

MStatus MPlug::getValue(bool& value) const {
    return readInto(*this, value, &MPlug::asBool);
}
MStatus MPlug::getValue(int& value) const {
    return readInto(*this, value, &MPlug::asInt);
}
MStatus MPlug::getValue(short& value) const {
    return readInto(*this, value, &MPlug::asShort);
}
MStatus MPlug::getValue(float& value) const {
    return readInto(*this, value, &MPlug::asFloat);
}
MStatus MPlug::getValue(double& value) const {
    return readInto(*this, value, &MPlug::asDouble);
}
MStatus MPlug::getValue(MString& value) const {
    return readInto(*this, value, &MPlug::asString);
}

MStatus MPlug::setBool(bool value) {
    return store(*this, Value(value));
}
MStatus MPlug::setShort(short value) {
    return store(*this, Value(static_cast<int16_t>(value)));
}
MStatus MPlug::setInt(int value) {
    return store(*this, Value(static_cast<int32_t>(value)));
}
MStatus MPlug::setFloat(float value) {
    return store(*this, Value(value));
}
MStatus MPlug::setDouble(double value) {
    return store(*this, Value(value));
}
MStatus MPlug::setString(const MString& value) {
    return store(*this, Value(toStdString(value)));
}
MStatus MPlug::setMTime(const MTime& value) {
    return store(*this, Value::time(value.as(MTime::uiUnit())));
}

bool MPlug::operator==(const MPlug& other) const {
    if (m_node != other.m_node || m_attribute != other.m_attribute ||
        m_indexCount != other.m_indexCount)
        return false;
    for (uint32_t i = 0; i < m_indexCount; ++i)
        if (m_indices[i] != other.m_indices[i])
            return false;
    return true;
}
