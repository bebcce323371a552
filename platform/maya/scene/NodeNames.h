#pragma once

// The scene's names: every name in use, whole or as a last namespace segment, with what the
// scene knows of it. A scene file makes tens of thousands of nodes, each asking first whether
// its name is taken (mostly not) and then adding it, and later statements look nodes up by name
// in no particular order. So the table is open addressing over a small array of slots (a hash
// tag and a record number each) beside a dense array of records: a name not taken costs one
// probe of that array, and growing it moves the slots only.

#include "NameIndex.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mayastub {
namespace detail {

// Node slots in the order they were added. Nearly every name is held by one node: that one is
// kept in place, and only a second one moves them all to the heap.
class SlotList {
  public:
    size_t size() const { return m_many.empty() ? m_count : m_many.size(); }
    bool empty() const { return size() == 0; }
    const uint32_t* begin() const { return m_many.empty() ? &m_one : m_many.data(); }
    const uint32_t* end() const { return begin() + size(); }
    uint32_t operator[](size_t i) const { return begin()[i]; }

    void push_back(uint32_t slot) {
        if (m_many.empty() && m_count == 0) {
            m_one = slot;
            m_count = 1;
            return;
        }
        if (m_many.empty()) {
            m_many.push_back(m_one);
            m_count = 0;
        }
        m_many.push_back(slot);
    }
    // Removes every entry of the slot, keeping the order of the rest.
    void erase(uint32_t slot) {
        if (!m_many.empty()) {
            m_many.erase(std::remove(m_many.begin(), m_many.end(), slot), m_many.end());
        } else if (m_count == 1 && m_one == slot) {
            m_count = 0;
        }
    }

  private:
    uint32_t m_one = 0;
    uint32_t m_count = 0;  // of m_one, while m_many is empty
    std::vector<uint32_t> m_many;
};

// The nodes named so (slots, in the order they took the name), the nodes whose name's last
// namespace segment it is (for selections that search every namespace), and how many of the
// first are not in the DAG (a DAG node may never take their name).
struct NameEntry {
    SlotList whole;
    SlotList leaf;
    uint32_t dgCount = 0;

    bool unused() const { return whole.empty() && leaf.empty() && dgCount == 0; }
};

class NodeNames {
  public:
    // Null for a name the table does not hold. Valid until the table next changes.
    NameEntry* find(std::string_view name) {
        const size_t slot = slotOf(name, NameIndex::hashOf(name));
        return slot == kNoSlot ? nullptr : &m_records[m_slots[slot].record].entry;
    }

    // The entry of a name, added empty when missing. Valid until the table next changes.
    NameEntry& get(std::string_view name) {
        const uint64_t hash = NameIndex::hashOf(name);
        const size_t found = slotOf(name, hash);
        if (found != kNoSlot)
            return m_records[m_slots[found].record].entry;
        if ((m_records.size() + 1) * 2 > m_slots.size())
            grow();
        m_records.push_back({hash, std::string(name), NameEntry()});
        place(hash, static_cast<uint32_t>(m_records.size() - 1));
        return m_records.back().entry;
    }

    // Removes the name when its entry holds nothing any more.
    void dropIfUnused(std::string_view name) {
        const size_t slot = slotOf(name, NameIndex::hashOf(name));
        if (slot == kNoSlot || !m_records[m_slots[slot].record].entry.unused())
            return;
        // The last record moves into the freed place; its slot follows it.
        const uint32_t freed = m_slots[slot].record;
        const uint32_t last = static_cast<uint32_t>(m_records.size() - 1);
        if (freed != last) {
            m_slots[slotOfRecord(last)].record = freed;
            m_records[freed] = std::move(m_records[last]);
        }
        m_records.pop_back();
        removeSlot(slot);
    }

    void clear() {
        m_slots.clear();
        m_records.clear();
    }

  private:
    static constexpr uint32_t kEmpty = UINT32_MAX;
    static constexpr size_t kNoSlot = SIZE_MAX;

    struct Slot {
        uint32_t tag = 0;  // the hash's upper half
        uint32_t record = kEmpty;
    };
    struct Record {
        uint64_t hash;
        std::string name;
        NameEntry entry;
    };

    static uint32_t tagOf(uint64_t hash) { return static_cast<uint32_t>(hash >> 32); }

    size_t slotOf(std::string_view name, uint64_t hash) const {
        if (m_records.empty())
            return kNoSlot;
        const size_t mask = m_slots.size() - 1;
        const uint32_t tag = tagOf(hash);
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            const Slot& s = m_slots[i];
            if (s.record == kEmpty)
                return kNoSlot;
            if (s.tag == tag && m_records[s.record].name == name)
                return i;
        }
    }

    size_t slotOfRecord(uint32_t record) const {
        const size_t mask = m_slots.size() - 1;
        size_t i = m_records[record].hash & mask;
        while (m_slots[i].record != record)
            i = (i + 1) & mask;
        return i;
    }

    void place(uint64_t hash, uint32_t record) {
        const size_t mask = m_slots.size() - 1;
        size_t i = hash & mask;
        while (m_slots[i].record != kEmpty)
            i = (i + 1) & mask;
        m_slots[i] = {tagOf(hash), record};
    }

    void grow() {
        const size_t size = m_slots.empty() ? 64 : m_slots.size() * 2;
        m_slots.assign(size, Slot());
        for (size_t r = 0; r < m_records.size(); ++r)
            place(m_records[r].hash, static_cast<uint32_t>(r));
    }

    // Shifts the entries after a freed slot back, so that every probe still runs without a gap.
    void removeSlot(size_t i) {
        const size_t mask = m_slots.size() - 1;
        for (size_t j = (i + 1) & mask; m_slots[j].record != kEmpty; j = (j + 1) & mask) {
            const size_t home = m_records[m_slots[j].record].hash & mask;
            const bool stays = i <= j ? (i < home && home <= j) : (i < home || home <= j);
            if (!stays) {
                m_slots[i] = m_slots[j];
                i = j;
            }
        }
        m_slots[i] = Slot();
    }

    std::vector<Slot> m_slots;  // a power of two long, at most half full
    std::vector<Record> m_records;
};

}  // namespace detail
}  // namespace mayastub
