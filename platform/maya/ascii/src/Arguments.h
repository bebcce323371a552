#pragma once

// A statement's tokens sorted into flags with their values and positional arguments, by the
// command's flag table.

#include <string>
#include <string_view>
#include <vector>

#include "CommandFlags.h"
#include "Lexer.h"

namespace mayaascii::detail {

// One value token of a statement, detached from the lexer.
struct Item {
    TokenKind kind;
    std::string text;
    double number;
    int line;
};

inline Item itemOf(const Token& token) {
    return Item{token.kind, token.text, token.number, token.line};
}

struct FlagUse {
    const FlagSpec* spec;
    std::vector<Item> values;  // as many as the flag's arity, unless the statement ran short
    int line;
};

struct UnknownFlag {
    std::string flag;  // as written, with its '-'
    int line;
    // Values follow it and nothing tells them from the command's own arguments.
    bool ambiguous;
};

struct ParsedArgs {
    std::vector<FlagUse> flags;  // in the order written; a flag may be given more than once
    std::vector<Item> args;
    std::vector<UnknownFlag> unknown;
    std::vector<std::string> withoutValues;  // flags the statement ended or interrupted too early

    // The last use of the flag named by its short name, or nullptr.
    const FlagUse* find(std::string_view shortName) const;
    bool has(std::string_view shortName) const { return find(shortName) != nullptr; }
    // The first value of the last use, or nullptr when the flag is absent or has no value.
    const Item* value(std::string_view shortName) const;
    // True when an unknown flag makes it unclear which tokens are arguments.
    bool ambiguous() const;
};

// Maya writes a command's positional arguments together, either before its flags or after them;
// the values of an unknown flag are therefore the tokens up to the next flag, and they are only
// uncertain when they run to the end of a statement whose arguments have not been seen yet.
void parseArguments(const std::vector<Item>& items, const CommandSpec& command, ParsedArgs& out);
// The same, taking the items' texts instead of copying them.
void parseArguments(std::vector<Item>&& items, const CommandSpec& command, ParsedArgs& out);

}  // namespace mayaascii::detail
