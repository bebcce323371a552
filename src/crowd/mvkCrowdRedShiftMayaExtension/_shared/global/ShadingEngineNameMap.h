#pragma once

// The record's map from shading engine node names to their unique names. An ordered map with
// unique keys, kept as one sorted array: a record holds a few dozen entries at most, and the
// block writer walks them twice per block, which a node-based tree makes several times dearer
// than the copying itself. The interface is the part of std::map the project uses.

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace mvk {
namespace redshiftplugin {

class ShadingEngineNameMap {
  public:
    using key_type = std::string;
    using mapped_type = std::string;
    // Keys are not const as in std::map; changing one through an iterator breaks the order.
    using value_type = std::pair<std::string, std::string>;
    using size_type = std::size_t;
    using iterator = std::vector<value_type>::iterator;
    using const_iterator = std::vector<value_type>::const_iterator;

    ShadingEngineNameMap() = default;
    // As with std::map, the first of two equal keys wins.
    ShadingEngineNameMap(std::initializer_list<value_type> entries) {
        for (const value_type& entry : entries) {
            insert(entry);
        }
    }

    iterator begin() { return entries_.begin(); }
    iterator end() { return entries_.end(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    const_iterator cbegin() const { return entries_.cbegin(); }
    const_iterator cend() const { return entries_.cend(); }

    bool empty() const { return entries_.empty(); }
    size_type size() const { return entries_.size(); }
    void clear() { entries_.clear(); }
    void reserve(size_type n) { entries_.reserve(n); }

    // Keys compare as std::string does: bytes as unsigned values, a prefix first.
    iterator lower_bound(std::string_view key) { return begin() + lowerIndex(key); }
    const_iterator lower_bound(std::string_view key) const { return begin() + lowerIndex(key); }

    iterator find(std::string_view key) {
        const size_type i = lowerIndex(key);
        return i < entries_.size() && entries_[i].first == key ? begin() + i : end();
    }
    const_iterator find(std::string_view key) const {
        const size_type i = lowerIndex(key);
        return i < entries_.size() && entries_[i].first == key ? begin() + i : end();
    }
    size_type count(std::string_view key) const { return find(key) != end() ? 1 : 0; }
    bool contains(std::string_view key) const { return find(key) != end(); }

    std::string& at(std::string_view key) {
        const iterator it = find(key);
        if (it == end()) {
            throw std::out_of_range("ShadingEngineNameMap::at: no such key");
        }
        return it->second;
    }
    const std::string& at(std::string_view key) const {
        const const_iterator it = find(key);
        if (it == end()) {
            throw std::out_of_range("ShadingEngineNameMap::at: no such key");
        }
        return it->second;
    }

    // The value under `key`, inserted empty when absent. Keys arriving in ascending order (as a
    // block lists them) are appended without a search.
    std::string& operator[](std::string_view key) {
        if (entries_.empty() || std::string_view(entries_.back().first) < key) {
            entries_.emplace_back(std::piecewise_construct, std::forward_as_tuple(key),
                                  std::forward_as_tuple());
            return entries_.back().second;
        }
        const size_type i = lowerIndex(key);
        if (entries_[i].first != key) {
            entries_.emplace(entries_.begin() + i, std::piecewise_construct,
                             std::forward_as_tuple(key), std::forward_as_tuple());
        }
        return entries_[i].second;
    }

    // Inserts when the key is absent; an entry already there keeps its value.
    std::pair<iterator, bool> insert(value_type entry) {
        const size_type i = lowerIndex(entry.first);
        if (i < entries_.size() && entries_[i].first == entry.first) {
            return {begin() + i, false};
        }
        return {entries_.insert(entries_.begin() + i, std::move(entry)), true};
    }
    template <class K, class V>
    std::pair<iterator, bool> emplace(K&& key, V&& value) {
        return insert(value_type(std::forward<K>(key), std::forward<V>(value)));
    }
    template <class V>
    std::pair<iterator, bool> try_emplace(std::string_view key, V&& value) {
        const size_type i = lowerIndex(key);
        if (i < entries_.size() && entries_[i].first == key) {
            return {begin() + i, false};
        }
        return {entries_.emplace(entries_.begin() + i, std::string(key),
                                 std::string(std::forward<V>(value))),
                true};
    }
    template <class V>
    std::pair<iterator, bool> insert_or_assign(std::string_view key, V&& value) {
        const size_type i = lowerIndex(key);
        if (i < entries_.size() && entries_[i].first == key) {
            entries_[i].second = std::forward<V>(value);
            return {begin() + i, false};
        }
        return {entries_.emplace(entries_.begin() + i, std::string(key),
                                 std::string(std::forward<V>(value))),
                true};
    }

    size_type erase(std::string_view key) {
        const iterator it = find(key);
        if (it == end()) {
            return 0;
        }
        entries_.erase(it);
        return 1;
    }
    iterator erase(const_iterator position) { return entries_.erase(position); }

    friend bool operator==(const ShadingEngineNameMap& a, const ShadingEngineNameMap& b) {
        return a.entries_ == b.entries_;
    }
    friend bool operator!=(const ShadingEngineNameMap& a, const ShadingEngineNameMap& b) {
        return !(a == b);
    }

  private:
    size_type lowerIndex(std::string_view key) const {
        // Keys past the last one (a copy walking an ordered map, a block being read) need no
        // search.
        if (entries_.empty() || std::string_view(entries_.back().first) < key) {
            return entries_.size();
        }
        const auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                                         [](const value_type& entry, std::string_view k) {
                                             return std::string_view(entry.first) < k;
                                         });
        return static_cast<size_type>(it - entries_.begin());
    }

    std::vector<value_type> entries_;
};

}  // namespace redshiftplugin
}  // namespace mvk
