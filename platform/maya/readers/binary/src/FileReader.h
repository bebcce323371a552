#pragma once

// One .mb file being read: its groups walked, chunks dispatched and header read
// (FileReader.cpp), the node records (NodeRecords.cpp), the values, added attributes and
// connections of plugs (PlugRecords.cpp) and the references and their edits (ReferenceRecords.cpp).

#include <mayabinary/MayaBinaryReader.h>

// Maya stand-in
#include <maya/MObject.h>
#include <maya/MStatus.h>
#include <mayastub/Scene.h>

// reader
#include "ChunkSource.h"
#include "ChunkWalker.h"
#include "ReaderEntry.h"
#include "References.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace mayabinary::detail {

using mayastub::AttrType;
using mayastub::Value;

constexpr size_t kMaxWarnings = 1000;

std::string statusText(const MStatus& status);

using mayaascii::detail::FileScope;
using mayaascii::detail::ReadTally;
using mayaascii::detail::ScopeNotes;

class Reader {
  public:
    Reader(ChunkSource& source, const std::string& name, const NodeTypeTable& plugInTypes,
           FileScope* scope, const TypeGuesses& guesses)
        : source_(source),
          file_(name),
          plugInTypes_(plugInTypes),
          guesses_(guesses),
          scope_(scope),
          tally_(scope != nullptr ? &scope->session().tally : &ownTally_) {
        if (source_.counter == nullptr)
            source_.counter = &tally_->bytes;
    }

    ReadResult run();

  private:
    bool fail(uint64_t offset, const std::string& what);
    void warn(uint64_t offset, const std::string& what, bool info = false);
    // Names as the scene holds them, for a referenced file in its namespace.
    std::string scened(const std::string& name) const {
        return scope_ != nullptr ? scope_->mapName(name) : name;
    }
    std::string scenedPlug(const std::string& plug) const {
        return scope_ != nullptr ? scope_->mapPlug(plug) : plug;
    }
    // A node a referenced file may connect to but never change.
    bool foreign(const std::string& name) const {
        return scope_ != nullptr && scope_->isForeign(name);
    }
    bool inReference() const { return scope_ != nullptr && scope_->mapsNames(); }
    // Reference messages give the chunk they are about by a number in place of a line.
    int noteLine(uint64_t offset);
    void absorb(ScopeNotes& notes);
    bool doReference(const Chunk& chunk, std::string_view data, bool withDepth);
    void doEdits(const Chunk& chunk, std::string_view data);
    std::string where(uint64_t offset) const { return file_ + ": byte " + std::to_string(offset); }

    bool readChildren(const Chunk& group, int depth);
    bool readHeader(const Chunk& chunk, std::string_view data);

    void doCreate(const Chunk& chunk, std::string_view data, uint32_t form);
    void doSelect(const Chunk& chunk, std::string_view data);
    void doParent(const Chunk& chunk, std::string_view data);
    void doAttribute(const Chunk& chunk, std::string_view data);
    void doCurve(const Chunk& chunk, std::string_view data);
    void doAddAttr(const Chunk& chunk, std::string_view data);
    void doConnect(const Chunk& chunk, std::string_view data);
    std::string nodeTypeOf(uint32_t form, uint64_t offset, const std::string& nodeName);
    bool isBulk(const std::string& plug) const;
    void guessUnknownTypes();
    bool keepsRange(const std::string& plug) const;
    // Called for every chunk and every value, each from one place in the file defining it, and
    // inlined there as a function of that file alone would be (a call each costs the read of a
    // file of many values 1% more instructions).
    [[gnu::always_inline]] inline bool readChunk(const Chunk& chunk, const Chunk& group);
    [[gnu::always_inline]] inline void setValue(const Chunk& chunk, const std::string& plug,
                                                const Value& value);

    ChunkSource& source_;
    std::string file_;
    const NodeTypeTable& plugInTypes_;
    const TypeGuesses& guesses_;
    std::unique_ptr<ChunkWalker> walker_;
    ReadResult result_;
    size_t warningsLeftOut_ = 0;

    MObject current_;
    bool currentIsMesh_ = false;
    bool currentIsCurve_ = false;
    bool currentIsNurbsCurve_ = false;  // a curve shape, whose data may be evaluated
    std::string currentType_;
    int year_ = 0;
    double ticksPerSecond_ = 0;
    bool inTrailer_ = false;  // the header after the nodes
    bool sawNodes_ = false;
    std::map<uint32_t, UnknownTypeId> unknownIds_;
    size_t guessedTypeNodes_ = 0;  // nodes of a guess's type, however they got it
    std::set<uint32_t> unknownTags_;
    FileScope* scope_ = nullptr;
    bool currentForeign_ = false;  // the current node is the scene's: left as it is
    std::vector<uint64_t> noteOffsets_;
    double linearFactor_ = 1.0;
    ReadTally ownTally_{mayaascii::ReadLimits()};
    ReadTally* tally_;  // the shot's, or this file's own when no references are followed
};

}  // namespace mayabinary::detail
