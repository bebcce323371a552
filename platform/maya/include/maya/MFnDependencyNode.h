#pragma once

// MFnDependencyNode: a node's name, type and plugs.

#include <mayastub/Export.h>
#include <maya/MFnBase.h>
#include <maya/MObject.h>
#include <maya/MPlug.h>
#include <maya/MStatus.h>
#include <maya/MString.h>

class MPlugArray;

class MAYA_STUB_EXPORT MFnDependencyNode : public MFnBase {
  public:
    MFnDependencyNode();
    MFnDependencyNode(MObject& object, MStatus* status = nullptr);
    MFnDependencyNode(const MObject& object, MStatus* status = nullptr);
    ~MFnDependencyNode() override;

    MFn::Type type() const override;

    MString name(MStatus* status = nullptr) const;
    MString absoluteName(MStatus* status = nullptr) const;  // with the leading ':'
    MString typeName(MStatus* status = nullptr) const;
    MString setName(const MString& name, bool createNamespace = false, MStatus* status = nullptr);

    // The attribute by its long or its short name, or a path of them ("iog[0].og[1]").
    // kInvalidParameter when there is no such attribute, kFailure when the set holds no node.
    MPlug findPlug(const MString& attributeName, bool wantNetworkedPlug,
                   MStatus* status = nullptr) const;
    [[deprecated("use findPlug(attributeName, wantNetworkedPlug, status)")]] MPlug findPlug(
        const MString& attributeName, MStatus* status = nullptr) const;
    bool hasAttribute(const MString& attributeName, MStatus* status = nullptr) const;
    unsigned int attributeCount(MStatus* status = nullptr) const;

    // This node's own plugs that take part in a connection (kFailure when there are none).
    MStatus getConnections(MPlugArray& plugs) const;

    bool isFromReferencedFile(MStatus* status = nullptr) const;
    bool isDefaultNode(MStatus* status = nullptr) const;
};
