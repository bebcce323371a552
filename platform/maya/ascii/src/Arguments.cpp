#include "Arguments.h"

#include <utility>

namespace mayaascii::detail {

const FlagUse* ParsedArgs::find(std::string_view shortName) const {
    for (auto it = flags.rbegin(); it != flags.rend(); ++it) {
        if (it->spec->shortName == shortName) {
            return &*it;
        }
    }
    return nullptr;
}

const Item* ParsedArgs::value(std::string_view shortName) const {
    const FlagUse* use = find(shortName);
    return use == nullptr || use->values.empty() ? nullptr : &use->values.front();
}

bool ParsedArgs::ambiguous() const {
    for (const UnknownFlag& flag : unknown) {
        if (flag.ambiguous) {
            return true;
        }
    }
    return false;
}

void parseArguments(const std::vector<Item>& items, const CommandSpec& command, ParsedArgs& out) {
    std::vector<Item> copy(items);
    parseArguments(std::move(copy), command, out);
}

void parseArguments(std::vector<Item>&& items, const CommandSpec& command, ParsedArgs& out) {
    const size_t count = items.size();
    out.flags.reserve(count < 8 ? count : 8);
    for (size_t i = 0; i < count; ++i) {
        Item& item = items[i];
        if (item.kind != TokenKind::Flag) {
            out.args.push_back(std::move(items[i]));
            continue;
        }
        const FlagSpec* spec = findFlag(command, item.text);
        if (spec != nullptr) {
            FlagUse use{spec, {}, item.line};
            use.values.reserve(size_t(spec->arity));
            while (use.values.size() < size_t(spec->arity) && i + 1 < count &&
                   items[i + 1].kind != TokenKind::Flag) {
                use.values.push_back(std::move(items[++i]));
            }
            if (use.values.size() < size_t(spec->arity)) {
                out.withoutValues.push_back(item.text);
            }
            out.flags.push_back(std::move(use));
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
