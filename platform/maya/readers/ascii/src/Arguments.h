#pragma once

// A statement's tokens sorted into flags with their values and positional arguments, by the
// command's flag table.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "CommandFlags.h"
#include "Lexer.h"

namespace mayaascii::detail {

// One value token of a statement, detached from the lexer.
struct Item {
    TokenKind kind;
    std::string_view text;  // held by its ItemList, valid while the list holds this statement
    double number;
    int line;
};

// The items of one statement, their texts side by side in one buffer. Both outlive the
// statement, so that a statement no longer than the ones before it allocates nothing.
class ItemList {
  public:
    void clear() {
        count_ = 0;
        used_ = 0;
    }
    void add(const Token& token) { push(token.kind, token.text, token.number, token.line); }
    void add(const Item& from) { push(from.kind, from.text, from.number, from.line); }
    // A string joined from parts: an empty item, then each part appended to the last item.
    void addEmpty(TokenKind kind, int line) { push(kind, std::string_view(), 0.0, line); }
    void appendToLast(std::string_view more);

    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    const Item& operator[](size_t i) const { return items_[i]; }
    const Item& back() const { return items_[count_ - 1]; }
    const Item* begin() const { return items_.data(); }
    const Item* end() const { return items_.data() + count_; }

  private:
    void push(TokenKind kind, std::string_view text, double number, int line) {
        if (count_ == items_.size()) {
            items_.push_back(Item{kind, std::string_view(), number, line});
        }
        const char* at = store(text);
        Item& item = items_[count_++];
        item.kind = kind;
        item.text = std::string_view(at, text.size());
        item.number = number;
        item.line = line;
    }
    // Where text now lies in bytes_.
    const char* store(std::string_view text) {
        if (text.size() > capacity_ - used_) {
            reserve(used_ + text.size());
        }
        char* at = bytes_.get() + used_;
        if (!text.empty()) {
            std::memcpy(at, text.data(), text.size());
        }
        used_ += text.size();
        return at;
    }
    // Room for this many bytes: a new buffer, the items' texts pointed at their copies.
    void reserve(size_t bytes);

    std::vector<Item> items_;
    size_t count_ = 0;
    std::unique_ptr<char[]> bytes_;
    size_t used_ = 0;
    size_t capacity_ = 0;
};

// Items of an ItemList picked out in order: the positional arguments of a statement.
class ItemRefs {
  public:
    class Iterator {
      public:
        explicit Iterator(const Item* const* at) : at_(at) {}
        const Item& operator*() const { return **at_; }
        Iterator& operator++() {
            ++at_;
            return *this;
        }
        bool operator!=(const Iterator& other) const { return at_ != other.at_; }

      private:
        const Item* const* at_;
    };

    void clear() { refs_.clear(); }
    void push_back(const Item& item) { refs_.push_back(&item); }
    size_t size() const { return refs_.size(); }
    bool empty() const { return refs_.empty(); }
    const Item& operator[](size_t i) const { return *refs_[i]; }
    const Item& back() const { return *refs_.back(); }
    Iterator begin() const { return Iterator(refs_.data()); }
    Iterator end() const { return Iterator(refs_.data() + refs_.size()); }

  private:
    std::vector<const Item*> refs_;
};

struct FlagUse {
    // Built in place: a FlagUse assembled on the stack and copied in stalled the parse.
    FlagUse(const FlagDef* def_, const Item* values_, size_t count_, int line_)
        : def(def_), values(values_), count(count_), line(line_) {}

    const FlagDef* def;
    const Item* values;  // the items after the flag
    size_t count;        // as many as the flag's arity, unless the statement ran short
    int line;
};

struct UnknownFlag {
    std::string flag;  // as written, with its '-'
    int line;
    // Values follow it and nothing tells them from the command's own arguments.
    bool ambiguous;
};

// Valid while the ItemList it was parsed from is unchanged.
struct ParsedArgs {
    std::vector<FlagUse> flags;  // in the order written; a flag may be given more than once
    ItemRefs args;
    std::vector<UnknownFlag> unknown;
    std::vector<std::string> withoutValues;  // flags the statement ended or interrupted too early
    uint64_t given = 0;                      // keyBit of every flag in flags

    static uint64_t keyBit(uint64_t key) {
        return uint64_t(1) << ((key * 0x9E3779B97F4A7C15ULL) >> 58);
    }

    // The last use of the flag named by its short name, or nullptr.
    const FlagUse* find(std::string_view shortName) const {
        const uint64_t key = packedName(shortName);  // a constant for the names handlers ask
        if (key != 0 && (given & keyBit(key)) == 0) {
            return nullptr;  // most flags asked for are not given
        }
        for (auto it = flags.rbegin(); it != flags.rend(); ++it) {
            if (key != 0 ? it->def->shortKey == key : it->def->shortName == shortName) {
                return &*it;
            }
        }
        return nullptr;
    }
    bool has(std::string_view shortName) const { return find(shortName) != nullptr; }
    // The first value of the last use, or nullptr when the flag is absent or has no value.
    const Item* value(std::string_view shortName) const {
        const FlagUse* use = find(shortName);
        return use == nullptr || use->count == 0 ? nullptr : use->values;
    }
    // True when an unknown flag makes it unclear which tokens are arguments.
    bool ambiguous() const;
};

// Maya writes a command's positional arguments together, either before its flags or after them;
// the values of an unknown flag are therefore the tokens up to the next flag, and they are only
// uncertain when they run to the end of a statement whose arguments have not been seen yet.
// out is cleared first; it keeps its storage for the next statement.
void parseArguments(const ItemList& items, const CommandDef& command, ParsedArgs& out);

}  // namespace mayaascii::detail
