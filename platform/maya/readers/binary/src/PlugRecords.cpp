// The .mb reader's plug records: values set (DBLE, CMPD, STR , ... and a curve shape's NRBC),
// attributes added (ATTR) and connections made (CWFL), and which values are bulk data.

#include "FileReader.h"

// Maya stand-in
#include <maya/MTime.h>
#include <mayareaders/SceneEdits.h>

// reader
#include "AttributeChunks.h"

namespace mayabinary::detail {

namespace {

// Attributes of meshes and deformers whose values nothing reads.
const std::set<std::string> kBulkAttributes = {"vt",  "ed", "fc",   "n",    "pt",   "uvsp",
                                               "vn",  "fn", "vrts", "edge", "face", "colors",
                                               "clr", "cd", "vl",   "uvpt"};

// Time attributes of node types the stand-in does not know: their chunks hold ticks, which
// become the frame numbers a .ma file gives.
struct TimeAttribute {
    const char* nodeType;
    const char* shortName;
};
constexpr TimeAttribute kTimeAttributes[] = {
    {"renderGlobals", "fs"}, {"renderGlobals", "ef"}, {"renderGlobals", "sf"}};

}  // namespace

bool Reader::keepsRange(const std::string& plug) const {
    const size_t open = plug.find('[');
    mayastub::AttrInfo info;
    return open != std::string::npos && open != 0 && plug.find('.') == std::string::npos &&
           mayastub::attributeInfo(current_, plug.substr(0, open), info) && !info.dynamic &&
           info.multi && info.parent.empty();
}

bool Reader::isBulk(const std::string& plug) const {
    return currentIsMesh_ && kBulkAttributes.count(leafName(plug)) != 0;
}

void Reader::setValue(const Chunk& chunk, const std::string& plug, const Value& value) {
    tally_->addValue(value);
    MStatus status = mayastub::setAttr(current_, plug, value);
    if (status)
        return;
    const mayaascii::Created created =
        mayaascii::createMissingAttributes(current_, plug, value.type(), false);
    if (created == mayaascii::Created::kFailed) {
        warn(chunk.offset, mayastub::nodeName(current_) + " has no attribute '" + plug + "'");
        return;
    }
    if (created == mayaascii::Created::kCreated)
        status = mayastub::setAttr(current_, plug, value);
    if (!status)
        warn(chunk.offset,
             "value of " + mayastub::nodeName(current_) + "." + plug + ": " + statusText(status));
}

// Kept until the file is read, as the .ma reader keeps it; dropped then unless something
// evaluates the curve.
void Reader::doCurve(const Chunk& chunk, std::string_view data) {
    std::string plug, why;
    mayastub::NurbsCurveData curve;
    if (current_.isNull() || currentForeign_)
        return;
    if (!decodeCurveChunk(data, plug, curve, why)) {
        warn(chunk.offset, "'" + plug + "': not a curve: " + why);
        return;
    }
    if (plug != "cc" && plug != "cached")
        return;
    tally_->addMemory(64 + 32 * uint64_t(curve.cvs.size()) + 8 * uint64_t(curve.knots.size()));
    if (!mayastub::setAttr(current_, plug, mayastub::Value(curve)))
        warn(chunk.offset, "'" + plug + "': the curve could not be set");
}

void Reader::doAttribute(const Chunk& chunk, std::string_view data) {
    Cursor c(data);
    const std::string plug(c.cstr());
    const uint8_t flags = c.u8();  // keyable, locked, a size given, ...
    if ((flags & 0x08) != 0)
        c.u32();  // setAttr -s: the number of elements, nothing the scene keeps
    if (!c.ok() || plug.empty()) {
        warn(chunk.offset, "chunk '" + tagText(chunk.tag) + "' names no attribute");
        return;
    }
    if (current_.isNull()) {
        warn(chunk.offset, "value for '" + plug + "' outside of any node");
        return;
    }
    if (currentForeign_)
        return;
    const bool keys = currentIsCurve_ && chunk.tag == tagOf("CMPD") &&
                      (leafName(plug) == "ktv" || leafName(plug) == "keyTimeValue");
    // As in .ma files, values set over an index range are bulk data unless the stand-in
    // defines the array for the node's type (curve keys, utility node inputs).
    if (isBulk(plug) || (plug.find(':') != std::string::npos && !keepsRange(plug)))
        return;
    DecodeContext context;
    context.ticksPerFrame =
        (ticksPerSecond_ > 0 ? ticksPerSecond_
                             : (year_ != 0 && year_ <= 2017 ? 6000.0 : 141120000.0)) /
        MTime(1.0, MTime::kSeconds).as(mayastub::timeUnit());
    mayastub::AttrInfo info;
    context.leafIsTime =
        mayastub::attributeInfo(current_, leafName(plug), info) && info.type == AttrType::kTime;
    context.keyedCurve = keys;
    bool timeAsNumber = false;
    if (!context.leafIsTime) {
        for (const TimeAttribute& t : kTimeAttributes)
            if (currentType_ == t.nodeType && leafName(plug) == t.shortName)
                timeAsNumber = context.leafIsTime = true;
    }
    std::vector<PlugValue> values;
    std::string why;
    if (!decodeAttributeChunk(chunk.tag, plug, data.substr(c.position()), context, values, why)) {
        warn(chunk.offset,
             "chunk '" + tagText(chunk.tag) + "' of " + mayastub::nodeName(current_) + ": " + why);
        return;
    }
    for (const PlugValue& v : values)
        setValue(chunk, v.plug, timeAsNumber ? Value(v.value.asDouble()) : v.value);
}

void Reader::doAddAttr(const Chunk& chunk, std::string_view data) {
    if (current_.isNull()) {
        warn(chunk.offset, "added attribute outside of any node");
        return;
    }
    if (currentForeign_)
        return;
    AddedAttribute added;
    std::string why;
    if (!decodeAddedAttribute(data, added, why, year_ != 0 && year_ <= 2008)) {
        warn(chunk.offset, why);
        return;
    }
    if (!added.known)
        warn(chunk.offset, "attribute kind '" + added.kind + "' of '" + added.attr.longName +
                               "' is not known; added without a value type");
    if (mayastub::hasAttribute(current_, added.attr.longName))
        return;
    const MStatus status = mayastub::addAttribute(current_, added.attr);
    tally_->addMemory(ReadTally::kAttributeBytes);
    if (!status)
        warn(chunk.offset, "attribute '" + added.attr.longName + "' could not be added to " +
                               mayastub::nodeName(current_) + ": " + statusText(status));
}

void Reader::doConnect(const Chunk& chunk, std::string_view data) {
    Cursor c(data);
    const uint8_t flags = c.u8();
    const std::string src = scenedPlug(std::string(c.cstr()));
    const std::string dst = scenedPlug(std::string(c.cstr()));
    if (!c.ok()) {
        warn(chunk.offset, "connection cut short");
        return;
    }
    mayastub::ConnectOptions options;
    options.nextAvailable = (flags & 0x01) != 0;
    const size_t srcDot = src.find('.');
    const size_t dstDot = dst.find('.');
    if (srcDot == std::string::npos || dstDot == std::string::npos || srcDot == 0 || dstDot == 0) {
        warn(chunk.offset, "connection '" + src + "' -> '" + dst + "' is not between plugs");
        return;
    }
    std::string why;
    const MObject srcNode = mayaascii::resolveSceneNode(src.substr(0, srcDot), why);
    const MObject dstNode =
        srcNode.isNull() ? MObject() : mayaascii::resolveSceneNode(dst.substr(0, dstDot), why);
    if (srcNode.isNull() || dstNode.isNull()) {
        warn(chunk.offset, "connection " + src + " -> " + dst + ": " + why);
        return;
    }
    tally_->addMemory(ReadTally::kConnectionBytes);
    MStatus status = mayastub::connectAttr(src, dst, options);
    if (status)
        return;
    const std::string srcPlug = src.substr(srcDot + 1);
    const std::string dstPlug = dst.substr(dstDot + 1);
    mayastub::AttrInfo known;
    AttrType type = AttrType::kMessage;
    if (mayastub::attributeInfo(srcNode, leafName(srcPlug), known) ||
        mayastub::attributeInfo(dstNode, leafName(dstPlug), known))
        type = known.type;
    const mayaascii::Created a = mayaascii::createMissingAttributes(srcNode, srcPlug, type, false);
    const mayaascii::Created b =
        a == mayaascii::Created::kFailed
            ? a
            : mayaascii::createMissingAttributes(dstNode, dstPlug, type, options.nextAvailable);
    if (a == mayaascii::Created::kFailed || b == mayaascii::Created::kFailed) {
        warn(chunk.offset, "connection " + src + " -> " + dst + ": no such attribute");
        return;
    }
    if (a == mayaascii::Created::kCreated || b == mayaascii::Created::kCreated)
        status = mayastub::connectAttr(src, dst, options);
    if (!status)
        warn(chunk.offset, "connection " + src + " -> " + dst + " failed: " + statusText(status));
}

}  // namespace mayabinary::detail
