// Edits both readers make to the scene: default nodes, missing attributes, names by path.

#include <mayareaders/SceneEdits.h>

#include <mayastub/Scene.h>
#include <maya/MStatus.h>

#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mayaascii {

using mayastub::AttrType;

namespace {

struct DefaultNode {
    const char* name;
    const char* type;
};

// Nodes every Maya scene has and files name with a leading ':' without creating them.
const DefaultNode kDefaultNodes[] = {
    {"time1", "time"},
    {"initialShadingGroup", "shadingEngine"},
    {"initialParticleSE", "shadingEngine"},
    {"lambert1", "lambert"},
    {"standardSurface1", "standardSurface"},
    {"openPBR_shader1", "openPBRSurface"},
    {"particleCloud1", "particleCloud"},
    {"defaultLightSet", "objectSet"},
    {"defaultObjectSet", "objectSet"},
    {"defaultLastHiddenSet", "objectSet"},
    {"defaultHideFaceDataSet", "objectSet"},
    {"renderPartition", "partition"},
    {"characterPartition", "partition"},
    {"lightList1", "lightList"},
    {"lightLinker1", "lightLinker"},
    {"initialMaterialInfo", "materialInfo"},
    {"defaultResolution", "resolution"},
    {"defaultRenderGlobals", "renderGlobals"},
    {"defaultRenderQuality", "renderQuality"},
    {"hardwareRenderGlobals", "hwRenderGlobals"},
    {"hardwareRenderingGlobals", "hardwareRenderingGlobals"},
    {"renderGlobalsList1", "renderGlobalsList"},
    {"defaultShaderList1", "defaultShaderList"},
    {"defaultTextureList1", "defaultTextureList"},
    {"defaultRenderUtilityList1", "defaultRenderUtilityList"},
    {"defaultRenderingList1", "defaultRenderingList"},
    {"postProcessList1", "postProcessList"},
    {"defaultColorMgtGlobals", "colorManagementGlobals"},
    {"ikSystem", "ikSystem"},
    {"sequenceManager1", "sequenceManager"},
    {"strokeGlobals", "strokeGlobals"},
    {"globalCacheControl", "globalCacheControl"},
    {"dof1", "dof"},
};

// Long names of the short names Maya writes, for attributes created on nodes of types the
// stand-in does not know.
const std::pair<const char*, const char*> kShortToLong[] = {
    {"t", "translate"},
    {"r", "rotate"},
    {"s", "scale"},
    {"v", "visibility"},
    {"ro", "rotateOrder"},
    {"rp", "rotatePivot"},
    {"sp", "scalePivot"},
    {"sh", "shear"},
    {"ra", "rotateAxis"},
    {"rpt", "rotatePivotTranslate"},
    {"spt", "scalePivotTranslate"},
    {"msg", "message"},
    {"io", "intermediateObject"},
    {"iog", "instObjGroups"},
    {"wm", "worldMatrix"},
    {"pm", "parentMatrix"},
    {"wim", "worldInverseMatrix"},
    {"ihi", "isHistoricallyInteresting"},
    {"nds", "nodeState"},
    {"fl", "focalLength"},
    {"phl", "placeHolderList"},  // reference nodes: edits name their placeholders so
    // What reference edits name most on nodes of types the stand-in does not know: history
    // nodes' inputs and outputs, display layers and the drawing overrides they drive.
    {"out", "output"},
    {"ics", "inputComponents"},
    {"mp", "manipMatrix"},
    {"ig", "inputGeometry"},
    {"og", "outputGeometry"},
    {"txf", "transform"},
    {"di", "drawInfo"},
    {"do", "drawOverride"},
    {"dsm", "dagSetMembers"},
    {"gn", "groupNodes"},
    {"uvtk", "uvTweak"},
};

// Short names whose long name depends on the node's type: "ip" is a poly modifier's input
// mesh, a polyUnite's inputs (an array) and a deformer's input compounds (left as they are).
struct TypedName {
    const char* typePrefix;
    const char* shortName;
    bool indexed;
    const char* longName;
};
const TypedName kTypedNames[] = {
    {"polyUnite", "ip", true, "inputPoly"},
    {"polyUnite", "im", true, "inputMat"},
    {"poly", "ip", false, "inputPolymesh"},
};

}  // namespace

MObject resolveSceneNode(const std::string& name, std::string& why) {
    MStatus status;
    MObject node = mayastub::findNode(name, &status);
    if (status) {
        return node;
    }
    if (status == MS::kInvalidParameter) {
        why = "'" + name + "' names more than one node";
        return MObject();
    }
    // Default nodes exist in every scene but no file creates them: make each on first use. Maya
    // writes them as ":time1"; a hand-written scene may leave the ':' out of the known ones.
    const bool rooted = name.size() > 1 && name[0] == ':';
    const std::string bare = rooted ? name.substr(1) : name;
    if (!bare.empty() && bare.find_first_of(":|") == std::string::npos) {
        const char* type = rooted ? "unknown" : nullptr;
        for (const DefaultNode& entry : kDefaultNodes) {
            if (bare == entry.name) {
                type = entry.type;
            }
        }
        MStatus created;
        node = type != nullptr ? mayastub::createNode(type, bare, MObject(), &created) : MObject();
        if (type != nullptr && created && mayastub::nodeName(node) == bare) {
            return node;
        }
        if (type != nullptr && created) {
            mayastub::deleteNode(node);
        }
    }
    why = "no node named '" + name + "'";
    return MObject();
}

Created createMissingAttributes(const MObject& node, const std::string& plugPath, AttrType leafType,
                                bool leafMulti) {
    std::vector<std::pair<std::string, bool>> parts;  // name, indexed
    size_t begin = 0;
    for (;;) {
        const size_t dot = plugPath.find('.', begin);
        const std::string part =
            plugPath.substr(begin, dot == std::string::npos ? dot : dot - begin);
        const size_t bracket = part.find('[');
        if (bracket == 0 || part.empty()) {
            return Created::kFailed;
        }
        parts.emplace_back(part.substr(0, bracket), bracket != std::string::npos);
        if (dot == std::string::npos) {
            break;
        }
        begin = dot + 1;
    }
    std::string parent;
    bool created = false;
    for (size_t i = 0; i < parts.size(); ++i) {
        const bool last = i + 1 == parts.size();
        mayastub::AttrInfo info;
        if (mayastub::attributeInfo(node, parts[i].first, info)) {
            parent = info.longName;
            continue;
        }
        mayastub::AttrDecl added;
        added.longName = parts[i].first;
        if (i == 0) {
            // A file creates thousands of attributes: a first-letter test spares most compares.
            const std::string_view written = parts[i].first;
            for (const auto& entry : kShortToLong) {
                if (written[0] == entry.first[0] && written == entry.first) {
                    added.longName = entry.second;
                    added.shortName = entry.first;
                    break;
                }
            }
            // Most created attributes match no typed name: the node's type is asked only then.
            std::string type;
            bool typeKnown = false;
            for (const TypedName& entry : kTypedNames) {
                if (!added.shortName.empty() || added.longName != entry.shortName ||
                    parts[i].second != entry.indexed) {
                    continue;
                }
                if (!typeKnown) {
                    type = mayastub::nodeType(node);
                    typeKnown = true;
                }
                if (std::string_view(type).substr(0, std::strlen(entry.typePrefix)) ==
                    entry.typePrefix) {
                    added.longName = entry.longName;
                    added.shortName = entry.shortName;
                }
            }
        }
        // What lies between the node and the value can only be a compound.
        added.type = last ? leafType : AttrType::kCompound;
        added.multi = parts[i].second || (last && leafMulti);
        added.parent = parent;
        if (!mayastub::addAttribute(node, added)) {
            return Created::kFailed;
        }
        parent = added.longName;
        created = true;
    }
    return created ? Created::kCreated : Created::kNothingMissing;
}

}  // namespace mayaascii
