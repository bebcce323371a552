// The one table of crowdproxy's commands and options: the parser reads it, the help is written
// from it.
#pragma once

#include <string>
#include <vector>

#include "CommandLine.h"

namespace crowdproxy {

// Which commands take an option.
enum CommandBit : unsigned { kForTranslate = 1u, kForInspect = 2u, kForScene = 4u };

// An option's help for some of the commands that take it (the first entry naming the command
// wins). "\n" in the text starts a new line of the help.
struct OptionHelp {
    unsigned commands;
    const char* text;
};

struct OptionDef {
    const char* name;       // "--camera"
    const char* shortName;  // "-q", or null
    const char* value;      // what the value is called in the help ("NAME"), null for a flag
    unsigned commands;
    bool repeatable;  // "..." in the synopsis
    // In the synopsis, shares the brackets of the option before it: [--time F | --frames R].
    bool orPrevious;
    // Stores a value (empty for a flag) into the options of the command being parsed; false
    // with a one-line reason in error. Null for --help, which asks for the command's help.
    bool (*apply)(ParsedCommandLine& parsed, Command command, const std::string& value,
                  std::string& error);
    OptionHelp help[3];
};

struct CommandDef {
    const char* name;  // "translate"
    unsigned bit;
    Command run;
    Command help;
    const char* operand;         // synopsis of the positional argument: "[SCENE.ma|SCENE.mb]"
    const char* summary;         // the command's line in the main help
    const char* about;           // the paragraph under its usage
    const char* footer;          // exit statuses and what else the help ends with
    const char* oneOnly;         // "translate takes one scene", null when it takes several
    const char* emptyOperand;    // "the scene file name is empty"
    const char* missingOperand;  // "scene needs a scene file", null when the operand may go
    // Checks that need every option (false with a reason), or null.
    bool (*finish)(ParsedCommandLine& parsed, std::string& error);
    // Hands the operands, in order, to the command's options.
    void (*storeOperands)(ParsedCommandLine& parsed, std::vector<std::string>& operands);
};

const OptionDef* optionTable(size_t& count);
const CommandDef* commandTable(size_t& count);

}  // namespace crowdproxy
