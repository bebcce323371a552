// The built-in node types: their attributes (Maya's long and short names and defaults) and the
// function-set types they answer to.

#include "SceneGraph.h"
#include "TypeBuilder.h"
#include "EvaluationSeam.h"

#include <mutex>

namespace mayastub {
namespace detail {

void finishAttr(AttrTable& table, uint32_t index) {
    AttrDef& def = table.defs[index];
    def.multiChain.clear();
    if (def.parent != kNoAttr)
        def.multiChain = table.defs[def.parent].multiChain;
    if (def.multi)
        def.multiChain.push_back(index);
    table.byName.emplace(def.longName, index);
    if (!def.shortName.empty())
        table.byName.emplace(def.shortName, index);
}

namespace {

void dependNode(Builder& b) {
    b.add("message", "msg", Kind::kMessage);
    b.add("caching", "cch", Kind::kBool);
    b.add("frozen", "fzn", Kind::kBool);
    b.add("isHistoricallyInteresting", "ihi", Kind::kShort, Value(int16_t(2)));
    b.add("nodeState", "nds", Kind::kShort);
    b.add("binMembership", "bnm", Kind::kMessage);
}

void dagNode(Builder& b) {
    dependNode(b);
    b.add("visibility", "v", Kind::kBool, Value(true));
    b.add("template", "tmp", Kind::kBool);
    b.add("ghosting", "gh", Kind::kBool);
    b.add("intermediateObject", "io", Kind::kBool);
    b.add("lodVisibility", "lodv", Kind::kBool, Value(true));
    b.add("hiddenInOutliner", "hio", Kind::kBool);
    b.add("useObjectColor", "uoc", Kind::kShort);
    b.add("objectColor", "oc", Kind::kShort);
    b.tuple("wireColorRGB", "wfcc", Kind::kFloat3, Kind::kFloat,
            {{"wireColorR", "wfcr"}, {"wireColorG", "wfcg"}, {"wireColorB", "wfcb"}});
    b.add("overrideEnabled", "ove", Kind::kBool);
    b.add("overrideDisplayType", "ovdt", Kind::kShort);
    b.add("overrideLevelOfDetail", "ovlod", Kind::kShort);
    b.add("overrideShading", "ovs", Kind::kBool, Value(true));
    b.add("overrideTexturing", "ovt", Kind::kBool, Value(true));
    b.add("overridePlayback", "ovp", Kind::kBool, Value(true));
    b.add("overrideVisibility", "ovv", Kind::kBool, Value(true));
    b.add("overrideColor", "ovc", Kind::kShort);
    uint32_t iog = b.multi("instObjGroups", "iog", Kind::kCompound, kNoAttr, true);
    uint32_t og = b.multi("objectGroups", "og", Kind::kCompound, iog);
    b.add("objectGrpCompList", "gcl", Kind::kStringArray, Value(), og);
    b.add("objectGroupId", "gid", Kind::kInt, Value(), og);
    b.add("objectGrpColor", "gco", Kind::kShort, Value(int16_t(-1)), og);
    uint32_t ciog = b.multi("compInstObjGroups", "ciog", Kind::kCompound, kNoAttr, true);
    uint32_t cog = b.multi("compObjectGroups", "cog", Kind::kCompound, ciog);
    b.add("compObjectGrpCompList", "cgcl", Kind::kStringArray, Value(), cog);
    b.add("compObjectGroupId", "cgid", Kind::kInt, Value(), cog);
    b.add("matrix", "m", Kind::kMatrix);
    b.add("inverseMatrix", "im", Kind::kMatrix);
    b.multi("worldMatrix", "wm", Kind::kMatrix, kNoAttr, true);
    b.multi("worldInverseMatrix", "wim", Kind::kMatrix, kNoAttr, true);
    b.multi("parentMatrix", "pm", Kind::kMatrix, kNoAttr, true);
    b.multi("parentInverseMatrix", "pim", Kind::kMatrix, kNoAttr, true);
}

void transform(Builder& b) {
    dagNode(b);
    b.double3("translate", "t", kXYZLong, kXYZShort);
    b.double3("rotate", "r", kXYZLong, kXYZShort);
    b.add("rotateOrder", "ro", Kind::kShort);
    b.double3("scale", "s", kXYZLong, kXYZShort, {1, 1, 1});
    b.tuple("shear", "sh", Kind::kDouble3, Kind::kDouble,
            {{"shearXY", "shxy"}, {"shearXZ", "shxz"}, {"shearYZ", "shyz"}});
    b.double3("rotatePivot", "rp", kXYZLong, kXYZShort);
    b.double3("rotatePivotTranslate", "rpt", kXYZLong, kXYZShort);
    b.double3("scalePivot", "sp", kXYZLong, kXYZShort);
    b.double3("scalePivotTranslate", "spt", kXYZLong, kXYZShort);
    b.double3("rotateAxis", "ra", kXYZLong, kXYZShort);
    b.add("inheritsTransform", "it", Kind::kBool, Value(true));
    b.add("displayHandle", "dh", Kind::kBool);
    b.add("displayScalePivot", "dsp", Kind::kBool);
    b.add("displayRotatePivot", "drp", Kind::kBool);
    b.add("displayLocalAxis", "dla", Kind::kBool);
    b.add("offsetParentMatrix", "opm", Kind::kMatrix);
    b.add("xformMatrix", "xm", Kind::kMatrix);
    // Angles: a .ma file gives them in its angular unit like rotate.
    const double turn = 6.283185307179586;
    b.tuple("minRotLimit", "mnrl", Kind::kDouble3, Kind::kDouble,
            {{"minRotXLimit", "mrxl"}, {"minRotYLimit", "mryl"}, {"minRotZLimit", "mrzl"}},
            Value(Double3{-turn, -turn, -turn}));
    b.tuple("maxRotLimit", "mxrl", Kind::kDouble3, Kind::kDouble,
            {{"maxRotXLimit", "xrxl"}, {"maxRotYLimit", "xryl"}, {"maxRotZLimit", "xrzl"}},
            Value(Double3{turn, turn, turn}));
}

void joint(Builder& b) {
    transform(b);
    b.double3("jointOrient", "jo", kXYZLong, kXYZShort);
    b.double3("preferredAngle", "pa", kXYZLong, kXYZShort);
    b.add("segmentScaleCompensate", "ssc", Kind::kBool, Value(true));
    b.double3("inverseScale", "is", kXYZLong, kXYZShort, {1, 1, 1});
    b.add("radius", "radi", Kind::kDouble, Value(1.0));
}

void geometryShape(Builder& b) {
    dagNode(b);
    b.add("castsShadows", "csh", Kind::kBool, Value(true));
    b.add("receiveShadows", "rcsh", Kind::kBool, Value(true));
    b.add("motionBlur", "mb", Kind::kBool, Value(true));
    b.add("primaryVisibility", "vis", Kind::kBool, Value(true));
    b.add("smoothShading", "smo", Kind::kBool, Value(true));
    b.add("visibleInReflections", "vir", Kind::kBool);
    b.add("visibleInRefractions", "vif", Kind::kBool);
    b.add("doubleSided", "ds", Kind::kBool, Value(true));
    b.add("opposite", "op", Kind::kBool);
}

void mesh(Builder& b) {
    geometryShape(b);
    b.add("inMesh", "i", Kind::kMessage);
    b.add("outMesh", "o", Kind::kMessage);
    b.multi("worldMesh", "w", Kind::kMessage, kNoAttr, true);
    uint32_t uvst = b.multi("uvSet", "uvst", Kind::kCompound);
    b.add("uvSetName", "uvsn", Kind::kString, Value(), uvst);
    b.add("currentUVSet", "cuvs", Kind::kString, Value("map1"));
    b.add("displayColors", "dcol", Kind::kBool);
    b.add("displayColorChannel", "dcc", Kind::kString, Value("Ambient+Diffuse"));
    uint32_t clst = b.multi("colorSet", "clst", Kind::kCompound);
    b.add("colorName", "clsn", Kind::kString, Value(), clst);
    b.add("currentColorSet", "ccls", Kind::kString);
}

void nurbsShape(Builder& b) {
    geometryShape(b);
    b.add("create", "cr", Kind::kMessage);
    b.add("local", "l", Kind::kMessage);
    b.multi("worldSpace", "ws", Kind::kMessage, kNoAttr, true);
}

// A curve keeps its own data where no history drives it; its outputs are that data in its own
// and in world space (the curves family computes them).
void nurbsCurveShape(Builder& b) {
    geometryShape(b);
    b.add("create", "cr", Kind::kNurbsCurve);
    b.add("local", "l", Kind::kNurbsCurve);
    b.multi("worldSpace", "ws", Kind::kNurbsCurve, kNoAttr, true);
    b.add("cached", "cc", Kind::kNurbsCurve);
}

void camera(Builder& b) {
    dagNode(b);
    b.add("orthographic", "o", Kind::kBool);
    b.add("orthographicWidth", "ow", Kind::kDouble, Value(10.0));
    b.add("focalLength", "fl", Kind::kDouble, Value(35.0));
    b.tuple("cameraAperture", "cap", Kind::kDouble2, Kind::kDouble,
            {{"horizontalFilmAperture", "hfa"}, {"verticalFilmAperture", "vfa"}},
            Value(Double2{1.41732, 0.94488}));
    b.tuple("filmOffset", "fio", Kind::kDouble2, Kind::kDouble,
            {{"horizontalFilmOffset", "hfo"}, {"verticalFilmOffset", "vfo"}});
    b.add("lensSqueezeRatio", "lsr", Kind::kDouble, Value(1.0));
    b.add("filmFit", "ff", Kind::kShort, Value(int16_t(1)));
    b.add("filmFitOffset", "ffo", Kind::kDouble);
    b.add("overscan", "ovr", Kind::kDouble, Value(1.0));
    b.add("nearClipPlane", "ncp", Kind::kDouble, Value(0.1));
    b.add("farClipPlane", "fcp", Kind::kDouble, Value(10000.0));
    b.add("centerOfInterest", "coi", Kind::kDouble, Value(5.0));
    b.add("fStop", "fs", Kind::kDouble, Value(5.6));
    b.add("focusDistance", "fd", Kind::kDouble, Value(5.0));
    b.add("cameraScale", "cs", Kind::kDouble, Value(1.0));
    b.add("shutterAngle", "sa", Kind::kDouble, Value(144.0));
    b.add("depthOfField", "dof", Kind::kBool);
    b.add("renderable", "rnd", Kind::kBool, Value(true));
    b.add("imageName", "imn", Kind::kString);
    b.add("depthName", "den", Kind::kString);
    b.add("maskName", "man", Kind::kString);
    b.add("homeCommand", "hc", Kind::kString);
    b.add("locatorScale", "lls", Kind::kDouble, Value(1.0));
    b.suffixed("tumblePivot", "tp", Kind::kDouble3, Kind::kDouble, kXYZLong, kXYZShort);
    b.rgb("backgroundColor", "col");
    b.add("displayFilmGate", "dfg", Kind::kBool);
    b.add("displayResolution", "dr", Kind::kBool);
    b.add("panZoomEnabled", "pze", Kind::kBool);
    b.add("horizontalPan", "hpn", Kind::kDouble);
    b.add("verticalPan", "vpn", Kind::kDouble);
    b.add("zoom", "zom", Kind::kDouble, Value(1.0));
}

void light(Builder& b) {
    dagNode(b);
    b.tuple("color", "cl", Kind::kFloat3, Kind::kFloat,
            {{"colorR", "cr"}, {"colorG", "cg"}, {"colorB", "cb"}}, Value(Float3{1, 1, 1}));
    b.add("intensity", "in", Kind::kFloat, Value(1.0f));
    b.add("lightData", "ltd", Kind::kMessage);
    b.add("emitDiffuse", "de", Kind::kBool, Value(true));
    b.add("emitSpecular", "sn", Kind::kBool, Value(true));
    b.add("useRayTraceShadows", "urs", Kind::kBool);
}

void objectSet(Builder& b, bool renderable) {
    dependNode(b);
    b.multi("dagSetMembers", "dsm", Kind::kMessage);
    b.multi("dnSetMembers", "dnsm", Kind::kMessage);
    b.add("memberWireframeColor", "mwc", Kind::kShort, Value(int16_t(-1)));
    b.add("annotation", "an", Kind::kString);
    b.add("isLayer", "il", Kind::kBool);
    b.add("verticesOnlySet", "vo", Kind::kBool);
    b.add("edgesOnlySet", "eo", Kind::kBool);
    b.add("facetsOnlySet", "fo", Kind::kBool);
    b.add("editPointsOnlySet", "ep", Kind::kBool);
    b.add("renderableOnlySet", "ro", Kind::kBool, Value(renderable));
    b.multi("groupNodes", "gn", Kind::kMessage);
    b.multi("usedBy", "ub", Kind::kMessage);
    b.multi("partition", "pa", Kind::kMessage);
}

void shadingEngine(Builder& b) {
    objectSet(b, true);
    b.add("surfaceShader", "ss", Kind::kMessage);
    b.add("volumeShader", "vs", Kind::kMessage);
    b.add("displacementShader", "ds", Kind::kMessage);
    b.add("imageShader", "is", Kind::kMessage);
}

void partition(Builder& b) {
    dependNode(b);
    b.multi("sets", "st", Kind::kMessage);
    b.add("annotation", "an", Kind::kString);
}

void timeNode(Builder& b) {
    dependNode(b);
    b.add("outTime", "o", Kind::kTime);
    b.add("unwarpedTime", "unw", Kind::kTime);
    b.add("enableTimewarp", "etw", Kind::kBool);
}

void groupId(Builder& b) {
    dependNode(b);
    b.add("groupId", "id", Kind::kInt);
}

void groupParts(Builder& b) {
    dependNode(b);
    b.add("inputGeometry", "ig", Kind::kMessage);
    b.add("outputGeometry", "og", Kind::kMessage);
    b.add("inputComponents", "ic", Kind::kStringArray);
    b.add("groupId", "gi", Kind::kInt);
}

void materialInfo(Builder& b) {
    dependNode(b);
    b.add("shadingGroup", "sg", Kind::kMessage);
    b.add("material", "m", Kind::kMessage);
    b.multi("texture", "t", Kind::kMessage);
}

void outColors(Builder& b) {
    b.rgb("outColor", "oc");
    b.rgb("outTransparency", "ot");
}

void lambert(Builder& b) {
    dependNode(b);
    b.rgb("color", "c", Value(Float3{0.5f, 0.5f, 0.5f}));
    b.rgb("transparency", "it");
    b.rgb("ambientColor", "ac");
    b.tuple("incandescence", "ic", Kind::kFloat3, Kind::kFloat,
            {{"incandescenceR", "ir"}, {"incandescenceG", "ig"}, {"incandescenceB", "ib"}});
    b.add("diffuse", "dc", Kind::kFloat, Value(0.8f));
    outColors(b);
}

void surfaceShader(Builder& b) {
    dependNode(b);
    outColors(b);
}

void standardSurface(Builder& b) {
    dependNode(b);
    b.add("base", "b", Kind::kFloat, Value(0.8f));
    b.rgb("baseColor", "bc", Value(Float3{0.8f, 0.8f, 0.8f}));
    outColors(b);
}

// Light linking: each entry of a compound array pairs a light (or light set) with an object (or
// shading group), connected by their message attributes.
void lightLinker(Builder& b) {
    dependNode(b);
    const struct {
        const char* names[6];
    } kinds[] = {
        {{"link", "lnk", "light", "llnk", "object", "olnk"}},
        {{"ignore", "ign", "lightIgnored", "lign", "objectIgnored", "oign"}},
        {{"shadowLink", "slnk", "shadowLight", "sllk", "shadowObject", "solk"}},
        {{"shadowIgnore", "sign", "shadowLightIgnored", "slig", "shadowObjectIgnored", "soig"}}};
    for (const auto& k : kinds) {
        const int32_t entry =
            static_cast<int32_t>(b.multi(k.names[0], k.names[1], Kind::kCompound));
        b.add(k.names[2], k.names[3], Kind::kMessage, Value(), entry);
        b.add(k.names[4], k.names[5], Kind::kMessage, Value(), entry);
    }
}

void buildObjectSet(Builder& b) {
    objectSet(b, false);
}

const std::vector<TypeDef>& typeDefs() {
    static const std::vector<TypeDef> defs = {
        {"transform", transform, true, true, {MFn::kTransform}},
        {"joint", joint, true, true, {MFn::kJoint, MFn::kTransform}},
        {"mesh", mesh, true, false, {MFn::kMesh, MFn::kShape}},
        {"nurbsCurve", nurbsCurveShape, true, false, {MFn::kShape}},
        {"nurbsSurface", nurbsShape, true, false, {MFn::kShape}},
        {"locator", geometryShape, true, false, {MFn::kShape}},
        {"camera", camera, true, false, {MFn::kCamera, MFn::kShape}},
        {"pointLight", light, true, false, {MFn::kLight, MFn::kShape}},
        {"spotLight", light, true, false, {MFn::kLight, MFn::kShape}},
        {"directionalLight", light, true, false, {MFn::kLight, MFn::kShape}},
        {"areaLight", light, true, false, {MFn::kLight, MFn::kShape}},
        {"ambientLight", light, true, false, {MFn::kLight, MFn::kShape}},
        {"volumeLight", light, true, false, {MFn::kLight, MFn::kShape}},
        {"shadingEngine", shadingEngine, false, false, {MFn::kShadingEngine, MFn::kSet}},
        {"objectSet", buildObjectSet, false, false, {MFn::kSet}},
        {"partition", partition, false, false, {}},
        {"time", timeNode, false, false, {MFn::kTime}},
        {"groupId", groupId, false, false, {MFn::kGroupId}},
        {"groupParts", groupParts, false, false, {MFn::kGroupParts}},
        {"materialInfo", materialInfo, false, false, {}},
        {"lightLinker", lightLinker, false, false, {}},
        {"lambert", lambert, false, false, {MFn::kLambert}},
        {"blinn", lambert, false, false, {MFn::kLambert}},
        {"phong", lambert, false, false, {MFn::kLambert}},
        {"phongE", lambert, false, false, {MFn::kLambert}},
        {"anisotropic", lambert, false, false, {MFn::kLambert}},
        {"surfaceShader", surfaceShader, false, false, {}},
        {"standardSurface", standardSurface, false, false, {}},
    };
    return defs;
}

struct Registry {
    std::mutex mutex;
    std::unordered_map<std::string, std::unique_ptr<TypeInfo>> types;
};

Registry& registry() {
    static Registry* r = new Registry();  // lives as long as any MObject might ask
    return *r;
}

std::unique_ptr<TypeInfo> buildKnown(const TypeDef& def) {
    auto t = std::make_unique<TypeInfo>();
    t->name = def.name;
    t->known = true;
    t->dag = def.dag;
    t->transform = def.transform;
    t->joint = t->name == "joint";
    t->cameraShape = t->name == "camera";
    t->fns = def.fns;
    Builder b(*t);
    def.build(b);
    if (t->name == "time") {
        for (AttrDef& a : t->attrs.defs)
            if (a.longName == "outTime" || a.longName == "unwarpedTime")
                a.computedTime = true;
    }
    return t;
}

// The children of an output tuple read as their component of it, unless marked themselves.
void finishComputed(TypeInfo& t) {
    t.computed.resize(t.attrs.defs.size(), Computed::kNo);
    for (size_t i = 0; i < t.computed.size(); ++i) {
        const AttrDef& def = t.attrs.defs[i];
        if (t.computed[i] == Computed::kNo && def.component >= 0 &&
            t.computed[static_cast<size_t>(def.parent)] == Computed::kItself)
            t.computed[i] = Computed::kByParent;
    }
}

}  // namespace

void dependNodeAttributes(Builder& b) {
    dependNode(b);
}

void transformAttributes(Builder& b) {
    transform(b);
}

const TypeInfo* knownTypeInfo(const std::string& name) {
    const TypeInfo& t = typeInfo(name);
    return t.known ? &t : nullptr;
}

const char* const kMatrixAttrNames[kMatrixAttrCount] = {
    "t", "r", "s", "ra", "sh", "rp", "rpt", "sp", "spt", "ro", "opm", "it", "ssc", "is", "jo"};

const TypeInfo& typeInfo(const std::string& name) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.types.find(name);
    if (it != r.types.end())
        return *it->second;
    std::unique_ptr<TypeInfo> t;
    for (const TypeDef& def : typeDefs())
        if (name == def.name)
            t = buildKnown(def);
    if (std::unique_ptr<NodeTypeRecord> record = nodeTypeRecordFor(name)) {
        if (!t) {
            t = std::make_unique<TypeInfo>();
            t->name = name;
            t->known = true;
        }
        Builder b(*t);
        record->build(b);
        t->record = std::move(record);
        finishComputed(*t);
    }
    if (!t) {
        t = std::make_unique<TypeInfo>();
        t->name = name;
    }
    for (int a = 0; a < kMatrixAttrCount; ++a)
        t->matrixAttrs[a] = t->attrs.find(kMatrixAttrNames[a]);
    const TypeInfo& result = *t;
    r.types.emplace(name, std::move(t));
    return result;
}

}  // namespace detail

namespace {

template <class Lookup>
AttrInfo infoOf(const detail::AttrDef& d, bool dynamic, Lookup lookup) {
    AttrInfo info;
    info.longName = d.longName;
    info.shortName = d.shortName;
    info.type = d.type;
    info.multi = d.multi;
    info.instanced = d.instanced;
    info.dynamic = dynamic;
    if (d.parent != detail::kNoAttr)
        info.parent = lookup(d.parent).longName;
    for (uint32_t c : d.children)
        info.children.push_back(lookup(c).longName);
    info.defaultValue = d.defaultValue;
    return info;
}

}  // namespace

namespace detail {

AttrInfo attrInfoOf(const Node& node, uint32_t index) {
    return infoOf(node.attr(index), index >= node.staticCount(),
                  [&node](uint32_t i) -> const AttrDef& { return node.attr(i); });
}

}  // namespace detail

bool isKnownNodeType(const std::string& type) {
    return detail::knownTypeInfo(type) != nullptr;
}

bool isDagNodeType(const std::string& type) {
    const detail::TypeInfo* t = detail::knownTypeInfo(type);
    return t && t->dag;
}

std::vector<AttrInfo> typeAttributes(const std::string& type) {
    std::vector<AttrInfo> out;
    const detail::TypeInfo* t = detail::knownTypeInfo(type);
    if (!t)
        return out;
    for (const detail::AttrDef& d : t->attrs.defs)
        out.push_back(infoOf(
            d, false, [t](uint32_t i) -> const detail::AttrDef& { return t->attrs.defs[i]; }));
    return out;
}

}  // namespace mayastub
