// MObject and MObjectHandle: what the node an object refers to is (its types) and whether it
// lives. The object as a value is values/MObjectValue.cpp.

#include <maya/MObject.h>
#include <maya/MObjectHandle.h>

#include "SceneGraph.h"

using namespace mayastub;
using namespace mayastub::detail;

MFn::Type MObject::apiType() const {
    const Node* n = nodeOf(*this);
    if (!n)
        return MFn::kInvalid;
    if (!n->type->fns.empty())
        return n->type->fns.front();
    return n->dag ? MFn::kDagNode : MFn::kDependencyNode;
}

bool MObject::hasFn(MFn::Type type) const {
    const Node* n = nodeOf(*this);
    if (!n)
        return false;
    switch (type) {
        case MFn::kBase:
        case MFn::kNamedObject:
        case MFn::kDependencyNode:
            return true;
        case MFn::kDagNode:
            return n->dag;
        default:
            for (MFn::Type t : n->type->fns)
                if (t == type)
                    return true;
            return false;
    }
}

const char* MObject::apiTypeStr() const {
    switch (apiType()) {
        case MFn::kDependencyNode:
            return "kDependencyNode";
        case MFn::kDagNode:
            return "kDagNode";
        case MFn::kTransform:
            return "kTransform";
        case MFn::kJoint:
            return "kJoint";
        case MFn::kShape:
            return "kShape";
        case MFn::kCamera:
            return "kCamera";
        case MFn::kLight:
            return "kLight";
        case MFn::kMesh:
            return "kMesh";
        case MFn::kShadingEngine:
            return "kShadingEngine";
        case MFn::kSet:
            return "kSet";
        case MFn::kTime:
            return "kTime";
        case MFn::kGroupId:
            return "kGroupId";
        case MFn::kGroupParts:
            return "kGroupParts";
        case MFn::kLambert:
            return "kLambert";
        default:
            return "kInvalid";
    }
}

MObjectHandle::MObjectHandle() = default;
MObjectHandle::MObjectHandle(const MObject& object) : m_object(object) {}
MObjectHandle::MObjectHandle(const MObjectHandle& other) = default;
MObjectHandle::~MObjectHandle() = default;
MObjectHandle& MObjectHandle::operator=(const MObjectHandle& other) = default;
MObjectHandle& MObjectHandle::operator=(const MObject& object) {
    m_object = object;
    return *this;
}

MObject MObjectHandle::object() const {
    return m_object;
}
const MObject& MObjectHandle::objectRef() const {
    return m_object;
}
bool MObjectHandle::isValid() const {
    return nodeOf(m_object) != nullptr;
}
bool MObjectHandle::isAlive() const {
    return nodeOf(m_object) != nullptr;
}
unsigned int MObjectHandle::hashCode() const {
    return objectHashCode(m_object);
}

unsigned int MObjectHandle::objectHashCode(const MObject& object) {
    const Node* n = nodeOf(object);
    return n ? n->hash : 0u;
}
