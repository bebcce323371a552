#pragma once

// The flags of every command Maya writes in .ma files, as its command documentation gives them:
// long and short name and how many values follow. An unknown flag can only be passed over
// safely when it is plain where its values end, so the tables are complete rather than minimal.

#include <cstddef>
#include <string_view>

namespace mayaascii::detail {

struct FlagSpec {
    std::string_view shortName;
    std::string_view longName;
    int arity;  // values that follow the flag: 0 for a switch
};

struct CommandSpec {
    std::string_view name;
    const FlagSpec* flags;
    size_t flagCount;
};

// The command of that name, or nullptr for one Maya does not write.
const CommandSpec* findCommand(std::string_view name);

// flag as written, with its '-': "-ln" or "-longName". nullptr when the command has no such flag.
const FlagSpec* findFlag(const CommandSpec& command, std::string_view flag);

// Every command above, for tests that check the tables themselves.
const CommandSpec* allCommands(size_t& count);

}  // namespace mayaascii::detail
