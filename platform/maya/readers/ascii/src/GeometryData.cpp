// Which plugs hold geometry data the graph does not keep (mesh, NURBS, skin weights, particles).

#include "GeometryData.h"

#include <array>
#include <vector>

namespace mayaascii::detail {

namespace {

constexpr std::string_view kGeometryNodeTypes[] = {
    "mesh",
    "nurbsCurve",
    "nurbsSurface",
    "bezierCurve",
    "subdiv",
    "lattice",
    "baseLattice",
    "particle",
    "nParticle",
    "polyColorPerVertex",
    "polyNormalPerVertex",
};

// Short and long names, of the attribute or of any compound above it.
constexpr std::string_view kDataAttributes[] = {
    // mesh: vertices, tweaks, edges, faces, normals
    "vt",
    "vrts",
    "pt",
    "pnts",
    "ed",
    "edge",
    "fc",
    "face",
    "n",
    "normals",
    "fn",
    "uv",
    // UV sets and colour sets (their names, uvsn and clsn, are kept)
    "uvsp",
    "uvSetPoints",
    "uvspu",
    "uvSetPointsU",
    "uvspv",
    "uvSetPointsV",
    "uvtw",
    "uvSetTweakLocation",
    "clsp",
    "colorSetPoints",
    "clspr",
    "colorSetPointsR",
    "clspg",
    "colorSetPointsG",
    "clspb",
    "colorSetPointsB",
    "clspa",
    "colorSetPointsA",
    "rprt",
    "representation",
    "clam",
    "clamped",
    "clr",
    "colors",
    // per-vertex and per-vertex-face colours and normals
    "cpvx",
    "colorPerVertex",
    "vclr",
    "vertexColor",
    "vrgb",
    "vertexColorRGB",
    "vxal",
    "vertexAlpha",
    "vfcl",
    "vertexFaceColor",
    "frgb",
    "vertexFaceColorRGB",
    "vfal",
    "vertexFaceAlpha",
    "npvx",
    "normalPerVertex",
    "vn",
    "vertexNormal",
    "vxyz",
    "vertexNormalXYZ",
    "vfnl",
    "vertexFaceNormal",
    "fnxy",
    "vertexFaceNormalXYZ",
    // creases, holes, pinned UVs
    "cd",
    "creaseData",
    "cvd",
    "creaseVertexData",
    "hfd",
    "holeFaceData",
    "pd",
    "pinData",
    // NURBS, subdivision surfaces and lattices: shape data and control points
    "cc",
    "cached",
    "cp",
    "controlPoints",
    "xv",
    "xValue",
    "yv",
    "yValue",
    "zv",
    "zValue",
    "wt",
    "weights",
    "ecr",
    "edgeCrease",
    "vcr",
    "vertexCrease",
    "fuv",
    "faceUVIds",
    // skin weights, per vertex and influence
    "wl",
    "weightList",
    // particles
    "pos",
    "position",
    "pos0",
    "vel",
    "velocity",
    "vel0",
    "acc",
    "acceleration",
    "acc0",
    "mas",
    "mass",
    "mas0",
    "id",
    "id0",
    "bt0",
    "birthTime0",
    "ag0",
    "age0",
    "lifespanPP",
    "lifespanPP0",
};

constexpr std::string_view kBulkTypes[] = {
    "polyFaces",
    "dataPolyComponent",
    "nurbsCurve",
    "nurbsSurface",
    "nurbsTrimface",
    "dataReferenceEdits",
    "Int32Array",
    "doubleArray",
    "floatArray",
    "vectorArray",
    "pointArray",
    "mesh",
    "lattice",
    "subd",
    "sphere",
    "cone",
    "dataBezierCurve",
    "subdiv",
    "attributeAlias",
    "cellArray",
    "subdivEdgeCrease",
    "subdivFaceUVIds",
    "subdivVertexCrease",
};

// Names by their first letter: a handful of comparisons, and no hashing, per attribute.
class NameSet {
  public:
    template <size_t N>
    explicit NameSet(const std::string_view (&names)[N]) {
        for (std::string_view name : names) {
            buckets_[static_cast<unsigned char>(name[0])].push_back(name);
        }
    }
    bool contains(std::string_view name) const {
        if (name.empty()) {
            return false;
        }
        for (std::string_view candidate : buckets_[static_cast<unsigned char>(name[0])]) {
            if (candidate == name) {
                return true;
            }
        }
        return false;
    }

  private:
    std::array<std::vector<std::string_view>, 256> buckets_;
};

}  // namespace

bool isGeometryNodeType(std::string_view nodeType) {
    static const NameSet names(kGeometryNodeTypes);
    return names.contains(nodeType);
}

bool isGeometryDataPlug(std::string_view plugPath) {
    static const NameSet names(kDataAttributes);
    size_t begin = 0;
    while (begin < plugPath.size()) {
        size_t end = plugPath.find_first_of(".[", begin);
        if (end == std::string_view::npos) {
            end = plugPath.size();
        }
        if (names.contains(plugPath.substr(begin, end - begin))) {
            return true;
        }
        // On to the next attribute: past an index and the '.' after it.
        const size_t dot = plugPath.find('.', end);
        if (dot == std::string_view::npos) {
            break;
        }
        begin = dot + 1;
    }
    return false;
}

bool isBulkDataType(std::string_view type) {
    static const NameSet names(kBulkTypes);
    return names.contains(type);
}

}  // namespace mayaascii::detail
