#pragma once

// Reads Maya binary (.mb) scenes into the stand-in scene graph of the OpenMaya stand-in
// (mayastub), building the same scene the Maya ASCII reader builds from the .ma of the same
// scene. Nothing in a file is executed; readMayaBinaryFile and readMayaBinaryBytes open no
// referenced file (mayabinary/MayaSceneReader.h follows references). Bulk data (meshes,
// weights nothing reads) is skipped by its size without being read.
//
// The reader adds to whatever scene is current; it resets nothing.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace mayabinary {

struct Diagnostic {
    uint64_t offset = 0;  // byte offset of the chunk the message is about
    std::string text;     // "<file>: byte <offset>: <what>"
    std::string file;     // the file it is about; "" for the file read itself
    int line = 0;         // in a referenced .ma file: the line; 0 otherwise
    bool info = false;    // worth knowing, nothing is wrong (an unloaded reference)
};

struct ReadResult {
    bool ok = false;
    // When !ok: "<file>: byte <offset>: <what went wrong, naming the chunk>". The scene keeps
    // what was read before the failing chunk.
    std::string error;
    uint64_t errorOffset = 0;
    std::vector<Diagnostic> warnings;
    std::string version;       // the header's VERS ("2025ff03"), "" when missing
    int64_t objectCount = -1;  // the node count the trailing header gives (OBJN), -1 without one
    int64_t nodesRead = 0;     // node groups that made (or, when shared, found) a node
};

// Four-byte node type ids of plug-in nodes, by id.
using NodeTypeTable = std::map<uint32_t, std::string>;

// A plug-in node type told by the attributes its nodes carry, for an id no table names: when a
// node of such an id carries at least `needed` of `attributes` (long names), every node of that
// id in the file is taken as `type`, with one warning saying so. A file that yields no node of
// the type says in its unknown ids' warnings that they may hide some.
struct TypeGuess {
    std::string type;
    std::vector<std::string> attributes;
    size_t needed = 2;
};
using TypeGuesses = std::vector<TypeGuess>;

// Lines "0x00115C00 = aiStandardSurface"; blank lines and lines starting with '#' are skipped.
// False with "<file>:<line>: <what>" in error for anything else.
bool parseNodeTypes(std::string_view text, const std::string& nameForMessages, NodeTypeTable& table,
                    std::string& error);

// What a table's lines may do beyond naming new ids, and what they did worth saying.
struct NodeTypeTableCheck {
    // An id Maya gives its own nodes (0x5846524D, transform) named otherwise: refused (the
    // table is then an error) unless this allows it; a warning either way.
    bool overrideBuiltIn = false;
    // "<file>:<line>: ..." for an id given twice (the later line wins) and for an override.
    std::vector<std::string> warnings;
};
bool parseNodeTypes(std::string_view text, const std::string& nameForMessages, NodeTypeTable& table,
                    std::string& error, NodeTypeTableCheck& check);
bool readNodeTypesFile(const std::string& path, NodeTypeTable& table, std::string& error);

// The node type Maya's own id stands for ("transform" for 0x5846524D), or nullptr.
const char* builtInNodeType(uint32_t id);

// Whether bytes (the start of a file) open a Maya binary scene.
bool looksLikeMayaBinary(std::string_view start);

ReadResult readMayaBinaryFile(const std::string& path, const NodeTypeTable& plugInTypes = {},
                              const TypeGuesses& guesses = {});
// Reads a scene held in memory; nameForMessages stands for the file name in every message.
ReadResult readMayaBinaryBytes(std::string_view bytes, const std::string& nameForMessages,
                               const NodeTypeTable& plugInTypes = {},
                               const TypeGuesses& guesses = {});

}  // namespace mayabinary
