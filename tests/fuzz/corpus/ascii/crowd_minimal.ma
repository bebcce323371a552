//Maya ASCII 2024 scene
requires maya "2024";
requires -nodeType "CrowdRenderProxy" "crowdRenderProxy" "2.6.0";
currentUnit -l centimeter -a degree -t film;
createNode transform -n "crowd1";
	setAttr ".t" -type "double3" 10 0 -4 ;
	setAttr ".r" -type "double3" 0 90 0 ;
createNode CrowdRenderProxy -n "proxyShape1" -p "crowd1";
	addAttr -ci true -sn "chf" -ln "characterFiles" -dt "string";
	addAttr -ci true -sn "mb" -ln "motionBlur" -min 0 -max 1 -at "bool";
	addAttr -ci true -sn "mbs" -ln "motionBlurSamples" -dv 2 -at "long";
	addAttr -ci true -sn "rep" -ln "renderEntityPercent" -dv 100 -at "float";
	setAttr ".chf" -type "string" "characters/soldier.json;characters/civilian.json";
	setAttr ".mb" yes;
	setAttr ".mbs" 4;
	setAttr ".rep" 50;
createNode mesh -n "proxyMesh1" -p "crowd1";
	setAttr -k off ".v";
	setAttr -s 4 ".vt[0:3]"  -1 0 -1 1 0 -1 -1 0 1 1 0 1;
createNode shadingEngine -n "skinSG";
	setAttr ".ihi" 0;
	setAttr ".ro" yes;
createNode lambert -n "skin";
	setAttr ".c" -type "float3" 0.8 0.6 0.5 ;
connectAttr "proxyMesh1.msg" "proxyShape1.inMesh";
connectAttr "skin.oc" "skinSG.ss";
connectAttr "proxyMesh1.iog" "skinSG.dsm" -na;
connectAttr "skinSG.pa" ":renderPartition.st" -na;
// End of crowd_minimal.ma
