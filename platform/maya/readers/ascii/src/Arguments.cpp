// A statement's items and how they split into flags with their values and the rest.

#include "Arguments.h"

#include <algorithm>

namespace mayaascii::detail {

void ItemList::reserve(size_t bytes) {
    const size_t capacity = std::max({bytes, 2 * capacity_, size_t(4096)});
    std::unique_ptr<char[]> moved(new char[capacity]);
    if (used_ != 0) {
        std::memcpy(moved.get(), bytes_.get(), used_);
    }
    for (size_t i = 0; i < count_; ++i) {
        Item& item = items_[i];
        const size_t offset = item.text.empty() ? 0 : size_t(item.text.data() - bytes_.get());
        item.text = std::string_view(moved.get() + offset, item.text.size());
    }
    bytes_ = std::move(moved);
    capacity_ = capacity;
}

void ItemList::appendToLast(std::string_view more) {
    const size_t length = items_[count_ - 1].text.size() + more.size();
    store(more);
    items_[count_ - 1].text = std::string_view(bytes_.get() + used_ - length, length);
}

bool ParsedArgs::ambiguous() const {
    for (const UnknownFlag& flag : unknown) {
        if (flag.ambiguous) {
            return true;
        }
    }
    return false;
}

void parseArguments(const ItemList& items, const CommandDef& command, ParsedArgs& out) {
    out.flags.clear();
    out.given = 0;
    out.args.clear();
    out.unknown.clear();
    out.withoutValues.clear();
    const size_t count = items.size();
    for (size_t i = 0; i < count; ++i) {
        const Item& item = items[i];
        if (item.kind != TokenKind::Flag) {
            out.args.push_back(item);
            continue;
        }
        const FlagDef* def = findFlag(command, item.text);
        if (def != nullptr) {
            const size_t arity = size_t(def->arity);
            size_t taken = 0;
            while (taken < arity && i + 1 < count && items[i + 1].kind != TokenKind::Flag) {
                ++taken;
                ++i;
            }
            if (taken < arity) {
                out.withoutValues.emplace_back(item.text);
            }
            out.flags.emplace_back(def, &item + 1, taken, item.line);
            out.given |= ParsedArgs::keyBit(def->shortKey);
            continue;
        }
        size_t end = i + 1;
        while (end < count && items[end].kind != TokenKind::Flag) {
            ++end;
        }
        const bool valuesFollow = end > i + 1;
        const bool ambiguous = valuesFollow && end == count && out.args.empty();
        out.unknown.push_back(UnknownFlag{std::string(item.text), item.line, ambiguous});
        i = end - 1;
    }
}

}  // namespace mayaascii::detail
