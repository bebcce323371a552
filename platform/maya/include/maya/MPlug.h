#pragma once

// MPlug: one attribute of one node, its values and its connections.

#include <mayastub/Export.h>
#include <maya/MDGContext.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MTime.h>

#include <cstdint>

class MPlugArray;
class MMatrix;
namespace mayastub {
class PlugInternals;
}

// A plug names one attribute of one node, down to an element of a multi attribute or a child of
// a compound: "instObjGroups[0].objectGroups[2]". Reads convert between the numeric types the way
// Maya does (a bool read with asInt gives 0 or 1, a double read with asFloat is rounded); a read
// of the wrong kind (a number from a string, anything from an array or compound plug) gives 0 or
// "" and kFailure. A destination plug reads the value of the plug that drives it.
class MAYA_STUB_EXPORT MPlug {
  public:
    MPlug();
    MPlug(const MPlug& other);
    ~MPlug();
    MPlug& operator=(const MPlug& other);

    bool isNull(MStatus* status = nullptr) const;
    MObject node(MStatus* status = nullptr) const;
    // "node.longAttr[3].longChild".
    MString name(MStatus* status = nullptr) const;
    MString partialName(bool includeNodeName = false, bool includeNonMandatoryIndices = false,
                        bool includeInstancedIndices = false, bool useAlias = false,
                        bool useFullAttributePath = false, bool useLongNames = false,
                        MStatus* status = nullptr) const;

    bool isArray(MStatus* status = nullptr) const;
    bool isElement(MStatus* status = nullptr) const;
    bool isCompound(MStatus* status = nullptr) const;
    bool isChild(MStatus* status = nullptr) const;
    bool isNetworked(MStatus* status = nullptr) const;
    bool isConnected(MStatus* status = nullptr) const;
    bool isSource(MStatus* status = nullptr) const;
    bool isDestination(MStatus* status = nullptr) const;

    unsigned int logicalIndex(MStatus* status = nullptr) const;
    MPlug elementByLogicalIndex(unsigned int logicalIndex, MStatus* status = nullptr) const;
    MPlug elementByPhysicalIndex(unsigned int physicalIndex, MStatus* status = nullptr) const;
    // Elements that hold a value or take part in a connection, in logical index order.
    unsigned int numElements(MStatus* status = nullptr) const;
    unsigned int numChildren(MStatus* status = nullptr) const;
    MPlug child(unsigned int index, MStatus* status = nullptr) const;
    MPlug parent(MStatus* status = nullptr) const;
    MPlug array(MStatus* status = nullptr) const;

    // Fills (after clearing) the plugs at the other end of this very plug's connections:
    // asDst the one source that drives it, asSrc every destination it drives. Connections of
    // elements or children are not this plug's. The result tells whether this plug has any
    // connection at all.
    bool connectedTo(MPlugArray& plugs, bool asDst, bool asSrc, MStatus* status = nullptr) const;
    MPlug source(MStatus* status = nullptr) const;
    bool destinations(MPlugArray& plugs, MStatus* status = nullptr) const;

    [[deprecated("read under an MDGContextGuard instead")]] bool asBool(
        const MDGContext& context, MStatus* status = nullptr) const;
    bool asBool(MStatus* status = nullptr) const;
    [[deprecated("read under an MDGContextGuard instead")]] char asChar(
        const MDGContext& context, MStatus* status = nullptr) const;
    char asChar(MStatus* status = nullptr) const;
    [[deprecated("read under an MDGContextGuard instead")]] short asShort(
        const MDGContext& context, MStatus* status = nullptr) const;
    short asShort(MStatus* status = nullptr) const;
    [[deprecated("read under an MDGContextGuard instead")]] int asInt(
        const MDGContext& context, MStatus* status = nullptr) const;
    int asInt(MStatus* status = nullptr) const;
    [[deprecated("read under an MDGContextGuard instead")]] float asFloat(
        const MDGContext& context, MStatus* status = nullptr) const;
    float asFloat(MStatus* status = nullptr) const;
    [[deprecated("read under an MDGContextGuard instead")]] double asDouble(
        const MDGContext& context, MStatus* status = nullptr) const;
    double asDouble(MStatus* status = nullptr) const;
    [[deprecated("read under an MDGContextGuard instead")]] MString asString(
        const MDGContext& context, MStatus* status = nullptr) const;
    MString asString(MStatus* status = nullptr) const;
    [[deprecated("read under an MDGContextGuard instead")]] MTime asMTime(
        const MDGContext& context, MStatus* status = nullptr) const;
    MTime asMTime(MStatus* status = nullptr) const;

    MStatus getValue(bool& value) const;
    MStatus getValue(int& value) const;
    MStatus getValue(short& value) const;
    MStatus getValue(float& value) const;
    MStatus getValue(double& value) const;
    MStatus getValue(MString& value) const;

    MStatus setBool(bool value);
    MStatus setShort(short value);
    MStatus setInt(int value);
    MStatus setFloat(float value);
    MStatus setDouble(double value);
    MStatus setString(const MString& value);
    MStatus setMTime(const MTime& value);
    MStatus setValue(bool value) { return setBool(value); }
    MStatus setValue(int value) { return setInt(value); }
    MStatus setValue(short value) { return setShort(value); }
    MStatus setValue(float value) { return setFloat(value); }
    MStatus setValue(double value) { return setDouble(value); }
    MStatus setValue(const MString& value) { return setString(value); }
    MStatus setValue(const char* value) { return setString(MString(value)); }

    bool operator==(const MPlug& other) const;
    bool operator!=(const MPlug& other) const { return !(*this == other); }

  private:
    friend class mayastub::PlugInternals;
    // Attribute number on its node and the logical index of every multi level on the way
    // down (the last one missing for an array plug).
    enum { kMaxDepth = 6 };
    MObject m_node;
    uint32_t m_attribute = 0;
    uint32_t m_indexCount = 0;
    int32_t m_indices[kMaxDepth] = {};
};
