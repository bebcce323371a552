// Strings stored end to end in one buffer: many short names without a heap block each.
#pragma once

#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace crowdproxy {

class StringTable {
  public:
    void add(std::string_view text) {
        bytes_.append(text.data(), text.size());
        ends_.push_back(bytes_.size());
    }
    size_t size() const { return ends_.size(); }
    bool empty() const { return ends_.empty(); }
    std::string_view operator[](size_t i) const {
        const size_t begin = i == 0 ? 0 : ends_[i - 1];
        return std::string_view(bytes_.data() + begin, ends_[i] - begin);
    }
    void reserve(size_t count) { ends_.reserve(count); }
    void clear() {
        bytes_.clear();
        ends_.clear();
    }

    class const_iterator {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        using pointer = const std::string_view*;
        using reference = std::string_view;
        const_iterator(const StringTable* table, size_t at) : table_(table), at_(at) {}
        std::string_view operator*() const { return (*table_)[at_]; }
        const_iterator& operator++() {
            ++at_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++at_;
            return before;
        }
        bool operator==(const const_iterator& other) const { return at_ == other.at_; }
        bool operator!=(const const_iterator& other) const { return at_ != other.at_; }

      private:
        const StringTable* table_;
        size_t at_;
    };
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, ends_.size()); }

  private:
    std::string bytes_;
    std::vector<size_t> ends_;
};

}  // namespace crowdproxy
