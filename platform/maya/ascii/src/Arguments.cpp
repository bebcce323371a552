#include "Arguments.h"

namespace mayaascii::detail {

Item& ItemList::grow(TokenKind kind, int line) {
    slots_.push_back(Item{kind, std::string(), 0.0, line});
    return slots_[count_++];
}

bool ParsedArgs::ambiguous() const {
    for (const UnknownFlag& flag : unknown) {
        if (flag.ambiguous) {
            return true;
        }
    }
    return false;
}

void parseArguments(const ItemList& items, const CommandSpec& command, ParsedArgs& out) {
    out.flags.clear();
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
        const FlagSpec* spec = findFlag(command, item.text);
        if (spec != nullptr) {
            const size_t arity = size_t(spec->arity);
            size_t taken = 0;
            while (taken < arity && i + 1 < count && items[i + 1].kind != TokenKind::Flag) {
                ++taken;
                ++i;
            }
            if (taken < arity) {
                out.withoutValues.push_back(item.text);
            }
            out.flags.emplace_back(spec, &item + 1, taken, item.line);
            continue;
        }
        size_t end = i + 1;
        while (end < count && items[end].kind != TokenKind::Flag) {
            ++end;
        }
        const bool valuesFollow = end > i + 1;
        const bool ambiguous = valuesFollow && end == count && out.args.empty();
        out.unknown.push_back(UnknownFlag{item.text, item.line, ambiguous});
        i = end - 1;
    }
}

}  // namespace mayaascii::detail
