#pragma once

// Attribute numbers by name. Every plug read, addAttr and setAttr of a scene looks names up, so
// the index is flat (open addressing with linear probing, each name's hash kept beside it) and
// takes the name as a string_view: a caller holding an MString or a literal copies nothing, and a
// node looking in two tables hashes the name once.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace mayastub {
namespace detail {

class NameIndex {
  public:
    static constexpr int32_t kNone = -1;

    // Names are mostly 2 to 20 bytes: two (overlapping) words of up to 16 bytes are folded by one
    // wide multiply, longer names 16 bytes a step.
    static uint64_t hashOf(std::string_view name) {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(name.data());
        size_t n = name.size();
        uint64_t seed = 0x9E3779B97F4A7C15ull ^ n;
        uint64_t a = 0;
        uint64_t b = 0;
        if (n <= 16) {
            if (n >= 8) {
                a = load8(p);
                b = load8(p + n - 8);
            } else if (n >= 4) {
                a = load4(p);
                b = load4(p + n - 4);
            } else if (n > 0) {
                a = (uint64_t(p[0]) << 16) | (uint64_t(p[n / 2]) << 8) | p[n - 1];
            }
        } else {
            for (; n > 16; n -= 16, p += 16)
                seed = fold(load8(p) ^ 0xA0761D6478BD642Full, load8(p + 8) ^ seed);
            a = load8(p + n - 16);
            b = load8(p + n - 8);
        }
        return fold(a ^ 0xE7037ED1A0B428DBull, b ^ seed);
    }

    int32_t find(std::string_view name) const { return find(name, hashOf(name)); }
    int32_t find(std::string_view name, uint64_t hash) const {
        if (m_count == 0)
            return kNone;
        const size_t mask = m_slots.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            const Slot& s = m_slots[i];
            if (s.value == kEmpty)
                return kNone;
            if (s.hash == hash && s.name == name)
                return static_cast<int32_t>(s.value);
        }
    }

    // Leaves a name already present as it is.
    void emplace(std::string_view name, uint32_t value) {
        if ((m_count + 1) * 2 > m_slots.size())
            grow((m_count + 1) * 2);
        const uint64_t hash = hashOf(name);
        const size_t mask = m_slots.size() - 1;
        size_t i = hash & mask;
        for (; m_slots[i].value != kEmpty; i = (i + 1) & mask)
            if (m_slots[i].hash == hash && m_slots[i].name == name)
                return;
        m_slots[i].hash = hash;
        m_slots[i].value = value;
        m_slots[i].name.assign(name.data(), name.size());
        ++m_count;
    }

    void erase(std::string_view name) {
        if (m_count == 0)
            return;
        const uint64_t hash = hashOf(name);
        const size_t mask = m_slots.size() - 1;
        size_t i = hash & mask;
        for (;; i = (i + 1) & mask) {
            if (m_slots[i].value == kEmpty)
                return;
            if (m_slots[i].hash == hash && m_slots[i].name == name)
                break;
        }
        // Shift the entries after it back, so that every probe still runs without a gap.
        for (size_t j = (i + 1) & mask; m_slots[j].value != kEmpty; j = (j + 1) & mask) {
            const size_t home = m_slots[j].hash & mask;
            const bool between = i <= j ? (i < home && home <= j) : (i < home || home <= j);
            if (!between) {
                std::swap(m_slots[i], m_slots[j]);
                i = j;
            }
        }
        m_slots[i].value = kEmpty;
        m_slots[i].name.clear();
        --m_count;
    }

    void reserve(size_t count) {
        if (count * 2 > m_slots.size())
            grow(count * 2);
    }

    // f(name, value) for every entry, in no particular order.
    template <class F>
    void forEach(F&& f) const {
        for (const Slot& s : m_slots)
            if (s.value != kEmpty)
                f(std::string_view(s.name), s.value);
    }

  private:
    static constexpr uint32_t kEmpty = UINT32_MAX;

    static uint64_t load8(const unsigned char* p) {
        uint64_t w;
        std::memcpy(&w, p, 8);
        return w;
    }
    static uint64_t load4(const unsigned char* p) {
        uint32_t w;
        std::memcpy(&w, p, 4);
        return w;
    }
    static uint64_t fold(uint64_t a, uint64_t b) {
#if defined(__SIZEOF_INT128__)
        const unsigned __int128 r = static_cast<unsigned __int128>(a) * b;
        return static_cast<uint64_t>(r) ^ static_cast<uint64_t>(r >> 64);
#else
        return foldByHalves(a, b);
#endif
    }

  public:
    // The same fold for compilers without a 128-bit integer (MSVC), from 32-bit halves.
    static uint64_t foldByHalves(uint64_t a, uint64_t b) {
        const uint64_t aLow = a & 0xFFFFFFFFu, aHigh = a >> 32;
        const uint64_t bLow = b & 0xFFFFFFFFu, bHigh = b >> 32;
        const uint64_t lowLow = aLow * bLow, lowHigh = aLow * bHigh;
        const uint64_t highLow = aHigh * bLow, highHigh = aHigh * bHigh;
        const uint64_t middle = (lowLow >> 32) + (lowHigh & 0xFFFFFFFFu) + (highLow & 0xFFFFFFFFu);
        const uint64_t low = (lowLow & 0xFFFFFFFFu) | (middle << 32);
        const uint64_t high = highHigh + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32);
        return low ^ high;
    }

  private:
    struct Slot {
        uint32_t value = kEmpty;
        uint64_t hash = 0;
        std::string name;
    };

    void grow(size_t atLeast) {
        size_t size = 8;
        while (size < atLeast)
            size *= 2;
        std::vector<Slot> old;
        old.swap(m_slots);
        m_slots.resize(size);
        const size_t mask = size - 1;
        for (Slot& s : old) {
            if (s.value == kEmpty)
                continue;
            size_t i = s.hash & mask;
            while (m_slots[i].value != kEmpty)
                i = (i + 1) & mask;
            m_slots[i] = std::move(s);
        }
    }

    std::vector<Slot> m_slots;  // a power of two long, at most half full
    size_t m_count = 0;
};

}  // namespace detail
}  // namespace mayastub
