#pragma once

// Builds the attribute table of a built-in node type: Maya's long and short names, types,
// defaults, compound children and multi levels.

#include "SceneGraph.h"

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace mayastub {
namespace detail {

using Kind = AttrType;

inline const char* const kXYZLong[3] = {"X", "Y", "Z"};
inline const char* const kXYZShort[3] = {"x", "y", "z"};
inline const char* const kRGBLong[3] = {"R", "G", "B"};
inline const char* const kRGBShort[3] = {"r", "g", "b"};

class Builder {
  public:
    explicit Builder(TypeInfo& type) : m_t(type) {}

    uint32_t add(const char* longName, const char* shortName, Kind type, Value def = Value(),
                 int32_t parent = kNoAttr, bool multi = false, bool instanced = false) {
        AttrDef d;
        d.longName = longName;
        d.shortName = shortName;
        d.type = type;
        d.multi = multi;
        d.instanced = instanced;
        d.parent = parent;
        d.defaultValue = def.isEmpty() ? Value::zeroOf(type) : def.convertedTo(type);
        uint32_t index = static_cast<uint32_t>(m_t.attrs.defs.size());
        m_t.attrs.defs.push_back(std::move(d));
        if (parent != kNoAttr) {
            AttrDef& p = m_t.attrs.defs[parent];
            p.children.push_back(index);
            if (p.type != Kind::kCompound) {
                m_t.attrs.defs[index].component = static_cast<int32_t>(p.children.size()) - 1;
            }
        }
        finishAttr(m_t.attrs, index);
        return index;
    }

    uint32_t multi(const char* longName, const char* shortName, Kind type, int32_t parent = kNoAttr,
                   bool instanced = false) {
        return add(longName, shortName, type, Value(), parent, true, instanced);
    }

    // A double3/float3/... with its three (or two) named children.
    uint32_t tuple(const char* longName, const char* shortName, Kind type, Kind childType,
                   std::initializer_list<std::pair<const char*, const char*>> children,
                   Value def = Value()) {
        uint32_t p = add(longName, shortName, type, def);
        for (const auto& c : children)
            add(c.first, c.second, childType, Value(), p);
        return p;
    }

    // A tuple of three whose children are its own names with a suffix each (translateX, tx).
    uint32_t suffixed(const char* longName, const char* shortName, Kind type, Kind childType,
                      const char* const suffixLong[3], const char* const suffixShort[3],
                      Value def = Value()) {
        uint32_t p = add(longName, shortName, type, def);
        for (int i = 0; i < 3; ++i)
            add((std::string(longName) + suffixLong[i]).c_str(),
                (std::string(shortName) + suffixShort[i]).c_str(), childType, Value(), p);
        return p;
    }

    uint32_t double3(const char* longName, const char* shortName, const char* const suffixLong[3],
                     const char* const suffixShort[3], Double3 def = {0, 0, 0}) {
        return suffixed(longName, shortName, Kind::kDouble3, Kind::kDouble, suffixLong, suffixShort,
                        Value(def));
    }

    // A float3 colour with its R, G and B children (outColor: outColorR, ocr).
    uint32_t rgb(const char* longName, const char* shortName, Value def = Value()) {
        return suffixed(longName, shortName, Kind::kFloat3, Kind::kFloat, kRGBLong, kRGBShort, def);
    }

    // A double3 with X/Y/Z children named after it (each child's default its part of `def`),
    // optionally inside a compound.
    uint32_t vec3(const char* longName, const char* shortName, int32_t parent = kNoAttr,
                  Double3 def = {0, 0, 0}) {
        const uint32_t p = add(longName, shortName, Kind::kDouble3, Value(def), parent);
        for (int i = 0; i < 3; ++i)
            add((std::string(longName) + kXYZLong[i]).c_str(),
                (std::string(shortName) + kXYZShort[i]).c_str(), Kind::kDouble, Value(def[i]),
                static_cast<int32_t>(p));
        return p;
    }

    // A quaternion as a compound of four doubles (x, y, z, w); the children's numbers follow the
    // compound's.
    uint32_t quat(const char* longName, const char* shortName) {
        const uint32_t p = add(longName, shortName, Kind::kCompound);
        const char* const suffixLong[4] = {"X", "Y", "Z", "W"};
        const char* const suffixShort[4] = {"x", "y", "z", "w"};
        for (int i = 0; i < 4; ++i)
            add((std::string(longName) + suffixLong[i]).c_str(),
                (std::string(shortName) + suffixShort[i]).c_str(), Kind::kDouble,
                Value(i == 3 ? 1.0 : 0.0), static_cast<int32_t>(p));
        return p;
    }

    // A top-level attribute of this name added to a node later (addAttr) is an output too: some
    // scenes give a matrix node its output under another name.
    void dynamicOutput(const char* name) { m_t.dynamicOutputs.emplace_back(name); }

    // Marks an attribute as an output of the type's record; hands the number back.
    uint32_t output(uint32_t attr) {
        if (m_t.computed.size() < m_t.attrs.defs.size())
            m_t.computed.resize(m_t.attrs.defs.size(), Computed::kNo);
        m_t.computed[attr] = Computed::kItself;
        return attr;
    }

    // The number of an attribute added before (by the store, for a type a record extends).
    uint32_t find(const char* name) const {
        const int32_t a = m_t.attrs.find(name);
        return a == kNoAttr ? kNoAttrNumber : static_cast<uint32_t>(a);
    }
    static constexpr uint32_t kNoAttrNumber = UINT32_MAX;

    // A DAG node type (a transform when `transform`), answering to `fns`, most derived first.
    void dagShape(bool transform, std::vector<MFn::Type> fns) {
        m_t.dag = true;
        m_t.transform = transform;
        m_t.fns = std::move(fns);
    }

  private:
    TypeInfo& m_t;
};

struct TypeDef {
    const char* name;
    void (*build)(Builder&);
    bool dag;
    bool transform;
    std::vector<MFn::Type> fns;
};

// The attributes every node has (message, nodeState, ...).
void dependNodeAttributes(Builder& b);
// The attributes of a transform, for the types that derive from it.
void transformAttributes(Builder& b);

}  // namespace detail
}  // namespace mayastub
