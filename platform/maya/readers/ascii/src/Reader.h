#pragma once

// One file being read: the statement plumbing and every command (Reader.cpp), the commands that
// build the graph (ReaderCommands.cpp) and setAttr with its values (ReaderSetAttr.cpp).

#include <mayaascii/MayaAsciiReader.h>

// Maya stand-in
#include <maya/MObject.h>
#include <maya/MStatus.h>
#include <mayastub/Scene.h>

// reader
#include "Arguments.h"
#include "ByteSource.h"
#include "CommandFlags.h"
#include "Lexer.h"
#include "References.h"
#include "Units.h"

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace mayaascii::detail {

using mayastub::AttrType;
using mayastub::Value;

// Everything a statement other than setAttr says fits in far fewer tokens.
constexpr size_t kMaxStatementTokens = 4096;
// A setAttr value list longer than this is bulk data (vertices, weights): nobody reads it.
constexpr size_t kMaxUntypedNumbers = 16;

constexpr double kPi = 3.14159265358979323846;

std::string statusText(const MStatus& status);

// "|a|b.iog[0].og" -> node "|a|b", plug "iog[0].og". Node names never hold a '.'.
bool splitPlug(std::string_view nodeDotPlug, std::string& node, std::string& plug);

// "iog[0].og[1].gcl": the last attribute named, "gcl", and whether the plug is a range.
struct PlugShape {
    std::string leaf;
    bool range = false;
};

PlugShape shapeOf(const std::string& plugPath);

class Reader {
  public:
    Reader(ByteSource& source, const std::string& name, size_t chunk, FileScope* scope)
        : lexer_(source, chunk),
          file_(name),
          scope_(scope),
          tally_(scope != nullptr ? &scope->session().tally : &ownTally_) {
        if (scope_ != nullptr) {
            linearFactor_ = scope_->linearFactor;
            angularFactor_ = scope_->angularFactor;
        }
        if (source.counter == nullptr) {
            source.counter = &tally_->bytes;
        }
    }

    ReadResult run();

  private:
    // Statement plumbing. Every bool below is false once reading must stop (result_ holds why).
    bool fatal(const std::string& what, int line);
    bool lexerFailure();
    bool skipRest();
    bool collect(ItemList& items);
    void warn(const std::string& what) { warnAt(statementLine_, what); }
    void warnAt(int line, const std::string& what, bool info = false);
    // Names as this file wrote them, as the scene holds them (namespaces of references).
    std::string scened(const std::string& name) const {
        return scope_ != nullptr ? scope_->mapName(name) : name;
    }
    std::string scenedPlug(const std::string& plug) const {
        return scope_ != nullptr ? scope_->mapPlug(plug) : plug;
    }
    // The same without a copy where no reference maps names: `written` itself, or `mapped`.
    const std::string& scenedName(const std::string& written, std::string& mapped) const {
        if (!inReference()) {
            return written;
        }
        mapped = scope_->mapName(written);
        return mapped;
    }

    std::string scened(std::string_view name) const { return scened(std::string(name)); }
    // A node a referenced file may connect to but never change.
    bool foreign(const std::string& name) const {
        return scope_ != nullptr && scope_->isForeign(name);
    }
    bool foreign(std::string_view name) const {
        return inReference() && foreign(std::string(name));
    }
    bool inReference() const { return scope_ != nullptr && scope_->mapsNames(); }
    void absorb(ScopeNotes& notes);
    bool keepEdits(const MObject& node);
    // A curve shape's own data ("cc" of a nurbsCurve), kept for whatever evaluates the curve.
    bool isCurveDataPlug(const MObject& node, std::string_view plugPath);
    bool keepCurve(const MObject& node, const std::string& nodeRef, const std::string& plugPath);
    void fileReference(const ParsedArgs& parsed);
    // One warning per unknown flag of a command and what became of its statements; the count
    // of later statements is added to it at the end.
    void warnUnknownFlag(std::string_view command, const std::string& flag, int line, bool skipped);
    // Reads a whole statement and hands its arguments to a command that only warns, never stops.
    using Handler = void (Reader::*)(const ParsedArgs&);
    static Handler handlerOf(std::string_view command);
    // Finds the command of that name into command_ and handler_; false for one Maya never writes.
    bool knowCommand(std::string_view name);
    bool runCommand(const CommandDef& command, Handler handler);

    void doNothing(const ParsedArgs&) {}
    void doCreateNode(const ParsedArgs& parsed);
    void doSelect(const ParsedArgs& parsed);
    void doRename(const ParsedArgs& parsed);
    void doParent(const ParsedArgs& parsed);
    void doConnectAttr(const ParsedArgs& parsed);
    void doDisconnectAttr(const ParsedArgs& parsed);
    void removeParents(const ParsedArgs& parsed);
    void doAddAttr(const ParsedArgs& parsed);
    void doCurrentUnit(const ParsedArgs& parsed);
    void doFile(const ParsedArgs& parsed);
    bool doSetAttr();

    void setRange(const MObject& node, const std::string& plugPath, const ItemList& values);
    void setValue(const MObject& node, const std::string& nodeRef, const std::string& plugPath,
                  const std::string& type, const ItemList& values);
    bool isGeometryNode(const MObject& node);
    Value inInternalUnits(const MObject& node, const std::string& plugPath, const Value& value);
    MObject resolveNode(const std::string& name, std::string& why);
    MObject resolveNode(std::string_view name, std::string& why) {
        return resolveNode(std::string(name), why);
    }

    Lexer lexer_;
    const CommandDef* setAttrSpec_ = findCommand("setAttr");
    const CommandDef* command_ = nullptr;  // the last statement's
    Handler handler_ = nullptr;
    std::string file_;
    FileScope* scope_;  // null: names as written, references not followed
    ReadTally ownTally_{ReadLimits()};
    ReadTally* tally_;  // the shot's, or this file's own when no references are followed
    bool currentForeign_ = false;
    ReadResult result_;
    int statementLine_ = 0;
    size_t warningsLeftOut_ = 0;
    bool abandoned_ = false;  // collect() gave the statement up after a warning

    MObject current_;
    double linearFactor_ = 1.0;           // centimetres per file unit
    double angularFactor_ = kPi / 180.0;  // radians per file unit
    double keyTimeFactor_ = 1.0;          // scene frames per frame of a reference's time unit
    std::set<std::string> referencesWarned_;
    std::map<std::string, UnitKind> dynamicUnits_;  // "node.longName"
    // Reused by every statement, so that their strings keep their storage.
    ItemList items_;
    ParsedArgs parsed_;
    ItemList values_;  // doSetAttr's values
    ItemList joined_;  // doSetAttr's values from a ( "a" + "b" ) on
    mayastub::AttrDecl addedSpec_;
    // Texts of the busiest commands, reused so that they keep their storage.
    std::string createType_, createName_, createParent_;
    std::string srcText_, dstText_, srcNodeName_, srcPlug_, dstNodeName_, dstPlug_;
    MObject geometryCheckNode_;  // the node isGeometryNode() answered for last
    bool geometryCheckResult_ = false;
    struct UnknownFlagSeen {
        size_t warning;  // index in result_.warnings, or npos when it was left out
        size_t later = 0;
    };
    std::map<std::string, UnknownFlagSeen> unknownFlags_;  // "command flag skipped"
};

}  // namespace mayaascii::detail
