//Maya ASCII 2024 scene
//Name: constructs.ma
//Codeset: UTF-8
requires maya "2024";
requires -nodeType "CrowdRenderProxy" "crowdRenderProxy" "2.6.0";
currentUnit -l meter -a degree -t pal;
fileInfo "application" "maya";
fileInfo "notes" "a ; and a // inside a string";
createNode transform -s -n "persp";
	rename -uid "00000000-0000-0000-0000-000000000001";
	setAttr ".t" -type "double3" 1 2 3 ;
	setAttr ".r" -type "double3" -30 45 0 ;
createNode camera -s -n "perspShape" -p "persp";
	setAttr -k off ".v" no;
	setAttr ".fl" 50;
	setAttr ".coi" 4.5;
createNode transform -n "crowd:group1";
	setAttr ".ro" 2;
	setAttr ".rp" -type "double3" 0.5 0 0 ;
	setAttr ".sp" -type "double3" 0.5 0 0 ;
	setAttr ".s" -type "double3" 2 2 2 ;
createNode transform -n "crowd1" -p "crowd:group1";
	setAttr ".t" -type "double3" 0 0 -1 ;
createNode CrowdRenderProxy -n "crowdProxyShape1" -p "|crowd:group1|crowd1";
	addAttr -ci true -sn "chf" -ln "characterFiles" -dt "string";
	addAttr -ci true -ln "motionBlurSamples" -at "long" -dv 2;
	setAttr ".chf" -type "string" "chars/soldier.json;chars/civilian.json";
	setAttr ".cacheName" -type "string" (
		"crowd_"
		+ "shot010");
	setAttr ".motionBlur" yes;
	setAttr ".motionBlurSamples" 5;
	setAttr ".frustumMargin"
		-0.25;
	setAttr ".frame" 12;
	setAttr ".frame" 13;
createNode transform -n "body";
createNode mesh -n "bodyShape" -p "body";
	setAttr -k off ".v";
	setAttr -s 2 ".iog";
	setAttr -s 2 ".iog[0].og";
	setAttr ".iog[0].og[0].gcl" -type "componentList" 1 "f[0:3]";
	setAttr ".iog[0].og[1].gcl" -type "componentList" 2 "f[4]" "f[5]";
	setAttr ".uvst[0].uvsn" -type "string" "map1";
	setAttr -s 4 ".uvst[0].uvsp[0:3]" -type "float2" 0 0 1 0 0 1 1 1;
	setAttr -s 8 ".vt";
	setAttr ".vt[0:3]"  -0.5 -0.5 0.5 0.5 -0.5 0.5 -0.5 0.5 0.5 0.5 0.5 0.5;
	setAttr ".vt[4:7]"  -0.5 0.5 -0.5 0.5 0.5 -0.5 -0.5 -0.5 -0.5 0.5 -0.5 -0.5;
	setAttr -s 6 -ch 24 ".fc[0:5]" -type "polyFaces" 
		f 4 0 1 2 3
		mu 0 4 0 1 3 2
		f 4 4 5 6 7
		mu 0 4 2 3 5 4;
createNode transform -n "body2";
	setAttr ".t" -type "double3" 3 0 0 ;
parent -s -nc -r -add "|body|bodyShape" "body2" ;
createNode shadingEngine -n "skinSG";
	setAttr ".ihi" 0;
	setAttr ".ro" yes;
createNode shadingEngine -n "clothSG";
createNode lambert -n "skin";
	setAttr ".c" -type "float3" 0.8 0.6 0.5 ;
createNode script -n "uiConfigurationScriptNode";
	setAttr ".b" -type "string" "system(\"echo never\"); quit -f;";
	setAttr ".st" 3;
select -ne :time1;
	setAttr ".o" 25;
	setAttr ".unw" 25;
select -ne :defaultRenderGlobals;
	setAttr ".ren" -type "string" "redshift";
connectAttr "skin.oc" "skinSG.ss";
connectAttr "|body|bodyShape.iog.og[0]" "skinSG.dsm" -na;
connectAttr "|body|bodyShape.iog.og[1]" "clothSG.dsm" -na;
connectAttr "|body2|bodyShape.iog" "skinSG.dsm"
		 -na;
connectAttr "bodyShape.ciog.cog[0]" ":initialShadingGroup.dsm" -na;
connectAttr "body.wm" "crowdProxyShape1.inputMesh";
connectAttr ":time1.o" "crowdProxyShape1.frame" -f;
relationship "link" ":lightLinker1" "skinSG.message" ":defaultLightSet.message";
// End of constructs.ma
