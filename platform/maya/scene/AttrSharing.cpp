// Nodes with the same added attributes share one attribute table until one of them changes.

#include "AttrSharing.h"

#include <cstring>

namespace mayastub {
namespace detail {

namespace {

uint64_t mix(uint64_t hash, uint64_t value) {
    hash ^= value + 0x9E3779B97F4A7C15ull + (hash << 6) + (hash >> 2);
    return hash;
}

uint64_t mixText(uint64_t hash, const std::string& text) {
    uint64_t h = 14695981039346656037ull;
    for (char c : text)
        h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return mix(hash, h);
}

uint64_t mixValue(uint64_t hash, const Value& value) {
    hash = mix(hash, static_cast<uint64_t>(value.type()));
    const unsigned int n = value.componentCount();
    for (unsigned int i = 0; i < n; ++i) {
        const double c = value.component(i);
        uint64_t bits = 0;
        std::memcpy(&bits, &c, sizeof bits);
        hash = mix(hash, bits);
    }
    return mixText(hash, value.asString());
}

uint64_t signatureAfter(uint64_t signature, const AttrDef& def, bool defaultGiven) {
    uint64_t h = mixText(mixText(signature, def.longName), def.shortName);
    h = mix(h, static_cast<uint64_t>(def.type) * 4 + (def.multi ? 2 : 0) + (defaultGiven ? 1 : 0));
    h = mix(h, static_cast<uint64_t>(static_cast<int64_t>(def.parent)));
    return mixValue(h, def.defaultValue);
}

// A table of the node's own with the definitions it followed, as it would have built it.
void stopFollowing(Node& node) {
    const AttrTable& from = *node.dynamic;
    const size_t n = node.followed;
    auto own = std::make_shared<AttrTable>();
    own->defs.assign(from.defs.begin(), from.defs.begin() + static_cast<std::ptrdiff_t>(n));
    own->prefixSignature.assign(from.prefixSignature.begin(),
                                from.prefixSignature.begin() + static_cast<std::ptrdiff_t>(n));
    own->defaultGiven.assign(from.defaultGiven.begin(),
                             from.defaultGiven.begin() + static_cast<std::ptrdiff_t>(n));
    own->signature = from.prefixSignature[n - 1];
    own->baseCount = from.baseCount;
    const size_t end = node.staticCount() + n;
    own->byName.reserve(2 * n);
    from.byName.forEach([&](std::string_view name, uint32_t index) {
        if (index < end)
            own->byName.emplace(name, index);
    });
    node.dynamic = std::move(own);
    node.followed = 0;
}

}  // namespace

bool operator==(const AttrDef& a, const AttrDef& b) {
    return a.longName == b.longName && a.shortName == b.shortName && a.type == b.type &&
           a.multi == b.multi && a.instanced == b.instanced && a.parent == b.parent &&
           a.children == b.children && a.component == b.component &&
           a.computedTime == b.computedTime && a.defaultValue == b.defaultValue &&
           a.multiChain == b.multiChain && a.removed == b.removed;
}

AttrTable& ownAttrTable(Node& node) {
    Scene& s = scene();
    if (node.followed != 0) {
        stopFollowing(node);
        return *node.dynamic;
    }
    if (!node.dynamic) {
        node.dynamic = std::make_shared<AttrTable>();
        node.dynamic->signature = mix(0, node.staticCount());
        node.dynamic->baseCount = node.staticCount();
        // Most likely this node adds what the one before it did: room for as many at once
        // (within reason: a node of thousands must not make every next one reserve as much).
        const size_t expected = s.lastAttrCount < 64 ? s.lastAttrCount : 64;
        node.dynamic->defs.reserve(expected);
        node.dynamic->byName.reserve(2 * expected);
        return *node.dynamic;
    }
    if (node.dynamic->shared) {
        if (node.dynamic.use_count() > 1) {
            // The others keep the shared one.
            node.dynamic = std::make_shared<AttrTable>(*node.dynamic);
            node.dynamic->shared = false;
            return *node.dynamic;
        }
        // Nobody else holds it, but a node to come could take it for its signature: it must
        // not change under that one.
        auto range = s.sharedTables.equal_range(node.dynamic->signature);
        for (auto it = range.first; it != range.second; ++it) {
            if (it->second.lock() == node.dynamic) {
                s.sharedTables.erase(it);
                break;
            }
        }
        node.dynamic->shared = false;
    }
    return *node.dynamic;
}

void noteAddedAttr(AttrTable& table, const AttrDef& def, bool defaultGiven) {
    table.signature = signatureAfter(table.signature, def, defaultGiven);
    table.prefixSignature.push_back(table.signature);
    table.defaultGiven.push_back(defaultGiven);
}

void shareAttrTable(Node& node) {
    if (node.followed != 0)
        stopFollowing(node);
    Scene& s = scene();
    if (node.dynamic && node.dynamic->shared)
        s.lastShared = node.dynamic;
    if (!node.dynamic || node.dynamic->shared)
        return;
    s.lastAttrCount = node.dynamic->defs.size();
    const uint64_t signature = node.dynamic->signature;
    auto range = s.sharedTables.equal_range(signature);
    for (auto it = range.first; it != range.second;) {
        std::shared_ptr<AttrTable> other = it->second.lock();
        if (!other) {
            it = s.sharedTables.erase(it);
            continue;
        }
        if (other->defs == node.dynamic->defs) {
            node.dynamic = std::move(other);
            s.lastShared = node.dynamic;
            return;
        }
        ++it;
    }
    node.dynamic->shared = true;
    s.sharedTables.emplace(signature, node.dynamic);
    s.lastShared = node.dynamic;
}

namespace {

// Values' operator== takes -0.0 for 0.0; a table is only shared where the bits are the same, as
// the signature holds them.
bool sameBits(const Value& a, const Value& b) {
    const unsigned int n = a.componentCount();
    if (n != b.componentCount())
        return false;
    for (unsigned int i = 0; i < n; ++i) {
        const double x = a.component(i);
        const double y = b.component(i);
        if (std::memcmp(&x, &y, sizeof x) != 0)
            return false;
    }
    return true;
}

// Whether a definition is the one the draft would make (AttrDef's operator==, field by field).
bool isDraftOf(const AttrDef& def, const AttrDraft& d) {
    const bool chainAlike = d.multi ? def.multiChain.size() == 1 && def.multiChain[0] == d.index
                                    : def.multiChain.empty();
    return def.longName == d.longName && def.shortName == d.shortName && def.type == d.type &&
           def.multi == d.multi && !def.instanced && def.parent == kNoAttr &&
           def.children.empty() && def.component == -1 && !def.computedTime &&
           def.defaultValue == d.defaultValue && sameBits(def.defaultValue, d.defaultValue) &&
           chainAlike && !def.removed;
}

}  // namespace

bool followSharedTable(Node& node, const AttrDraft& draft) {
    // Looked at through a plain pointer: a node already following holds its table, and only a
    // node starting to follow takes a reference of its own.
    std::shared_ptr<AttrTable> starting;
    const AttrTable* table = nullptr;
    size_t k = 0;
    if (!node.dynamic) {
        starting = scene().lastShared.lock();
        table = starting.get();
    } else if (node.followed != 0) {
        table = node.dynamic.get();
        k = node.followed;
    }
    if (!table || !table->shared || k >= table->defs.size() ||
        table->prefixSignature.size() != table->defs.size() ||
        table->defaultGiven.size() != table->defs.size() || table->baseCount != node.staticCount())
        return false;
    // A definition with children changed as they came: those are built as usual. Any other
    // definition is as it was when its signature was taken, so an equal one given a default
    // alike would sign alike.
    if (table->defaultGiven[k] != draft.defaultGiven || !isDraftOf(table->defs[k], draft))
        return false;
    node.followed = k + 1 == table->defs.size() ? 0 : static_cast<uint32_t>(k + 1);
    if (starting)
        node.dynamic = std::move(starting);
    return true;
}

void attrsMoveTo(Node& node) {
    Scene& s = scene();
    if (s.lastAttrSlot != node.slot || s.lastAttrSerial != node.serial) {
        if (Node* last = nodeAt(s.lastAttrSlot))
            if (last->serial == s.lastAttrSerial)
                shareAttrTable(*last);
        s.lastAttrSlot = node.slot;
        s.lastAttrSerial = node.serial;
    }
}

}  // namespace detail
}  // namespace mayastub
