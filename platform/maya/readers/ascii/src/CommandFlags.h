#pragma once

// The flags of every command Maya writes in .ma files, as its command documentation gives them:
// long and short name and how many values follow. An unknown flag can only be passed over
// safely when it is plain where its values end, so the tables are complete rather than minimal.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace mayaascii::detail {

// A name of up to seven bytes and its length in one word, so that a flag is found with one
// comparison per name; 0 for longer names, which are compared in full.
constexpr uint64_t packedName(std::string_view name) {
    const size_t n = name.size();
    if (n == 0 || n > 7) {
        return 0;
    }
    // Unrolled: this runs for every flag of every statement.
    auto byte = [&name](size_t i) {
        return uint64_t(static_cast<unsigned char>(name[i])) << (8 * i);
    };
    uint64_t key = uint64_t(n) << 56 | byte(0);
    switch (n) {
        case 7:
            key |= byte(6);
            [[fallthrough]];
        case 6:
            key |= byte(5);
            [[fallthrough]];
        case 5:
            key |= byte(4);
            [[fallthrough]];
        case 4:
            key |= byte(3);
            [[fallthrough]];
        case 3:
            key |= byte(2);
            [[fallthrough]];
        case 2:
            key |= byte(1);
            [[fallthrough]];
        default:
            return key;
    }
}

// Equality that tells most unequal names apart by length and first byte, without memcmp.
inline bool sameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && (a.empty() || (a[0] == b[0] && a == b));
}

struct FlagDef {
    constexpr FlagDef(std::string_view shortName_, std::string_view longName_, int arity_)
        : shortName(shortName_),
          longName(longName_),
          arity(arity_),
          shortKey(packedName(shortName_)),
          longKey(packedName(longName_)) {}

    std::string_view shortName;
    std::string_view longName;
    int arity;  // values that follow the flag: 0 for a switch
    uint64_t shortKey;
    uint64_t longKey;
};

struct CommandDef {
    std::string_view name;
    const FlagDef* flags;
    size_t flagCount;
};

// The command of that name, or nullptr for one Maya does not write.
const CommandDef* findCommand(std::string_view name);

// flag as written, with its '-': "-ln" or "-longName". nullptr when the command has no such flag.
const FlagDef* findFlag(const CommandDef& command, std::string_view flag);

// Every command above, for tests that check the tables themselves.
const CommandDef* allCommands(size_t& count);

}  // namespace mayaascii::detail
