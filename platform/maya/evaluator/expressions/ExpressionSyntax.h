#pragma once

// The part of Maya's expression language that positions things, read into a tree: numbers,
// vectors, local variables, frame and time, attribute references (.I[n], .O[n], node.attr),
// arithmetic, comparisons, if/else, for, while and do loops, and calls of the math functions.
// What the language has beyond that (strings, backquoted commands, procedures, rand, noise,
// print, any other command) is read far enough to be quoted: the program then says which
// construct, on which line, cannot be evaluated.

#include <memory>
#include <string>
#include <vector>

namespace mayastub {
namespace expressions {

enum class NodeKind {
    kNumber,     // number, isInt
    kVector,     // children: x, y, z
    kVariable,   // name without '$'
    kFrame,      // frame
    kTime,       // time
    kAttribute,  // node ("" for the expression's own object), name: the plug path
    kInput,      // index: .I[index]
    kOutput,     // index: .O[index]
    kComponent,  // name "x", "y" or "z"; children: the vector
    kCall,       // name; children: arguments
    kUnary,      // op; children: operand
    kBinary,     // op; children: left, right
    kLogical,    // op "&&" or "||"; children: left, right
    kTernary,    // children: condition, then, else
    kAssign,     // op "=", "+=", ...; children: target, value
    kIncrement,  // op "++" or "--", isInt: 1 for prefix; children: target
    kDeclare,    // name: type ("int", "float", "vector"); children: kAssign or kVariable
    kBlock,      // children: statements
    kIf,         // children: condition, then[, else]
    kWhile,      // children: condition, body
    kDo,         // children: body, condition
    kFor,        // children: init (block), condition (or empty block), step (block), body
    kBreak,
    kContinue,
    kEmpty,
};

struct Node {
    NodeKind kind = NodeKind::kEmpty;
    int line = 1;
    int depth = 1;  // of the tree below and including this node
    double number = 0.0;
    bool isInt = false;
    int index = 0;
    std::string name;
    std::string node;
    std::string op;
    std::vector<std::unique_ptr<Node>> children;
};

struct Program {
    Node root;  // a block
    // Set when the text cannot be evaluated: the construct as written and its line.
    bool evaluable = true;
    std::string construct;
    int constructLine = 0;
    std::string reason;  // "cannot be evaluated", "is not understood", ...
};

// Reads an expression's text. Never fails: a program that cannot be evaluated says why.
std::unique_ptr<Program> parseExpression(const std::string& text);

// Whether a name is one of the functions the evaluator computes.
bool isKnownFunction(const std::string& name);

}  // namespace expressions
}  // namespace mayastub
