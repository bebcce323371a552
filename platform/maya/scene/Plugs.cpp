// Plug addressing, stored values and connections of the scene.

#include "AttrSharing.h"
#include "EvaluationSeam.h"
#include "SceneGraph.h"

#include <limits>
#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace mayastub {
namespace detail {

namespace {

unsigned int tupleSizeOf(AttrType t) {
    switch (t) {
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

bool isScalarType(AttrType t) {
    return t == AttrType::kBool || t == AttrType::kShort || t == AttrType::kInt ||
           t == AttrType::kFloat || t == AttrType::kDouble || t == AttrType::kTime;
}

// Out-of-range or NaN components would make the integer conversion undefined.
template <class T>
T toIntegerComponent(double x) {
    if (!(x == x))
        return 0;
    const double lo = static_cast<double>(std::numeric_limits<T>::min());
    const double hi = static_cast<double>(std::numeric_limits<T>::max());
    return static_cast<T>(x < lo ? lo : (x > hi ? hi : x));
}

// The tuple value with one component replaced.
Value withComponent(const Value& v, unsigned int index, double x) {
    double c[3] = {v.component(0), v.component(1), v.component(2)};
    if (index < 3)
        c[index] = x;
    switch (v.type()) {
        case AttrType::kDouble2:
            return Value(Double2{c[0], c[1]});
        case AttrType::kDouble3:
            return Value(Double3{c[0], c[1], c[2]});
        case AttrType::kFloat2:
            return Value(Float2{float(c[0]), float(c[1])});
        case AttrType::kFloat3:
            return Value(Float3{float(c[0]), float(c[1]), float(c[2])});
        case AttrType::kInt2:
            return Value(
                Int2{toIntegerComponent<int32_t>(c[0]), toIntegerComponent<int32_t>(c[1])});
        case AttrType::kInt3:
            return Value(Int3{toIntegerComponent<int32_t>(c[0]), toIntegerComponent<int32_t>(c[1]),
                              toIntegerComponent<int32_t>(c[2])});
        case AttrType::kShort2:
            return Value(
                Short2{toIntegerComponent<int16_t>(c[0]), toIntegerComponent<int16_t>(c[1])});
        case AttrType::kShort3:
            return Value(Short3{toIntegerComponent<int16_t>(c[0]),
                                toIntegerComponent<int16_t>(c[1]),
                                toIntegerComponent<int16_t>(c[2])});
        default:
            return v;
    }
}

Value scalarOf(AttrType type, double x) {
    if (type == AttrType::kTime)
        return Value::time(x);
    return Value(x).convertedTo(type);
}

struct Token {
    std::string_view name;  // a part of the path
    bool hasIndex = false;
    int32_t index = 0;
};

bool tokenize(std::string_view path, std::vector<Token>& tokens) {
    tokens.clear();
    size_t start = 0;
    for (;;) {
        size_t dot = path.find('.', start);
        std::string_view part = path.substr(start, dot == std::string::npos ? dot : dot - start);
        Token t;
        size_t open = part.find('[');
        if (open == std::string::npos) {
            t.name = part;
        } else {
            if (part.back() != ']' || open == 0)
                return false;
            t.name = part.substr(0, open);
            std::string_view digits = part.substr(open + 1, part.size() - open - 2);
            if (digits.empty() || digits.size() > 10)
                return false;
            unsigned long long v = 0;
            for (char c : digits) {
                if (c < '0' || c > '9')
                    return false;
                v = v * 10 + static_cast<unsigned long long>(c - '0');
            }
            if (v > 0x7fffffffULL)
                return false;
            t.hasIndex = true;
            t.index = static_cast<int32_t>(v);
        }
        if (t.name.empty() || t.name.find_first_of("[] \t") != std::string::npos)
            return false;
        tokens.push_back(t);
        if (dot == std::string::npos)
            return true;
        start = dot + 1;
    }
}

// Whether a path names a plain attribute: no child and no index.
bool isBareName(std::string_view path) {
    for (char c : path)
        if (c == '.' || c == '[')
            return false;
    return !path.empty();
}

bool hasMultiAncestor(const Node& node, const AttrDef& def) {
    int32_t p = def.parent;
    while (p != kNoAttr) {
        const AttrDef& pd = node.attr(static_cast<uint32_t>(p));
        if (pd.multi)
            return true;
        p = pd.parent;
    }
    return false;
}

bool isSelfOrDescendant(const Node& node, uint32_t attr, uint32_t ancestor) {
    int32_t a = static_cast<int32_t>(attr);
    while (a != kNoAttr) {
        if (static_cast<uint32_t>(a) == ancestor)
            return true;
        a = node.attr(static_cast<uint32_t>(a)).parent;
    }
    return false;
}

void noteElements(Node& node, const PlugKey& key) {
    const AttrDef& def = node.attr(key.attr);
    for (uint32_t level = 0; level < key.count && level < def.multiChain.size(); ++level) {
        PlugKey array;
        array.attr = def.multiChain[level];
        array.count = level;
        for (uint32_t i = 0; i < level; ++i)
            array.idx[i] = key.idx[i];
        int32_t& high = node.highestElement.emplace(array, -1).first->second;
        high = std::max(high, key.idx[level]);
    }
}

// Room for as many values as the last node of the type to store one holds by now: nodes of a
// scene file are set alike, one after the other, and growing by doubling copies each value
// several times and leaves a third of the room unused.
void reserveValues(Node& node) {
    const TypeInfo& type = *node.type;
    const Node* last = nodeAt(type.lastStoringSlot);
    if (last && last != &node && last->serial == type.lastStoringSerial)
        node.values.reserve(std::min<size_t>(last->values.size(), 128));
    type.lastStoringSlot = node.slot;
    type.lastStoringSerial = node.serial;
}

const ConnectionRec* incoming(const Node& node, const PlugKey& key) {
    Scene& s = scene();
    if (const std::vector<uint32_t>* ids = connectionsAt(node, key))
        for (uint32_t id : *ids) {
            const ConnectionRec& c = s.connections[id];
            if (c.alive && c.dstSlot == node.slot && c.dst == key)
                return &c;
        }
    return nullptr;
}

// What the source of a connection gives the destination, in the destination's type; empty when
// the evaluator could not compute it (the destination then reads its stored value).
Value sourceValue(const Node& dst, const PlugKey& dstKey, const ConnectionRec& c, AttrType want) {
    const Node* src = nodeAt(c.srcSlot);
    Value v;
    if (!src || !evaluateSource(dst, dstKey, *src, c.src, v))
        return Value();
    return want == AttrType::kTime && isScalarType(v.type()) ? Value::time(v.asDouble())
                                                             : v.convertedTo(want);
}

// `children` false: a tuple read for one of its children does not read what drives the others
// (the child's own driver was asked first), so that a node may drive one child from another.
Value readImpl(const Node& node, const PlugKey& key, bool follow, MStatus* status,
               bool children = true) {
    const AttrDef& def = node.attr(key.attr);
    if (def.type == AttrType::kCompound || def.type == AttrType::kMessage ||
        isArrayKey(node, key)) {
        if (status)
            *status = MS::kFailure;
        return Value();
    }
    if (status)
        *status = MS::kSuccess;
    if (follow) {
        if (const ConnectionRec* c = incoming(node, key)) {
            Value v = sourceValue(node, key, *c, def.type);
            if (!v.isEmpty())
                return v;
        }
    }
    if (def.computedTime)
        return Value::time(currentTime().value());
    if (def.component >= 0) {
        PlugKey parentKey = key;
        parentKey.attr = static_cast<uint32_t>(def.parent);
        Value pv = readImpl(node, parentKey, follow, nullptr, false);
        return scalarOf(def.type, pv.component(static_cast<unsigned int>(def.component)));
    }
    const Value* stored = storedValue(node, key);
    Value v = stored ? *stored : def.defaultValue;
    if (follow && children && tupleSizeOf(def.type) > 0) {
        for (size_t i = 0; i < def.children.size(); ++i) {
            PlugKey childKey = key;
            childKey.attr = def.children[i];
            if (const ConnectionRec* c = incoming(node, childKey)) {
                Value cv = sourceValue(node, childKey, *c, node.attr(def.children[i]).type);
                if (!cv.isEmpty())
                    v = withComponent(v, static_cast<unsigned int>(i), cv.asDouble());
            }
        }
    }
    return v;
}

}  // namespace

bool isArrayKey(const Node& node, const PlugKey& key) {
    const AttrDef& def = node.attr(key.attr);
    return def.multi && key.count + 1 == def.multiChain.size();
}

bool isElementKey(const Node& node, const PlugKey& key) {
    const AttrDef& def = node.attr(key.attr);
    return def.multi && key.count == def.multiChain.size();
}

MStatus parsePlug(const Node& node, std::string_view path, int32_t resolveInstance, PlugKey& key) {
    if (isBareName(path)) {
        // A bare attribute name, as most reads ask: looked up as it is, nothing split or kept.
        const int32_t a = node.findAttr(path);
        if (a == kNoAttr || hasMultiAncestor(node, node.attr(static_cast<uint32_t>(a))))
            return MS::kInvalidParameter;
        const AttrDef& def = node.attr(static_cast<uint32_t>(a));
        key = PlugKey();
        if (def.multi && def.instanced && resolveInstance >= 0)
            key.idx[key.count++] = resolveInstance;
        key.attr = static_cast<uint32_t>(a);
        return MS::kSuccess;
    }
    std::vector<Token> tokens;
    if (!tokenize(path, tokens))
        return MS::kInvalidParameter;
    key = PlugKey();
    int32_t cur = kNoAttr;
    bool curIndexed = false;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        int32_t a = node.findAttr(t.name);
        if (a == kNoAttr)
            return MS::kInvalidParameter;
        const AttrDef& def = node.attr(static_cast<uint32_t>(a));
        if (i == 0) {
            if (hasMultiAncestor(node, def))
                return MS::kInvalidParameter;
        } else {
            // Compound parents that are not multis may be left out, as Maya writes
            // "tg[0].ttx" for target[0].targetTranslate.targetTranslateX.
            int32_t up = def.parent;
            while (up != cur && up != kNoAttr && !node.attr(static_cast<uint32_t>(up)).multi)
                up = node.attr(static_cast<uint32_t>(up)).parent;
            if (up != cur)
                return MS::kInvalidParameter;
            const AttrDef& prev = node.attr(static_cast<uint32_t>(cur));
            if (prev.multi && !curIndexed) {
                if (!prev.instanced || resolveInstance < 0)
                    return MS::kInvalidParameter;
                if (key.count >= kMaxPlugDepth)
                    return MS::kInvalidParameter;
                key.idx[key.count++] = resolveInstance;
            }
        }
        cur = a;
        curIndexed = false;
        if (t.hasIndex) {
            if (!def.multi || key.count >= kMaxPlugDepth)
                return MS::kInvalidParameter;
            key.idx[key.count++] = t.index;
            curIndexed = true;
        }
    }
    const AttrDef& last = node.attr(static_cast<uint32_t>(cur));
    if (last.multi && !curIndexed && last.instanced && resolveInstance >= 0) {
        if (key.count >= kMaxPlugDepth)
            return MS::kInvalidParameter;
        key.idx[key.count++] = resolveInstance;
    }
    key.attr = static_cast<uint32_t>(cur);
    return MS::kSuccess;
}

MStatus parseNodePlug(std::string_view text, Node*& node, PlugKey& key) {
    size_t dot = text.find('.');
    if (dot == std::string::npos || dot == 0)
        return MS::kInvalidParameter;
    int32_t instance = 0;
    MStatus st = resolveNode(text.substr(0, dot), node, instance);
    if (!st)
        return st;
    return parsePlug(*node, text.substr(dot + 1), instance, key);
}

std::string plugName(const Node& node, const PlugKey& key, bool longNames, bool withNode) {
    std::vector<uint32_t> levels;
    for (int32_t a = static_cast<int32_t>(key.attr); a != kNoAttr;
         a = node.attr(static_cast<uint32_t>(a)).parent)
        levels.push_back(static_cast<uint32_t>(a));
    std::reverse(levels.begin(), levels.end());
    size_t first = levels.size() - 1;
    for (size_t i = 0; i < levels.size(); ++i)
        if (node.attr(levels[i]).multi && i < first) {
            first = i;
            break;
        }
    std::string out = withNode ? node.name + "." : std::string();
    uint32_t multiLevel = 0;
    for (size_t i = 0; i < levels.size(); ++i) {
        const AttrDef& d = node.attr(levels[i]);
        if (i >= first) {
            if (i > first)
                out += '.';
            out += longNames || d.shortName.empty() ? d.longName : d.shortName;
        }
        if (d.multi) {
            if (multiLevel < key.count && i >= first)
                out += "[" + std::to_string(key.idx[multiLevel]) + "]";
            ++multiLevel;
        }
    }
    return out;
}

const Value* storedValue(const Node& node, const PlugKey& key) {
    auto it = std::lower_bound(
        node.values.begin(), node.values.end(), key,
        [](const std::pair<PlugKey, Value>& e, const PlugKey& k) { return e.first < k; });
    return it != node.values.end() && it->first == key ? &it->second : nullptr;
}

Value readValue(const Node& node, const PlugKey& key, MStatus* status) {
    Value v;
    if (computes(node, key.attr) && evaluateOwn(node, key, v)) {
        setStatus(status, MS::kSuccess);
        return v;
    }
    return readImpl(node, key, true, status);
}

Value readPlainValue(const Node& node, const PlugKey& key, MStatus* status) {
    return readImpl(node, key, true, status);
}

Value readOwnValue(const Node& node, const PlugKey& key, MStatus* status) {
    return readImpl(node, key, false, status);
}

MStatus storeValue(Node& node, const PlugKey& key, const Value& value) {
    const AttrDef& def = node.attr(key.attr);
    if (def.type == AttrType::kCompound || def.type == AttrType::kMessage ||
        isArrayKey(node, key) || value.isEmpty())
        return MS::kInvalidParameter;
    Value converted = def.type == AttrType::kTime && isScalarType(value.type())
                          ? Value::time(value.asDouble())
                          : value.convertedTo(def.type);
    if (converted.isEmpty())
        return MS::kInvalidParameter;
    if (def.computedTime) {
        setCurrentTime(MTime(converted.asDouble(), timeUnit()));
        return MS::kSuccess;
    }
    if (def.component >= 0) {
        PlugKey parentKey = key;
        parentKey.attr = static_cast<uint32_t>(def.parent);
        const Value* pv = storedValue(node, parentKey);
        Value base = pv ? *pv : node.attr(parentKey.attr).defaultValue;
        return storeValue(
            node, parentKey,
            withComponent(base, static_cast<unsigned int>(def.component), converted.asDouble()));
    }
    if (node.values.empty())
        reserveValues(node);
    auto it = std::lower_bound(
        node.values.begin(), node.values.end(), key,
        [](const std::pair<PlugKey, Value>& e, const PlugKey& k) { return e.first < k; });
    ++scene().revision;
    if (it != node.values.end() && it->first == key)
        it->second = converted;
    else
        node.values.emplace(it, key, converted);
    noteElements(node, key);
    return MS::kSuccess;
}

std::vector<int32_t> existingElements(const Node& node, const PlugKey& arrayKey) {
    std::vector<int32_t> out;
    uint32_t level = arrayKey.count;
    auto consider = [&](const PlugKey& k) {
        if (k.count <= level || !isSelfOrDescendant(node, k.attr, arrayKey.attr))
            return;
        for (uint32_t i = 0; i < level; ++i)
            if (k.idx[i] != arrayKey.idx[i])
                return;
        out.push_back(k.idx[level]);
    };
    for (const auto& e : node.values)
        consider(e.first);
    Scene& s = scene();
    for (uint32_t id : node.connections) {
        const ConnectionRec& c = s.connections[id];
        if (!c.alive)
            continue;
        if (c.srcSlot == node.slot)
            consider(c.src);
        if (c.dstSlot == node.slot)
            consider(c.dst);
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

MStatus connectKeys(Node& src, const PlugKey& srcKey, Node& dst, PlugKey dstKey,
                    ConnectOptions options, PlugKey* connectedDst) {
    Scene& s = scene();
    if (options.nextAvailable) {
        if (!isArrayKey(dst, dstKey) || dstKey.count >= kMaxPlugDepth)
            return MS::kInvalidParameter;
        auto it = dst.highestElement.find(dstKey);
        int32_t next = it == dst.highestElement.end() ? 0 : it->second + 1;
        if (next < 0)
            return MS::kInvalidParameter;
        dstKey.idx[dstKey.count++] = next;
    }
    if (&src == &dst && srcKey == dstKey)
        return MS::kInvalidParameter;
    std::vector<uint32_t> old;
    if (const std::vector<uint32_t>* ids = connectionsAt(dst, dstKey))
        for (uint32_t id : *ids) {
            const ConnectionRec& c = s.connections[id];
            if (!c.alive || c.dstSlot != dst.slot || c.dst != dstKey)
                continue;
            if (c.srcSlot == src.slot && c.src == srcKey)
                return MS::kInvalidParameter;
            if (!options.force)
                return MS::kInvalidParameter;
            old.push_back(id);
        }
    for (uint32_t id : old)
        removeConnection(id);
    addConnection(src, srcKey, dst, dstKey);
    noteElements(src, srcKey);
    noteElements(dst, dstKey);
    if (connectedDst)
        *connectedDst = dstKey;
    return MS::kSuccess;
}

MStatus disconnectKeys(Node& src, const PlugKey& srcKey, Node& dst, const PlugKey& dstKey) {
    Scene& s = scene();
    if (const std::vector<uint32_t>* ids = connectionsAt(dst, dstKey))
        for (uint32_t id : *ids) {
            const ConnectionRec& c = s.connections[id];
            if (c.alive && c.srcSlot == src.slot && c.src == srcKey && c.dstSlot == dst.slot &&
                c.dst == dstKey) {
                removeConnection(id);
                return MS::kSuccess;
            }
        }
    return MS::kInvalidParameter;
}

MStatus parseObjectPlug(const MObject& object, std::string_view path, Node*& node, PlugKey& key) {
    node = nodeOf(object);
    return node ? parsePlug(*node, path, 0, key) : MStatus(MS::kFailure);
}

}  // namespace detail

using namespace detail;

namespace {

// ASCII letters, digits and '_', as the C library's classification in the "C" locale the tool
// runs in, without a call per byte.
struct AttrNameBytes {
    bool ok[256] = {};
    constexpr AttrNameBytes() {
        for (int c = 0; c < 256; ++c)
            ok[c] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '_';
    }
};
constexpr AttrNameBytes kAttrNameBytes;

bool validAttrName(const std::string& name) {
    if (name.empty() || (name[0] >= '0' && name[0] <= '9'))
        return false;
    for (char c : name)
        if (!kAttrNameBytes.ok[static_cast<unsigned char>(c)])
            return false;
    return true;
}

}  // namespace

MStatus addAttribute(const MObject& object, const AttrDecl& added) {
    Node* node = nodeOf(object);
    if (!node)
        return MS::kFailure;
    const std::string& shortName = added.shortName.empty() ? added.longName : added.shortName;
    if (!validAttrName(added.longName) || !validAttrName(shortName) ||
        added.type == AttrType::kInvalid)
        return MS::kInvalidParameter;
    if (node->findAttr(added.longName) != kNoAttr || node->findAttr(shortName) != kNoAttr)
        return MS::kInvalidParameter;
    int32_t parent = kNoAttr;
    if (!added.parent.empty()) {
        parent = node->findAttr(added.parent);
        if (parent == kNoAttr || static_cast<size_t>(parent) < node->staticCount())
            return MS::kInvalidParameter;
        const AttrDef& p = node->attr(static_cast<uint32_t>(parent));
        unsigned int slots = tupleSizeOf(p.type);
        if (p.type != AttrType::kCompound) {
            if (slots == 0 || p.children.size() >= slots || !isScalarType(added.type) ||
                added.multi)
                return MS::kInvalidParameter;
        }
    }
    Value defaultValue;
    if (added.defaultValue.isEmpty()) {
        defaultValue = Value::zeroOf(added.type);
    } else {
        defaultValue = added.type == AttrType::kTime && isScalarType(added.defaultValue.type())
                           ? Value::time(added.defaultValue.asDouble())
                           : added.defaultValue.convertedTo(added.type);
        if (defaultValue.isEmpty() && added.type != AttrType::kMessage &&
            added.type != AttrType::kCompound)
            return MS::kInvalidParameter;
    }
    ++scene().attrRevision;
    attrsMoveTo(*node);
    const uint32_t index = static_cast<uint32_t>(node->attrCount());
    if (parent == kNoAttr &&
        followSharedTable(*node, {added.longName, shortName, added.type, added.multi, index,
                                  defaultValue, !added.defaultValue.isEmpty()}))
        return MS::kSuccess;
    AttrDef d;
    d.longName = added.longName;
    d.shortName = shortName;
    d.type = added.type;
    d.multi = added.multi;
    d.parent = parent;
    d.defaultValue = std::move(defaultValue);
    if (parent == kNoAttr && d.multi)
        d.multiChain.push_back(index);
    AttrTable& table = ownAttrTable(*node);
    if (parent != kNoAttr) {
        AttrDef& p = table.defs[static_cast<size_t>(parent) - node->staticCount()];
        d.multiChain = p.multiChain;
        if (p.type != AttrType::kCompound) {
            d.component = static_cast<int32_t>(p.children.size());
            if (!added.defaultValue.isEmpty())
                p.defaultValue =
                    withComponent(p.defaultValue, static_cast<unsigned int>(d.component),
                                  d.defaultValue.asDouble());
        }
        p.children.push_back(index);
        if (d.multi)
            d.multiChain.push_back(index);
    }
    noteAddedAttr(table, d, !added.defaultValue.isEmpty());
    table.byName.emplace(d.longName, index);
    table.byName.emplace(d.shortName, index);
    table.defs.push_back(std::move(d));
    return MS::kSuccess;
}

bool hasAttribute(const MObject& object, const std::string& name) {
    Node* node = nodeOf(object);
    return node && node->findAttr(name) != kNoAttr;
}

MStatus attributeInfo(const MObject& object, const std::string& name, AttrInfo& info) {
    Node* node = nodeOf(object);
    if (!node)
        return MS::kFailure;
    int32_t a = node->findAttr(name);
    if (a == kNoAttr)
        return MS::kInvalidParameter;
    info = attrInfoOf(*node, static_cast<uint32_t>(a));
    return MS::kSuccess;
}

std::vector<AttrInfo> attributesOf(const MObject& object) {
    std::vector<AttrInfo> out;
    Node* node = nodeOf(object);
    if (!node)
        return out;
    for (uint32_t i = 0; i < node->attrCount(); ++i)
        if (!node->attr(i).removed)
            out.push_back(attrInfoOf(*node, i));
    return out;
}

}  // namespace mayastub
