#pragma once

// Geometry that the graph does not keep: the vertices, faces, normals, UVs, colours, creases and
// control points of meshes, NURBS, subdivision surfaces and lattices, the per-vertex colours and
// normals of the poly nodes that carry them, skin weights and particle arrays. Their values are
// passed over without being read.

#include <string_view>

namespace mayaascii::detail {

// Nodes whose plugs may hold geometry data (by node type).
bool isGeometryNodeType(std::string_view nodeType);

// A plug path of such a node that holds geometry data: any attribute along it is one of those
// data attributes ("vt[0:7]", "uvst[0].uvsp[3]", "vclr[2].vfcl[0].frgb"), by short or long name.
bool isGeometryDataPlug(std::string_view plugPath);

// setAttr -type names whose values nothing reads (face lists, curves, arrays, edits).
bool isBulkDataType(std::string_view type);

}  // namespace mayaascii::detail
