// The function sets: MFnBase, MFnDependencyNode, MFnDagNode and MFnCamera.

#include <maya/MFnBase.h>
#include <maya/MFnCamera.h>
#include <maya/MFnDagNode.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MPlugArray.h>

#include "PlugInternals.h"
#include "SceneGraph.h"

#include <algorithm>
#include <set>

using namespace mayastub;
using namespace mayastub::detail;

namespace {

// The one camera shape directly below a transform, or null.
const Node* singleCameraChild(const Node& transform) {
    const Node* found = nullptr;
    for (uint32_t c : transform.children) {
        const Node* cn = nodeAt(c);
        if (!cn || !cn->type->cameraShape)
            continue;
        if (found)
            return nullptr;
        found = cn;
    }
    return found;
}

// Which objects a function set of the given type attaches to.
bool setAccepts(MFn::Type setType, const MObject& object) {
    const Node* n = nodeOf(object);
    if (!n)
        return false;
    switch (setType) {
        case MFn::kDagNode:
            return n->dag;
        case MFn::kCamera:
            return n->type->cameraShape;
        default:
            return true;
    }
}

}  // namespace

// ---- MFnBase -----------------------------------------------------------------------------

MFnBase::MFnBase() {
    countUp(Counted::kFunctionSet);
}
MFnBase::~MFnBase() {
    countDown(Counted::kFunctionSet);
}

MFn::Type MFnBase::type() const {
    return MFn::kBase;
}

bool MFnBase::hasObj(MFn::Type type) const {
    return m_object.hasFn(type);
}
bool MFnBase::hasObj(const MObject& object) const {
    return setAccepts(type(), object);
}

MObject MFnBase::object(MStatus* status) const {
    setStatus(status, m_object.isNull() ? MS::kFailure : MS::kSuccess);
    return m_object;
}

MStatus MFnBase::setObject(MObject& object) {
    return setObject(static_cast<const MObject&>(object));
}

MStatus MFnBase::setObject(const MObject& object) {
    if (!setAccepts(type(), object)) {
        m_object = MObject();
        return MS::kInvalidParameter;
    }
    m_object = object;
    return MS::kSuccess;
}

// ---- MFnDependencyNode -------------------------------------------------------------------

MFnDependencyNode::MFnDependencyNode() = default;

MFnDependencyNode::MFnDependencyNode(MObject& object, MStatus* status) {
    setStatus(status, MFnBase::setObject(static_cast<const MObject&>(object)));
}

MFnDependencyNode::MFnDependencyNode(const MObject& object, MStatus* status) {
    setStatus(status, MFnBase::setObject(object));
}

MFnDependencyNode::~MFnDependencyNode() = default;

MFn::Type MFnDependencyNode::type() const {
    return MFn::kDependencyNode;
}

MString MFnDependencyNode::name(MStatus* status) const {
    const Node* n = nodeOf(m_object);
    setStatus(status, n ? MS::kSuccess : MS::kFailure);
    return n ? toMString(n->name) : MString();
}

MString MFnDependencyNode::absoluteName(MStatus* status) const {
    const Node* n = nodeOf(m_object);
    setStatus(status, n ? MS::kSuccess : MS::kFailure);
    return n ? toMString(":" + n->name) : MString();
}

MString MFnDependencyNode::typeName(MStatus* status) const {
    const Node* n = nodeOf(m_object);
    setStatus(status, n ? MS::kSuccess : MS::kFailure);
    return n ? toMString(n->type->name) : MString();
}

MString MFnDependencyNode::setName(const MString& name, bool, MStatus* status) {
    return toMString(renameNode(m_object, toStdString(name), status));
}

MPlug MFnDependencyNode::findPlug(const MString& attributeName, MStatus* status) const {
    return findPlug(attributeName, false, status);
}

MPlug MFnDependencyNode::findPlug(const MString& attributeName, bool, MStatus* status) const {
    const Node* n = nodeOf(m_object);
    if (!n) {
        setStatus(status, MS::kFailure);
        return MPlug();
    }
    PlugInternals::noteNodeUse(m_object, -1);
    PlugKey key;
    // An instanced attribute named without its index stays the array plug here, as in Maya.
    int length = 0;
    const char* text = attributeName.asChar(length);
    if (!parsePlug(*n, std::string_view(text, static_cast<size_t>(length)), -1, key)) {
        setStatus(status, MS::kInvalidParameter);
        return MPlug();
    }
    setStatus(status, MS::kSuccess);
    return makePlug(*n, key);
}

bool MFnDependencyNode::hasAttribute(const MString& attributeName, MStatus* status) const {
    const Node* n = nodeOf(m_object);
    setStatus(status, n ? MS::kSuccess : MS::kFailure);
    int length = 0;
    const char* text = attributeName.asChar(length);
    return n && n->findAttr(std::string_view(text, static_cast<size_t>(length))) != kNoAttr;
}

unsigned int MFnDependencyNode::attributeCount(MStatus* status) const {
    const Node* n = nodeOf(m_object);
    setStatus(status, n ? MS::kSuccess : MS::kFailure);
    return n ? static_cast<unsigned int>(n->attrCount()) : 0;
}

MStatus MFnDependencyNode::getConnections(MPlugArray& plugs) const {
    plugs.clear();
    const Node* n = nodeOf(m_object);
    if (!n)
        return MS::kFailure;
    Scene& s = scene();
    // Most nodes have a few connected plugs, told apart by a look over those met so far (the
    // connection records' own keys, which stay put during the walk); a node with many gets a set.
    constexpr size_t kFew = 16;
    const PlugKey* few[kFew];
    size_t fewCount = 0;
    std::set<PlugKey> many;
    auto firstMeeting = [&](const PlugKey& key) {
        if (many.empty()) {
            for (size_t i = 0; i < fewCount; ++i)
                if (*few[i] == key)
                    return false;
            if (fewCount < kFew) {
                few[fewCount++] = &key;
                return true;
            }
            for (size_t i = 0; i < fewCount; ++i)
                many.insert(*few[i]);
        }
        return many.insert(key).second;
    };
    for (uint32_t id : n->connections) {
        const ConnectionRec& c = s.connections[id];
        if (!c.alive)
            continue;
        // A node connected to itself owns both ends.
        for (int end = 0; end < 2; ++end) {
            bool mine = end == 0 ? c.srcSlot == n->slot : c.dstSlot == n->slot;
            if (!mine)
                continue;
            const PlugKey& key = end == 0 ? c.src : c.dst;
            if (!firstMeeting(key))
                continue;
            PlugInternals::appendPlug(plugs, *n, key);
        }
    }
    return plugs.length() ? MS::kSuccess : MS::kFailure;
}

bool MFnDependencyNode::isFromReferencedFile(MStatus* status) const {
    setStatus(status, nodeOf(m_object) ? MS::kSuccess : MS::kFailure);
    return false;
}

bool MFnDependencyNode::isDefaultNode(MStatus* status) const {
    setStatus(status, nodeOf(m_object) ? MS::kSuccess : MS::kFailure);
    return false;
}

// ---- MFnDagNode --------------------------------------------------------------------------

MFnDagNode::MFnDagNode() = default;

MFnDagNode::MFnDagNode(MObject& object, MStatus* status) {
    setStatus(status, MFnDagNode::setObject(static_cast<const MObject&>(object)));
}

MFnDagNode::MFnDagNode(const MObject& object, MStatus* status) {
    setStatus(status, MFnDagNode::setObject(object));
}

MFnDagNode::MFnDagNode(const MDagPath& path, MStatus* status) {
    setStatus(status, MFnDagNode::setObject(path));
}

MFnDagNode::~MFnDagNode() = default;

MFn::Type MFnDagNode::type() const {
    return MFn::kDagNode;
}

MStatus MFnDagNode::setObject(MObject& object) {
    return setObject(static_cast<const MObject&>(object));
}

MStatus MFnDagNode::setObject(const MObject& object) {
    MStatus st = MFnBase::setObject(object);
    m_hasPath = st == MS::kSuccess;
    m_path = m_hasPath ? PlugInternals::makePath(object, 0) : MDagPath();
    return st;
}

MStatus MFnDagNode::setObject(const MDagPath& path) {
    if (!path.isValid()) {
        m_object = MObject();
        m_path = MDagPath();
        m_hasPath = false;
        return MS::kInvalidParameter;
    }
    MStatus st = MFnBase::setObject(path.node());
    m_hasPath = st == MS::kSuccess;
    m_path = m_hasPath ? path : MDagPath();
    return st;
}

MStatus MFnDagNode::getPath(MDagPath& path) const {
    if (!m_hasPath || !m_path.isValid())
        return MS::kFailure;
    path = m_path;
    return MS::kSuccess;
}

MDagPath MFnDagNode::dagPath(MStatus* status) const {
    MDagPath p;
    setStatus(status, getPath(p));
    return p;
}

MString MFnDagNode::fullPathName(MStatus* status) const {
    if (!m_hasPath) {
        setStatus(status, MS::kFailure);
        return MString();
    }
    return m_path.fullPathName(status);
}

MString MFnDagNode::partialPathName(MStatus* status) const {
    if (!m_hasPath) {
        setStatus(status, MS::kFailure);
        return MString();
    }
    return m_path.partialPathName(status);
}

MStatus MFnDagNode::getAllPaths(MDagPathArray& paths) const {
    return MDagPath::getAllPathsTo(m_object, paths);
}

unsigned int MFnDagNode::parentCount(MStatus* status) const {
    const Node* n = nodeOf(m_object);
    setStatus(status, n ? MS::kSuccess : MS::kFailure);
    return n ? static_cast<unsigned int>(n->parents.size()) : 0;
}

MObject MFnDagNode::parent(unsigned int index, MStatus* status) const {
    const Node* n = nodeOf(m_object);
    if (!n || index >= n->parents.size()) {
        setStatus(status, n ? MS::kInvalidParameter : MS::kFailure);
        return MObject();
    }
    setStatus(status, MS::kSuccess);
    return objectOf(*nodeAt(n->parents[index]));
}

unsigned int MFnDagNode::childCount(MStatus* status) const {
    const Node* n = nodeOf(m_object);
    setStatus(status, n ? MS::kSuccess : MS::kFailure);
    return n ? static_cast<unsigned int>(n->children.size()) : 0;
}

MObject MFnDagNode::child(unsigned int index, MStatus* status) const {
    const Node* n = nodeOf(m_object);
    if (!n || index >= n->children.size()) {
        setStatus(status, n ? MS::kInvalidParameter : MS::kFailure);
        return MObject();
    }
    setStatus(status, MS::kSuccess);
    return objectOf(*nodeAt(n->children[index]));
}

bool MFnDagNode::isInstanced(bool indirect, MStatus* status) const {
    const Node* n = nodeOf(m_object);
    setStatus(status, n ? MS::kSuccess : MS::kFailure);
    if (!n)
        return false;
    return indirect ? pathCount(*n) > 1 : n->parents.size() > 1;
}

unsigned int MFnDagNode::instanceCount(bool total, MStatus* status) const {
    const Node* n = nodeOf(m_object);
    setStatus(status, n ? MS::kSuccess : MS::kFailure);
    if (!n)
        return 0;
    if (!total)
        return n->parents.empty() ? 1u : static_cast<unsigned int>(n->parents.size());
    const uint64_t paths = pathCount(*n);
    return paths > UINT32_MAX ? UINT32_MAX : static_cast<unsigned int>(paths);
}

bool MFnDagNode::isIntermediateObject(MStatus* status) const {
    MPlug p = findPlug("intermediateObject", false, status);
    return !p.isNull() && p.asBool();
}

MMatrix MFnDagNode::transformationMatrix(MStatus* status) const {
    const Node* n = nodeOf(m_object);
    setStatus(status, n ? MS::kSuccess : MS::kFailure);
    return n ? localMatrixOf(*n) : MMatrix();
}

// ---- MFnCamera ---------------------------------------------------------------------------

MFnCamera::MFnCamera() = default;

MFnCamera::MFnCamera(MObject& object, MStatus* status) {
    setStatus(status, MFnCamera::setObject(static_cast<const MObject&>(object)));
}

MFnCamera::MFnCamera(const MObject& object, MStatus* status) {
    setStatus(status, MFnCamera::setObject(object));
}

MFnCamera::MFnCamera(const MDagPath& path, MStatus* status) {
    setStatus(status, MFnCamera::setObject(path));
}

MFnCamera::~MFnCamera() = default;

MFn::Type MFnCamera::type() const {
    return MFn::kCamera;
}

MStatus MFnCamera::setObject(MObject& object) {
    return setObject(static_cast<const MObject&>(object));
}

MStatus MFnCamera::setObject(const MObject& object) {
    const Node* n = nodeOf(object);
    if (n && n->type->transform) {
        const Node* shape = singleCameraChild(*n);
        if (shape)
            return MFnDagNode::setObject(objectOf(*shape));
    }
    return MFnDagNode::setObject(object);
}

MStatus MFnCamera::setObject(const MDagPath& path) {
    const Node* n = path.isValid() ? nodeOf(path.node()) : nullptr;
    if (n && n->type->transform) {
        const Node* shape = singleCameraChild(*n);
        if (shape) {
            MDagPath extended = path;
            if (extended.push(objectOf(*shape)))
                return MFnDagNode::setObject(extended);
        }
    }
    return MFnDagNode::setObject(path);
}

namespace {

double cameraDouble(const MFnCamera& fn, const char* name, MStatus* status) {
    MStatus st;
    MPlug p = fn.findPlug(name, false, &st);
    if (!st) {
        setStatus(status, MS::kFailure);
        return 0.0;
    }
    return p.asDouble(status);
}

}  // namespace

bool MFnCamera::isOrtho(MStatus* status) const {
    MStatus st;
    MPlug p = findPlug("orthographic", false, &st);
    if (!st) {
        setStatus(status, MS::kFailure);
        return false;
    }
    return p.asBool(status);
}

MStatus MFnCamera::setIsOrtho(bool orthographic) {
    MStatus st;
    MPlug p = findPlug("orthographic", false, &st);
    return st ? p.setBool(orthographic) : MStatus(MS::kFailure);
}

double MFnCamera::orthoWidth(MStatus* status) const {
    return cameraDouble(*this, "orthographicWidth", status);
}
double MFnCamera::focalLength(MStatus* status) const {
    return cameraDouble(*this, "focalLength", status);
}
double MFnCamera::horizontalFilmAperture(MStatus* status) const {
    return cameraDouble(*this, "horizontalFilmAperture", status);
}
double MFnCamera::verticalFilmAperture(MStatus* status) const {
    return cameraDouble(*this, "verticalFilmAperture", status);
}
double MFnCamera::nearClippingPlane(MStatus* status) const {
    return cameraDouble(*this, "nearClipPlane", status);
}
double MFnCamera::farClippingPlane(MStatus* status) const {
    return cameraDouble(*this, "farClipPlane", status);
}
double MFnCamera::lensSqueezeRatio(MStatus* status) const {
    return cameraDouble(*this, "lensSqueezeRatio", status);
}
double MFnCamera::centerOfInterest(MStatus* status) const {
    return cameraDouble(*this, "centerOfInterest", status);
}
bool MFnCamera::isRenderable(MStatus* status) const {
    MStatus st;
    MPlug p = findPlug("renderable", false, &st);
    if (!st) {
        setStatus(status, MS::kFailure);
        return false;
    }
    return p.asBool(status);
}
