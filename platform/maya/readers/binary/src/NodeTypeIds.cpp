// Node types by the id a .mb file gives them, node type table files, and type guesses.

#include <mayabinary/MayaBinaryReader.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <sstream>

#include <mayastub/Scene.h>

#include "ByteSource.h"
#include "ChunkWalker.h"
#include "ReaderEntry.h"

namespace mayabinary {

namespace {

struct TypeId {
    uint32_t id;
    const char* name;
};

// Node types by the id a .mb file tags their groups with. Maya's own, each checked against a
// real file: a .ma twin of the same scene, or the default name Maya gives a node of the type in
// files that hold one node of nearly every type. Then plug-in types whose ids real files show
// under the types' default names (mental ray, Fur, Arnold, the game and Babylon exporters); a
// --node-types file names others, and wins over these. Sorted by id.
// clang-format off
constexpr TypeId kBuiltInTypes[] = {
    {0x0008106B, "babylonStandardMaterialNode"}, {0x00081654, "simplexNoise"},
    {0x00102E40, "mentalrayItemsList"}, {0x00102E41, "mentalrayGlobals"},
    {0x00102E42, "mentalrayOptions"}, {0x00102E43, "mentalrayFramebuffer"},
    {0x00102E44, "mentalrayCurveApprox"}, {0x00102E45, "mentalraySurfaceApprox"},
    {0x00102E46, "mentalrayShader"}, {0x00102E47, "mentalrayText"},
    {0x00102E48, "mentalraySubdivApprox"}, {0x00102E49, "mentalrayDisplaceApprox"},
    {0x00102E4B, "rectangularLightLocator"}, {0x00102E4D, "discLightLocator"},
    {0x00102E4F, "sphericalLightLocator"}, {0x00102E51, "cylindricalLightLocator"},
    {0x00102E52, "mentalrayPhenomenon"}, {0x00102E53, "mentalrayUserBuffer"},
    {0x00102E54, "mapVizShape"}, {0x00102E55, "mentalrayIblShape"},
    {0x00102E56, "mentalrayLightProfile"}, {0x00102E57, "mentalrayTessellation"},
    {0x00102E58, "mentalrayUserData"}, {0x00102E5A, "mentalrayVertexColors"},
    {0x00102E5B, "mentalrayOutputPass"}, {0x00102E5C, "mentalrayRenderPass"},
    {0x00102E5D, "mentalrayColorProfile"}, {0x00102E5E, "mentalrayCCMeshProxy"},
    {0x00102E60, "mib_texture_vector"}, {0x00102E61, "mib_texture_remap"},
    {0x00102E62, "mib_texture_rotate"}, {0x00102E63, "mib_bump_basis"},
    {0x00102E64, "mib_bump_map"}, {0x00102E65, "mib_passthrough_bump_map"},
    {0x00102E66, "mib_lookup_spherical"}, {0x00102E67, "mib_lookup_cube1"},
    {0x00102E68, "mib_lookup_cube6"}, {0x00102E69, "mib_lookup_background"},
    {0x00102E6A, "mib_lookup_cylindrical"}, {0x00102E6B, "mib_texture_lookup"},
    {0x00102E6C, "mib_texture_filter_lookup"}, {0x00102E6D, "mib_texture_checkerboard"},
    {0x00102E6E, "mib_texture_polkadot"}, {0x00102E6F, "mib_texture_polkasphere"},
    {0x00102E70, "mib_texture_turbulence"}, {0x00102E71, "mib_texture_wave"},
    {0x00102E72, "mib_reflect"}, {0x00102E73, "mib_refract"}, {0x00102E74, "mib_transparency"},
    {0x00102E75, "mib_opacity"}, {0x00102E76, "mib_twosided"}, {0x00102E77, "mib_refraction_index"},
    {0x00102E78, "mib_dielectric"}, {0x00102E79, "mib_ray_marcher"},
    {0x00102E7A, "mib_illum_lambert"}, {0x00102E7B, "mib_illum_phong"},
    {0x00102E7C, "mib_illum_ward"}, {0x00102E7D, "mib_illum_ward_deriv"},
    {0x00102E7E, "mib_illum_blinn"}, {0x00102E7F, "mib_illum_cooktorr"},
    {0x00102E80, "mib_illum_hair"}, {0x00102E81, "mib_volume"}, {0x00102E82, "mib_color_alpha"},
    {0x00102E83, "mib_color_average"}, {0x00102E84, "mib_color_intensity"},
    {0x00102E85, "mib_color_interpolate"}, {0x00102E86, "mib_color_mix"},
    {0x00102E87, "mib_color_spread"}, {0x00102E88, "mib_geo_cube"}, {0x00102E89, "mib_geo_torus"},
    {0x00102E8A, "mib_geo_sphere"}, {0x00102E8B, "mib_geo_cone"}, {0x00102E8C, "mib_geo_cylinder"},
    {0x00102E8D, "mib_geo_square"}, {0x00102E8E, "mib_geo_instance"},
    {0x00102E8F, "mib_geo_instance_mlist"}, {0x00102E90, "mib_geo_add_uv_texsurf"},
    {0x00102E91, "mib_photon_basic"}, {0x00102E92, "mib_light_infinite"},
    {0x00102E93, "mib_light_point"}, {0x00102E94, "mib_light_spot"},
    {0x00102E95, "mib_shadow_transparency"}, {0x00102E96, "mib_lightmap_write"},
    {0x00102E97, "mib_lightmap_sample"}, {0x00102E98, "contour_store_function"},
    {0x00102E99, "contour_store_function_simple"}, {0x00102E9A, "contour_contrast_function_levels"},
    {0x00102E9B, "contour_contrast_function_simple"}, {0x00102E9C, "contour_shader_simple"},
    {0x00102E9D, "contour_shader_silhouette"}, {0x00102E9E, "contour_shader_maxcolor"},
    {0x00102E9F, "contour_shader_curvature"}, {0x00102EA0, "contour_shader_factorcolor"},
    {0x00102EA1, "contour_shader_depthfade"}, {0x00102EA2, "contour_shader_framefade"},
    {0x00102EA3, "contour_shader_layerthinner"}, {0x00102EA4, "contour_shader_widthfromcolor"},
    {0x00102EA5, "contour_shader_widthfromlightdir"}, {0x00102EA6, "contour_shader_widthfromlight"},
    {0x00102EA7, "contour_shader_combi"}, {0x00102EA8, "contour_only"},
    {0x00102EA9, "contour_composite"}, {0x00102EAA, "contour_ps"},
    {0x00102EAB, "physical_lens_dof"}, {0x00102EAC, "physical_light"}, {0x00102EAD, "dgs_material"},
    {0x00102EAE, "dgs_material_photon"}, {0x00102EAF, "dielectric_material"},
    {0x00102EB0, "dielectric_material_photon"}, {0x00102EB1, "oversampling_lens"},
    {0x00102EB2, "path_material"}, {0x00102EB3, "parti_volume"},
    {0x00102EB4, "parti_volume_photon"}, {0x00102EB5, "transmat"}, {0x00102EB6, "transmat_photon"},
    {0x00102EB7, "mib_light_photometric"}, {0x00102EB8, "mib_lens_stencil"},
    {0x00102EB9, "mib_lens_clamp"}, {0x00102EBA, "mib_continue"}, {0x00102EBB, "mib_amb_occlusion"},
    {0x00102EBC, "mib_cie_d"}, {0x00102EBD, "mib_blackbody"}, {0x00102EBE, "mib_bent_normal_env"},
    {0x00102EBF, "mib_fg_occlusion"}, {0x00102EC1, "mib_fast_occlusion"},
    {0x00102EC2, "mip_binaryproxy"}, {0x0010A840, "misss_physical"},
    {0x0010A841, "misss_physical_phen"}, {0x0010A842, "misss_fast_shader"},
    {0x0010A843, "misss_skin_specular"}, {0x0010A844, "misss_lightmap_write"},
    {0x0010A845, "misss_lambert_gamma"}, {0x0010A846, "misss_call_shader"},
    {0x0010A848, "misss_set_normal"}, {0x0010A849, "misss_fast_lmap_maya"},
    {0x0010A84A, "misss_fast_simple_maya"}, {0x0010A84B, "misss_fast_skin_maya"},
    {0x0010A84C, "mib_bump_map2"}, {0x0010A84D, "mib_texture_lookup2"},
    {0x0010A84E, "mib_glossy_reflection"}, {0x0010A84F, "mib_glossy_refraction"},
    {0x0010A850, "mi_metallic_paint"}, {0x0010A851, "mi_bump_flakes"},
    {0x0010A852, "mi_car_paint_phen"}, {0x0010A853, "surfaceSampler"},
    {0x0010A854, "mia_physicalsun"}, {0x0010A855, "mia_physicalsky"}, {0x0010A856, "mia_material"},
    {0x0010A857, "mia_roundcorners"}, {0x0010A858, "mia_exposure_simple"},
    {0x0010A859, "mia_portal_light"}, {0x0010A85A, "mia_light_surface"},
    {0x0010A85B, "mia_exposure_photographic"}, {0x0010A85C, "mia_lens_bokeh"},
    {0x0010A85D, "mia_envblur"}, {0x0010A85E, "mia_material_x"}, {0x0010A85F, "mip_rayswitch"},
    {0x0010A860, "mip_rayswitch_advanced"}, {0x0010A861, "mip_rayswitch_environment"},
    {0x0010A862, "mip_card_opacity"}, {0x0010A863, "mip_motionblur"},
    {0x0010A864, "mip_motion_vector"}, {0x0010A865, "mip_matteshadow"},
    {0x0010A866, "mip_cameramap"}, {0x0010A867, "mip_mirrorball"}, {0x0010A868, "mip_grayball"},
    {0x0010A869, "mip_gamma_gain"}, {0x0010A86A, "mip_matteshadow_mtl"},
    {0x0010A86B, "mip_render_subset"},
    {0x00115C86, "aiAreaLight"}, {0x00115D1E, "aiPhysicalSky"},
    {0x00115D51, "aiStandardSurface"}, {0x00123C29, "polyPlatonic"},
    {detail::tagOf("ABIO"), "animBlendInOut"}, {detail::tagOf("ABL2"), "blendTwoAttr"},
    {detail::tagOf("ABLW"), "blendWeighted"}, {detail::tagOf("ABND"), "animBlend"},
    {detail::tagOf("ADMN"), "arcLengthDimension"}, {detail::tagOf("AGDN"), "angleDimension"},
    {detail::tagOf("AMBL"), "ambientLight"}, {detail::tagOf("ANLR"), "animLayer"},
    {detail::tagOf("ANNS"), "annotationShape"}, {detail::tagOf("APBL"), "pairBlend"},
    {detail::tagOf("ARLT"), "areaLight"}, {detail::tagOf("ATHT"), "attrHierarchyTest"},
    {detail::tagOf("AUDI"), "audio"}, {detail::tagOf("BDDT"), "oldBlindDataBase"},
    {detail::tagOf("BLDT"), "blindDataTemplate"}, {detail::tagOf("BLDV"), "blendDevice"},
    {detail::tagOf("BRSH"), "brush"}, {detail::tagOf("CCHF"), "cacheFile"},
    {detail::tagOf("CHAR"), "character"}, {detail::tagOf("CHCE"), "choice"},
    {detail::tagOf("CHOO"), "chooser"}, {detail::tagOf("CLIP"), "clipLibrary"},
    {detail::tagOf("CLPN"), "animClip"}, {detail::tagOf("CMAP"), "characterMap"},
    {detail::tagOf("CNRA"), "curveNormalizerAngle"},
    {detail::tagOf("CNRL"), "curveNormalizerLinear"}, {detail::tagOf("CONT"), "container"},
    {detail::tagOf("CPCS"), "copyColorSet"}, {detail::tagOf("CPOM"), "closestPointOnMesh"},
    {detail::tagOf("CPUS"), "copyUVSet"}, {detail::tagOf("CRCS"), "createColorSet"},
    {detail::tagOf("CRUS"), "createUVSet"}, {detail::tagOf("CSCH"), "clipScheduler"},
    {detail::tagOf("CTRK"), "cacheBlend"}, {detail::tagOf("DADL"), "addDoubleLinear"},
    {detail::tagOf("DAMC"), "aimConstraint"}, {detail::tagOf("DAMP"), "arrayMapper"},
    {detail::tagOf("DAMX"), "addMatrix"}, {detail::tagOf("DCAM"), "camera"},
    {detail::tagOf("DCAV"), "cameraView"}, {detail::tagOf("DCON"), "dynamicConstraint"},
    {detail::tagOf("DDBT"), "distanceBetween"}, {detail::tagOf("DDMN"), "distanceDimShape"},
    {detail::tagOf("DDSC"), "directedDisc"}, {detail::tagOf("DECT"), "deleteComponent"},
    {detail::tagOf("DEFL"), "defaultLightList"}, {detail::tagOf("DEXP"), "expression"},
    {detail::tagOf("DFCN"), "facade"}, {detail::tagOf("DFIK"), "hikEffector"},
    {detail::tagOf("DGFI"), "geometryFilter"}, {detail::tagOf("DGMC"), "oldGeometryConstraint"},
    {detail::tagOf("DHPV"), "hyperView"}, {detail::tagOf("DIPL"), "imagePlane"},
    {detail::tagOf("DIRL"), "directionalLight"}, {detail::tagOf("DLAT"), "lookAt"},
    {detail::tagOf("DLCS"), "deleteColorSet"}, {detail::tagOf("DLMS"), "deleteUVSet"},
    {detail::tagOf("DMDL"), "multDoubleLinear"}, {detail::tagOf("DMSH"), "mesh"},
    {detail::tagOf("DMTI"), "materialInfo"}, {detail::tagOf("DMTM"), "multMatrix"},
    {detail::tagOf("DNC2"), "normalConstraint"}, {detail::tagOf("DOFD"), "dof"},
    {detail::tagOf("DORC"), "orientConstraint"}, {detail::tagOf("DPAR"), "parentConstraint"},
    {detail::tagOf("DPHM"), "holdMatrix"}, {detail::tagOf("DPLM"), "displayLayerManager"},
    {detail::tagOf("DPMM"), "pointMatrixMult"}, {detail::tagOf("DPSM"), "passMatrix"},
    {detail::tagOf("DPTC"), "pointConstraint"}, {detail::tagOf("DPVC"), "poleVectorConstraint"},
    {detail::tagOf("DRUL"), "defaultRenderUtilityList"}, {detail::tagOf("DSCC"), "scaleConstraint"},
    {detail::tagOf("DSKC"), "diskCache"}, {detail::tagOf("DSPL"), "displayLayer"},
    {detail::tagOf("DTC2"), "tangentConstraint"}, {detail::tagOf("DTMU"), "timeToUnitConversion"},
    {detail::tagOf("DUNT"), "unitConversion"}, {detail::tagOf("DUTM"), "unitToTimeConversion"},
    {detail::tagOf("DWAM"), "wtAddMatrix"}, {detail::tagOf("DWGF"), "weightGeometryFilter"},
    {detail::tagOf("ENVF"), "environmentFog"}, {detail::tagOf("FBAS"), "baseLattice"},
    {detail::tagOf("FBEL"), "jointLattice"}, {detail::tagOf("FBFM"), "fourByFourMatrix"},
    {detail::tagOf("FBLS"), "blendShape"}, {detail::tagOf("FBUL"), "boneLattice"},
    {detail::tagOf("FCCH"), "frameCache"}, {detail::tagOf("FCLH"), "clusterHandle"},
    {detail::tagOf("FCLS"), "cluster"}, {detail::tagOf("FDBD"), "deformBend"},
    {detail::tagOf("FDFL"), "deformFlare"}, {detail::tagOf("FDSN"), "deformSine"},
    {detail::tagOf("FDSQ"), "deformSquash"}, {detail::tagOf("FDTW"), "deformTwist"},
    {detail::tagOf("FDWV"), "deformWave"}, {detail::tagOf("FEMI"), "fluidEmitter"},
    {detail::tagOf("FFDB"), "jointFfd"}, {detail::tagOf("FFFD"), "ffd"},
    {detail::tagOf("FGUI"), "guide"}, {detail::tagOf("FIBX"), "implicitBox"},
    {detail::tagOf("FICO"), "implicitCone"}, {detail::tagOf("FISP"), "implicitSphere"},
    {detail::tagOf("FJCF"), "clusterFlexorShape"}, {detail::tagOf("FJCL"), "jointCluster"},
    {detail::tagOf("FLAT"), "lattice"}, {detail::tagOf("FLOW"), "flow"},
    {detail::tagOf("FLTC"), "filterClosestSample"}, {detail::tagOf("FLTE"), "filterEuler"},
    {detail::tagOf("FLTR"), "filterResample"}, {detail::tagOf("FLTS"), "filterSimplify"},
    {detail::tagOf("FLTT"), "fluidTexture2D"}, {detail::tagOf("FLTX"), "fluidTexture3D"},
    {detail::tagOf("FLUI"), "fluidShape"}, {detail::tagOf("FLXH"), "flexorShape"},
    {detail::tagOf("FMPT"), "tweak"}, {detail::tagOf("FNLD"), "nonLinear"},
    {detail::tagOf("FPOS"), "dagPose"}, {detail::tagOf("FPRN"), "fosterParent"},
    {detail::tagOf("FSCL"), "skinCluster"}, {detail::tagOf("FSCP"), "sculpt"},
    {detail::tagOf("FSMP"), "sampler"}, {detail::tagOf("FSSH"), "softModHandle"},
    {detail::tagOf("FSSL"), "softMod"}, {detail::tagOf("FWIR"), "wire"},
    {detail::tagOf("FWRP"), "wrap"}, {detail::tagOf("GBIN"), "geomBind"},
    {detail::tagOf("GCCL"), "globalCacheControl"}, {detail::tagOf("GPID"), "groupId"},
    {detail::tagOf("GRPP"), "groupParts"}, {detail::tagOf("HCRV"), "follicle"},
    {detail::tagOf("HELI"), "polyHelix"}, {detail::tagOf("HFCM"), "hikFloorContactMarker"},
    {detail::tagOf("HGND"), "hikGroundPlane"}, {detail::tagOf("HISS"), "historySwitch"},
    {detail::tagOf("HPIN"), "hairConstraint"}, {detail::tagOf("HSYS"), "hairSystem"},
    {detail::tagOf("HWRG"), "hardwareRenderGlobals"}, {detail::tagOf("HWRM"), "hwReflectionMap"},
    {detail::tagOf("HYPL"), "hyperLayout"}, {detail::tagOf("HYPR"), "hyperGraphInfo"},
    {detail::tagOf("JGDF"), "jiggle"}, {detail::tagOf("JOIN"), "joint"},
    {detail::tagOf("KEFF"), "ikEffector"}, {detail::tagOf("KHDL"), "ikHandle"},
    {detail::tagOf("KHIH"), "hikHandle"}, {detail::tagOf("KRPS"), "ikRPsolver"},
    {detail::tagOf("KSCS"), "ikSCsolver"}, {detail::tagOf("KSPS"), "ikSplineSolver"},
    {detail::tagOf("KSYS"), "ikSystem"}, {detail::tagOf("LLST"), "lightList"},
    {detail::tagOf("LMOD"), "lineModifier"}, {detail::tagOf("LOCT"), "locator"},
    {detail::tagOf("LODG"), "lodGroup"}, {detail::tagOf("LODT"), "lodThresholds"},
    {detail::tagOf("LYRS"), "layeredShader"}, {detail::tagOf("LYRT"), "layeredTexture"},
    {detail::tagOf("MBDT"), "polyBlindData"}, {detail::tagOf("MISC"), "polyPrimitiveMisc"},
    {detail::tagOf("MPTH"), "motionPath"}, {detail::tagOf("MULL"), "multilisterLight"},
    {detail::tagOf("MUTE"), "mute"}, {detail::tagOf("N2CA"), "makeTwoPointCircularArc"},
    {detail::tagOf("N3CA"), "makeThreePointCircularArc"}, {detail::tagOf("NABT"), "angleBetween"},
    {detail::tagOf("NACR"), "avgCurves"}, {detail::tagOf("NALC"), "alignCurve"},
    {detail::tagOf("NALS"), "alignSurface"}, {detail::tagOf("NANP"), "avgNurbsSurfacePoints"},
    {detail::tagOf("NASP"), "avgSurfacePoints"}, {detail::tagOf("NATC"), "attachCurve"},
    {detail::tagOf("NATS"), "attachSurface"}, {detail::tagOf("NBLS"), "ffBlendSrfObsolete"},
    {detail::tagOf("NBLT"), "ffBlendSrf"}, {detail::tagOf("NBND"), "boundary"},
    {detail::tagOf("NBOL"), "boolean"}, {detail::tagOf("NBSV"), "bevelPlus"},
    {detail::tagOf("NBVL"), "bevel"}, {detail::tagOf("NCCI"), "curveIntersect"},
    {detail::tagOf("NCCU"), "closeCurve"}, {detail::tagOf("NCIN"), "curveInfo"},
    {detail::tagOf("NCLO"), "nCloth"}, {detail::tagOf("NCMC"), "curveFromMeshCoM"},
    {detail::tagOf("NCME"), "curveFromMeshEdge"}, {detail::tagOf("NCMP"), "nComponent"},
    {detail::tagOf("NCNE"), "makeNurbCone"}, {detail::tagOf("NCPS"), "closestPointOnSurface"},
    {detail::tagOf("NCRC"), "makeNurbCircle"}, {detail::tagOf("NCRV"), "nurbsCurve"},
    {detail::tagOf("NCSB"), "curveFromSurfaceBnd"}, {detail::tagOf("NCSC"), "curveFromSurfaceCoS"},
    {detail::tagOf("NCSI"), "curveFromSurfaceIso"}, {detail::tagOf("NCSU"), "closeSurface"},
    {detail::tagOf("NCUB"), "makeNurbCube"}, {detail::tagOf("NCYL"), "makeNurbCylinder"},
    {detail::tagOf("NDBS"), "dpBirailSrf"}, {detail::tagOf("NDTC"), "detachCurve"},
    {detail::tagOf("NDTS"), "detachSurface"}, {detail::tagOf("NESH"), "explodeNurbsShell"},
    {detail::tagOf("NEXC"), "extendCurve"}, {detail::tagOf("NEXR"), "extrude"},
    {detail::tagOf("NEXS"), "extendSurface"}, {detail::tagOf("NFCR"), "filletCurve"},
    {detail::tagOf("NFFS"), "ffFilletSrf"}, {detail::tagOf("NFTC"), "fitBspline"},
    {detail::tagOf("NGEI"), "nodeGraphEditorInfo"}, {detail::tagOf("NGST"), "globalStitch"},
    {detail::tagOf("NHDP"), "hardenPoint"}, {detail::tagOf("NIKC"), "insertKnotCurve"},
    {detail::tagOf("NIKS"), "insertKnotSurface"}, {detail::tagOf("NISF"), "intersectSurface"},
    {detail::tagOf("NLSM"), "leastSquaresModifier"}, {detail::tagOf("NMBS"), "mpBirailSrf"},
    {detail::tagOf("NMIC"), "makeIllustratorCurves"}, {detail::tagOf("NOCS"), "offsetCos"},
    {detail::tagOf("NOCU"), "offsetCurve"}, {detail::tagOf("NOSU"), "offsetSurface"},
    {detail::tagOf("NPAR"), "nParticle"}, {detail::tagOf("NPCI"), "pointOnCurveInfo"},
    {detail::tagOf("NPCR"), "projectCurve"}, {detail::tagOf("NPLN"), "makeNurbPlane"},
    {detail::tagOf("NPLT"), "planarTrimSurface"}, {detail::tagOf("NPSI"), "pointOnSurfaceInfo"},
    {detail::tagOf("NPTN"), "projectTangent"}, {detail::tagOf("NRBC"), "rebuildCurve"},
    {detail::tagOf("NRBF"), "rbfSrf"}, {detail::tagOf("NRBS"), "rebuildSurface"},
    {detail::tagOf("NRCR"), "roundConstantRadius"}, {detail::tagOf("NRGD"), "nRigid"},
    {detail::tagOf("NRVC"), "reverseCurve"}, {detail::tagOf("NRVL"), "revolve"},
    {detail::tagOf("NRVS"), "reverseSurface"}, {detail::tagOf("NSBC"), "subCurve"},
    {detail::tagOf("NSBS"), "spBirailSrf"}, {detail::tagOf("NSIN"), "surfaceInfo"},
    {detail::tagOf("NSKN"), "loft"}, {detail::tagOf("NSMC"), "smoothCurve"},
    {detail::tagOf("NSPH"), "makeNurbSphere"}, {detail::tagOf("NSQR"), "makeNurbsSquare"},
    {detail::tagOf("NSQS"), "squareSrf"}, {detail::tagOf("NSRF"), "nurbsSurface"},
    {detail::tagOf("NSSH"), "stitchAsNurbsShell"}, {detail::tagOf("NSSR"), "subSurface"},
    {detail::tagOf("NSTC"), "styleCurve"}, {detail::tagOf("NSTN"), "smoothTangentSrf"},
    {detail::tagOf("NSTS"), "stitchSrf"}, {detail::tagOf("NSYS"), "nucleus"},
    {detail::tagOf("NTES"), "nurbsTessellate"}, {detail::tagOf("NTOR"), "makeNurbTorus"},
    {detail::tagOf("NTRM"), "trim"}, {detail::tagOf("NTWB"), "trimWithBoundaries"},
    {detail::tagOf("NTWK"), "network"}, {detail::tagOf("NTXC"), "makeTextCurves"},
    {detail::tagOf("NUTR"), "untrim"}, {detail::tagOf("OBST"), "objectSet"},
    {detail::tagOf("OCPP"), "heightField"}, {detail::tagOf("OPFX"), "opticalFX"},
    {detail::tagOf("ORTM"), "orientationMarker"}, {detail::tagOf("PAMA"), "particleAgeMapper"},
    {detail::tagOf("PAPP"), "polyAppend"}, {detail::tagOf("PAPV"), "polyAppendVertex"},
    {detail::tagOf("PAUP"), "polyAutoProj"}, {detail::tagOf("PAVV"), "polyAverageVertex"},
    {detail::tagOf("PBCS"), "blendColorSets"}, {detail::tagOf("PBOP"), "polyBoolOp"},
    {detail::tagOf("PBRE"), "polyBridgeEdge"}, {detail::tagOf("PBV3"), "polyBevel3"},
    {detail::tagOf("PBVL"), "polyBevel"}, {detail::tagOf("PCCS"), "polyConnectComponents"},
    {detail::tagOf("PCDL"), "polyColorDel"}, {detail::tagOf("PCHI"), "polyChipOff"},
    {detail::tagOf("PCLD"), "particleCloud"}, {detail::tagOf("PCLO"), "polyCloseBorder"},
    {detail::tagOf("PCMA"), "particleColorMapper"}, {detail::tagOf("PCMO"), "polyColorMod"},
    {detail::tagOf("PCOE"), "polyCollapseEdge"}, {detail::tagOf("PCOF"), "polyCollapseF"},
    {detail::tagOf("PCON"), "polyCone"}, {detail::tagOf("PCPV"), "polyColorPerVertex"},
    {detail::tagOf("PCRE"), "polyCreateFace"}, {detail::tagOf("PCRS"), "polyCrease"},
    {detail::tagOf("PCSE"), "polyCreaseEdge"}, {detail::tagOf("PCTA"), "animCurveTA"},
    {detail::tagOf("PCTL"), "animCurveTL"}, {detail::tagOf("PCTT"), "animCurveTT"},
    {detail::tagOf("PCTU"), "animCurveTU"}, {detail::tagOf("PCUA"), "animCurveUA"},
    {detail::tagOf("PCUB"), "polyCube"}, {detail::tagOf("PCUL"), "animCurveUL"},
    {detail::tagOf("PCUT"), "animCurveUT"}, {detail::tagOf("PCUU"), "animCurveUU"},
    {detail::tagOf("PCUV"), "polyCopyUV"}, {detail::tagOf("PCYL"), "polyCylinder"},
    {detail::tagOf("PCYP"), "polyCylProj"}, {detail::tagOf("PDEE"), "polyDelEdge"},
    {detail::tagOf("PDEF"), "polyDelFacet"}, {detail::tagOf("PDEV"), "polyDelVertex"},
    {detail::tagOf("PDUE"), "polyDuplicateEdge"}, {detail::tagOf("PEXE"), "polyExtrudeEdge"},
    {detail::tagOf("PEXF"), "polyExtrudeFace"}, {detail::tagOf("PEXV"), "polyExtrudeVertex"},
    {detail::tagOf("PFHA"), "pfxHair"}, {detail::tagOf("PFLE"), "polyFlipEdge"},
    {detail::tagOf("PFTO"), "pfxToon"}, {detail::tagOf("PFUV"), "polyFlipUV"},
    {detail::tagOf("PIMA"), "particleIncandMapper"}, {detail::tagOf("PLUV"), "polyLayoutUV"},
    {detail::tagOf("PMAC"), "polyMapCut"}, {detail::tagOf("PMAD"), "polyMapDel"},
    {detail::tagOf("PMAS"), "polyMapSew"}, {detail::tagOf("PMEE"), "polyMergeEdge"},
    {detail::tagOf("PMEF"), "polyMergeFace"}, {detail::tagOf("PMES"), "polyPlane"},
    {detail::tagOf("PMFU"), "polyMoveFacetUV"}, {detail::tagOf("PMGR"), "makeGroup"},
    {detail::tagOf("PMGU"), "polyMergeUV"}, {detail::tagOf("PMIR"), "polyMirror"},
    {detail::tagOf("PMOE"), "polyMoveEdge"}, {detail::tagOf("PMOF"), "polyMoveFace"},
    {detail::tagOf("PMOV"), "polyMoveVertex"}, {detail::tagOf("PMUV"), "polyMoveUV"},
    {detail::tagOf("PMVE"), "polyMergeVert"}, {detail::tagOf("PNOR"), "polyNormal"},
    {detail::tagOf("PNPV"), "polyNormalPerVertex"}, {detail::tagOf("PNUV"), "polyNormalizeUV"},
    {detail::tagOf("POIT"), "pointLight"}, {detail::tagOf("POSM"), "positionMarker"},
    {detail::tagOf("POUV"), "polyOptUvs"}, {detail::tagOf("PPCT"), "polyCut"},
    {detail::tagOf("PPIP"), "polyPipe"}, {detail::tagOf("PPLP"), "polyPlanarProj"},
    {detail::tagOf("PPPK"), "polyPoke"}, {detail::tagOf("PPRI"), "polyPrism"},
    {detail::tagOf("PPRO"), "polyProj"}, {detail::tagOf("PPST"), "postProcessList"},
    {detail::tagOf("PPYR"), "polyPyramid"}, {detail::tagOf("PQUA"), "polyQuad"},
    {detail::tagOf("PRED"), "polyReduce"}, {detail::tagOf("PRTN"), "partition"},
    {detail::tagOf("PSDM"), "poseInterpolatorManager"}, {detail::tagOf("PSDS"), "polyToSubdiv"},
    {detail::tagOf("PSDT"), "psdFileTex"}, {detail::tagOf("PSED"), "polySplitEdge"},
    {detail::tagOf("PSEM"), "polyMapSewMove"}, {detail::tagOf("PSEP"), "polySeparate"},
    {detail::tagOf("PSIN"), "particleSamplerInfo"}, {detail::tagOf("PSMF"), "polySmoothFace"},
    {detail::tagOf("PSMP"), "polySmoothProxy"}, {detail::tagOf("PSMT"), "polySmooth"},
    {detail::tagOf("PSOE"), "polySoftEdge"}, {detail::tagOf("PSPH"), "polySphere"},
    {detail::tagOf("PSPL"), "polySplit"}, {detail::tagOf("PSPP"), "polySphProj"},
    {detail::tagOf("PSPR"), "polySplitRing"}, {detail::tagOf("PSTB"), "polyStraightenUVBorder"},
    {detail::tagOf("PSUE"), "polySubdEdge"}, {detail::tagOf("PSUF"), "polySubdFace"},
    {detail::tagOf("PSVE"), "polySplitVert"}, {detail::tagOf("PSWE"), "polySewEdge"},
    {detail::tagOf("PTFR"), "polyTransfer"}, {detail::tagOf("PTMA"), "particleTranspMapper"},
    {detail::tagOf("PTOR"), "polyTorus"}, {detail::tagOf("PTRI"), "polyTriangulate"},
    {detail::tagOf("PTUV"), "polyTweakUV"}, {detail::tagOf("PTWK"), "polyTweak"},
    {detail::tagOf("PUNI"), "polyUnite"}, {detail::tagOf("PWFC"), "polyWedgeFace"},
    {detail::tagOf("PXMG"), "proxyManager"}, {detail::tagOf("RANI"), "anisotropic"},
    {detail::tagOf("RBL2"), "blendColors"}, {detail::tagOf("RBLN"), "blinn"},
    {detail::tagOf("RBU3"), "bump3d"}, {detail::tagOf("RBUM"), "bump2d"},
    {detail::tagOf("RCL3"), "clamp"}, {detail::tagOf("RCND"), "condition"},
    {detail::tagOf("RCON"), "contrast"}, {detail::tagOf("RDGL"), "renderGlobalsList"},
    {detail::tagOf("RDMN"), "paramDimension"}, {detail::tagOf("RDSH"), "displacementShader"},
    {detail::tagOf("RDSL"), "defaultShaderList"}, {detail::tagOf("RDTL"), "defaultTextureList"},
    {detail::tagOf("REBL"), "envBall"}, {detail::tagOf("RECB"), "envCube"},
    {detail::tagOf("RECD"), "record"}, {detail::tagOf("RECH"), "envChrome"},
    {detail::tagOf("REFC"), "envFacade"}, {detail::tagOf("REFG"), "envFog"},
    {detail::tagOf("REFN"), "reference"}, {detail::tagOf("REFV"), "AISEnvFacade"},
    {detail::tagOf("RESK"), "envSky"}, {detail::tagOf("RESP"), "envSphere"},
    {detail::tagOf("RFBM"), "brownian"}, {detail::tagOf("RFOG"), "lightFog"},
    {detail::tagOf("RGAM"), "gammaCorrect"}, {detail::tagOf("RGLB"), "renderGlobals"},
    {detail::tagOf("RH2R"), "hsvToRgb"}, {detail::tagOf("RHTB"), "hairTubeShader"},
    {detail::tagOf("RLAM"), "lambert"}, {detail::tagOf("RLIN"), "lightInfo"},
    {detail::tagOf("RLLK"), "lightLinker"}, {detail::tagOf("RLTN"), "resolution"},
    {detail::tagOf("RLUM"), "luminance"}, {detail::tagOf("RMCL"), "remapColor"},
    {detail::tagOf("RMDI"), "multiplyDivide"}, {detail::tagOf("RMFC"), "materialFacade"},
    {detail::tagOf("RMHS"), "remapHsv"}, {detail::tagOf("RMTX"), "mentalrayTexture"},
    {detail::tagOf("RMVL"), "remapValue"}, {detail::tagOf("RNBX"), "renderBox"},
    {detail::tagOf("RNCO"), "renderCone"}, {detail::tagOf("RNDL"), "renderLayer"},
    {detail::tagOf("RNLM"), "renderLayerManager"}, {detail::tagOf("RNSP"), "renderSphere"},
    {detail::tagOf("ROPS"), "oceanShader"}, {detail::tagOf("RPHE"), "phongE"},
    {detail::tagOf("RPHO"), "phong"}, {detail::tagOf("RPL2"), "place2dTexture"},
    {detail::tagOf("RPLD"), "place3dTexture"}, {detail::tagOf("RPMA"), "plusMinusAverage"},
    {detail::tagOf("RPRJ"), "projection"}, {detail::tagOf("RQUA"), "renderQuality"},
    {detail::tagOf("RR2H"), "rgbToHsv"}, {detail::tagOf("RRCT"), "renderRect"},
    {detail::tagOf("RRNG"), "setRange"}, {detail::tagOf("RRPS"), "rampShader"},
    {detail::tagOf("RRVS"), "reverse"}, {detail::tagOf("RS40"), "crater"},
    {detail::tagOf("RS60"), "stucco"}, {detail::tagOf("RSIN"), "samplerInfo"},
    {detail::tagOf("RSLU"), "surfaceLuminance"}, {detail::tagOf("RSSH"), "surfaceShader"},
    {detail::tagOf("RT2F"), "fractal"}, {detail::tagOf("RTBU"), "bulge"},
    {detail::tagOf("RTCD"), "cloud"}, {detail::tagOf("RTCH"), "checker"},
    {detail::tagOf("RTCL"), "cloth"}, {detail::tagOf("RTF3"), "solidFractal"},
    {detail::tagOf("RTFT"), "file"}, {detail::tagOf("RTGD"), "grid"},
    {detail::tagOf("RTGR"), "granite"}, {detail::tagOf("RTLE"), "leather"},
    {detail::tagOf("RTMR"), "marble"}, {detail::tagOf("RTMT"), "mountain"},
    {detail::tagOf("RTMV"), "movie"}, {detail::tagOf("RTN3"), "noise"},
    {detail::tagOf("RTOC"), "ocean"}, {detail::tagOf("RTRA"), "ramp"},
    {detail::tagOf("RTRK"), "rock"}, {detail::tagOf("RTSN"), "snow"},
    {detail::tagOf("RTST"), "stencil"}, {detail::tagOf("RTV3"), "volumeNoise"},
    {detail::tagOf("RTWA"), "water"}, {detail::tagOf("RTWD"), "wood"},
    {detail::tagOf("RVEC"), "vectorProduct"}, {detail::tagOf("RVFG"), "volumeFog"},
    {detail::tagOf("RVSH"), "volumeShader"}, {detail::tagOf("SATY"), "subdAddTopology"},
    {detail::tagOf("SAUP"), "subdAutoProj"}, {detail::tagOf("SBDT"), "subdBlindData"},
    {detail::tagOf("SCLP"), "subdivCollapse"}, {detail::tagOf("SCLR"), "studioClearCoat"},
    {detail::tagOf("SCRP"), "script"}, {detail::tagOf("SCSE"), "curveFromSubdivEdge"},
    {detail::tagOf("SCSF"), "curveFromSubdivFace"}, {detail::tagOf("SCTY"), "subdCleanTopology"},
    {detail::tagOf("SDML"), "shapeEditorManager"}, {detail::tagOf("SDMP"), "shadingMap"},
    {detail::tagOf("SDSN"), "subdivToNurbs"}, {detail::tagOf("SDSP"), "subdivToPoly"},
    {detail::tagOf("SDSS"), "subdiv"}, {detail::tagOf("SHAD"), "shadingEngine"},
    {detail::tagOf("SHGL"), "shaderGlow"}, {detail::tagOf("SHOT"), "shot"},
    {detail::tagOf("SHRB"), "subdHierBlind"}, {detail::tagOf("SKPN"), "sketchPlane"},
    {detail::tagOf("SLUV"), "subdLayoutUV"}, {detail::tagOf("SMAC"), "subdMapCut"},
    {detail::tagOf("SMEA"), "smear"}, {detail::tagOf("SNPT"), "snapshot"},
    {detail::tagOf("SNTP"), "nurbsToSubdivProc"}, {detail::tagOf("SNTS"), "nurbsToSubdiv"},
    {detail::tagOf("SOLI"), "polyPlatonicSolid"}, {detail::tagOf("SPLP"), "subdPlanarProj"},
    {detail::tagOf("SPTL"), "spotLight"}, {detail::tagOf("SQNC"), "sequencer"},
    {detail::tagOf("SRVF"), "subdivReverseFaces"}, {detail::tagOf("SSEM"), "subdMapSewMove"},
    {detail::tagOf("SSHA"), "snapshotShape"}, {detail::tagOf("SSID"), "subdivComponentId"},
    {detail::tagOf("STES"), "shellTessellate"}, {detail::tagOf("STKG"), "strokeGlobals"},
    {detail::tagOf("STRK"), "stroke"}, {detail::tagOf("STRY"), "storyboard"},
    {detail::tagOf("STUV"), "subdTweakUV"}, {detail::tagOf("STWK"), "subdTweak"},
    {detail::tagOf("SVSH"), "simpleVolumeShader"}, {detail::tagOf("SWH1"), "singleShadingSwitch"},
    {detail::tagOf("SWH2"), "doubleShadingSwitch"}, {detail::tagOf("SWH3"), "tripleShadingSwitch"},
    {detail::tagOf("SWH4"), "quadShadingSwitch"}, {detail::tagOf("TBAK"), "textureBakeSet"},
    {detail::tagOf("TGEO"), "transformGeometry"}, {detail::tagOf("TIME"), "time"},
    {detail::tagOf("TLAT"), "toonLineAttributes"}, {detail::tagOf("TRAT"), "transferAttributes"},
    {detail::tagOf("TTGO"), "textureToGeom"}, {detail::tagOf("TXLT"), "texLattice"},
    {detail::tagOf("UNKD"), "unknownDag"}, {detail::tagOf("UNKN"), "unknown"},
    {detail::tagOf("UNKT"), "unknownTransform"}, {detail::tagOf("USBG"), "useBackground"},
    {detail::tagOf("UVCH"), "uvChooser"}, {detail::tagOf("VBAK"), "vertexBakeSet"},
    {detail::tagOf("VOLL"), "volumeLight"}, {0x58000010, "rotateHelper"},
    {0x58000011, "gameFbxExporter"},
    {0x58000020, "FurGlobals"}, {0x58000021, "FurDescription"}, {0x58000022, "FurAttractors"},
    {0x58000023, "FurFeedback"}, {0x58000024, "furPointOnSubd"}, {0x58000025, "furPointOnMeshInfo"},
    {0x58000026, "FurCurveAttractors"}, {detail::tagOf("XFRM"), "transform"},
    {detail::tagOf("XOFF"), "characterOffset"}, {detail::tagOf("YAIR"), "airField"},
    {detail::tagOf("YCST"), "rigidConstraint"}, {detail::tagOf("YCTL"), "dynController"},
    {detail::tagOf("YDGL"), "dynGlobals"}, {detail::tagOf("YDRG"), "dragField"},
    {detail::tagOf("YEMI"), "emitter"}, {detail::tagOf("YGCO"), "geoConnectable"},
    {detail::tagOf("YGCT"), "geoConnector"}, {detail::tagOf("YGRA"), "gravityField"},
    {detail::tagOf("YHRD"), "hwRenderGlobals"}, {detail::tagOf("YNEW"), "newtonField"},
    {detail::tagOf("YNST"), "instancer"}, {detail::tagOf("YPAR"), "particle"},
    {detail::tagOf("YRAD"), "radialField"}, {detail::tagOf("YRGD"), "rigidBody"},
    {detail::tagOf("YSLV"), "rigidSolver"}, {detail::tagOf("YSPR"), "spring"},
    {detail::tagOf("YTUR"), "turbulenceField"}, {detail::tagOf("YUNI"), "uniformField"},
    {detail::tagOf("YVOR"), "vortexField"}, {detail::tagOf("YVXF"), "volumeAxisField"},
    {detail::tagOf("tfxn"), "timeFunction"},
};
// clang-format on

constexpr bool sortedById() {
    for (size_t i = 1; i < std::size(kBuiltInTypes); ++i)
        if (kBuiltInTypes[i - 1].id >= kBuiltInTypes[i].id)
            return false;
    return true;
}
static_assert(sortedById(), "the lookup needs ids in increasing order, each once");

std::string trim(std::string_view s) {
    size_t b = 0;
    size_t e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])))
        --e;
    return std::string(s.substr(b, e - b));
}

bool parseId(const std::string& text, uint32_t& id) {
    if (text.size() < 3 || text.size() > 10 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X'))
        return false;
    uint64_t v = 0;
    for (size_t i = 2; i < text.size(); ++i) {
        const char c = text[i];
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return false;
        v = v * 16 + static_cast<uint64_t>(d);
    }
    id = static_cast<uint32_t>(v);
    return true;
}

bool isTypeName(const std::string& name) {
    if (name.empty())
        return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == ':';
    });
}

}  // namespace

namespace detail {

void applyTypeGuesses(const TypeGuesses& guesses, const std::string& file, size_t& guessedNodes,
                      std::map<uint32_t, UnknownTypeId>& unknownIds,
                      std::vector<Diagnostic>& warnings) {
    const auto hexId = [](uint32_t id) {
        char text[16];
        std::snprintf(text, sizeof text, "0x%08X", id);
        return std::string(text);
    };
    for (auto& [id, unknown] : unknownIds) {
        const TypeGuess* taken = nullptr;
        std::string carrier;
        std::vector<std::string> carried;
        for (const TypeGuess& guess : guesses) {
            for (const MObject& node : unknown.nodes) {
                carried.clear();
                for (const std::string& attribute : guess.attributes)
                    if (mayastub::hasAttribute(node, attribute))
                        carried.push_back(attribute);
                if (!carried.empty() && carried.size() >= guess.needed) {
                    taken = &guess;
                    carrier = mayastub::nodeName(node);
                    break;
                }
            }
            if (taken)
                break;
        }
        if (!taken)
            continue;
        for (const MObject& node : unknown.nodes)
            if (mayastub::isAlive(node) && mayastub::retypeNode(node, taken->type))
                ++guessedNodes;
        std::string names;
        for (const std::string& attribute : carried)
            names += (names.empty() ? "" : ", ") + attribute;
        if (unknown.warning < warnings.size())
            warnings[unknown.warning].text = file + ": byte " + std::to_string(unknown.offset) +
                                             ": node type id " + hexId(id) + " is taken as " +
                                             taken->type + ": its node '" + carrier + "' carries " +
                                             names + "; a --node-types file with the line '" +
                                             hexId(id) + " = " + taken->type + "' makes it certain";
        unknown.taken = true;
        std::vector<MObject>().swap(unknown.nodes);
    }
    if (guessedNodes != 0)
        return;
    std::string types;
    for (const TypeGuess& guess : guesses)
        types += (types.empty() ? "" : " or ") + guess.type;
    for (auto& entry : unknownIds) {
        const UnknownTypeId& unknown = entry.second;
        if (!unknown.taken && unknown.warning < warnings.size())
            warnings[unknown.warning].text +=
                "; this file yields no " + types + " node: some may be hidden behind this id";
    }
}

}  // namespace detail

const char* builtInNodeType(uint32_t id) {
    auto it = std::lower_bound(std::begin(kBuiltInTypes), std::end(kBuiltInTypes), id,
                               [](const TypeId& t, uint32_t v) { return t.id < v; });
    return it != std::end(kBuiltInTypes) && it->id == id ? it->name : nullptr;
}

bool parseNodeTypes(std::string_view text, const std::string& nameForMessages, NodeTypeTable& table,
                    std::string& error) {
    NodeTypeTableCheck check;
    return parseNodeTypes(text, nameForMessages, table, error, check);
}

bool parseNodeTypes(std::string_view text, const std::string& nameForMessages, NodeTypeTable& table,
                    std::string& error, NodeTypeTableCheck& check) {
    const auto hexId = [](uint32_t id) {
        char digits[16];
        std::snprintf(digits, sizeof digits, "0x%08X", id);
        return std::string(digits);
    };
    std::map<uint32_t, int> lineOf;  // where this table named each id
    int lineNo = 0;
    // Windows editors may start a UTF-8 file with a byte order mark.
    size_t begin = text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
    while (begin <= text.size()) {
        size_t end = text.find('\n', begin);
        if (end == std::string_view::npos)
            end = text.size();
        ++lineNo;
        const std::string line = trim(text.substr(begin, end - begin));
        begin = end + 1;
        if (line.empty() || line[0] == '#')
            continue;
        const size_t eq = line.find('=');
        uint32_t id = 0;
        const std::string name =
            eq == std::string::npos ? std::string() : trim(line.substr(eq + 1));
        if (eq == std::string::npos || !parseId(trim(line.substr(0, eq)), id) ||
            !isTypeName(name)) {
            error = nameForMessages + ":" + std::to_string(lineNo) +
                    ": expected '0xXXXXXXXX = typeName', not '" + line + "'";
            return false;
        }
        const std::string where = nameForMessages + ":" + std::to_string(lineNo) + ": ";
        if (const char* own = builtInNodeType(id); own != nullptr && name != own) {
            if (!check.overrideBuiltIn) {
                error =
                    where + hexId(id) + " is Maya's own id of '" + own + "', not '" + name + "'";
                return false;
            }
            check.warnings.push_back(where + hexId(id) + " = " + name + " replaces Maya's own '" +
                                     own + "'");
        }
        const auto [earlier, first] = lineOf.emplace(id, lineNo);
        if (!first) {
            const std::string before = table[id];
            check.warnings.push_back(
                where + hexId(id) + " is given again (line " + std::to_string(earlier->second) +
                (before == name ? " gave it too)" : " named it '" + before + "'; this line wins)"));
            earlier->second = lineNo;
        }
        table[id] = name;
    }
    return true;
}

bool readNodeTypesFile(const std::string& path, NodeTypeTable& table, std::string& error) {
    mayaascii::detail::RegularFile file;
    std::string text;
    std::string why;
    if (!file.open(path, why) ||
        !mayaascii::detail::readWholeFile(file, uint64_t{1} << 20, text, why)) {
        error = path + ": " + why;
        return false;
    }
    return parseNodeTypes(text, path, table, error);
}

}  // namespace mayabinary
