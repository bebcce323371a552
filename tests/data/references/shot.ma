//Maya ASCII 2024 scene
//Name: shot.ma
//Codeset: UTF-8
file -rdi 1 -ns "cam" -rfn "camRN" -op "v=0;" -typ "mayaAscii" "//studio/proj/assets/cameraRig.ma";
file -rdi 1 -ns "crowdA" -rfn "crowdART" -typ "mayaAscii" "assets/crowdAsset.ma";
file -rdi 1 -ns "crowdB" -rfn "crowdBRN" -typ "mayaAscii" "assets/crowdAsset.ma";
file -rdi 1 -ns "set" -rfn "setRN" -typ "mayaAscii" "assets/set.ma";
file -rdi 2 -ns "props" -rfn "set:propsRN" -typ "mayaAscii" "props.ma";
file -rdi 1 -ns "bg" -dr 1 -rfn "bgRN" -typ "mayaAscii" "assets/background.ma";
file -rdi 1 -ns "gone" -rfn "goneRN" -typ "mayaAscii" "assets/gone.ma";
file -rdi 1 -ns "legacy" -rfn "legacyRN" -typ "mayaBinary" "assets/legacy.mb";
file -rdi 1 -ns "loop" -rfn "loopRN" -typ "mayaAscii" "assets/loopA.ma";
file -rdi 1 -rpr "old" -rfn "oldRN" "assets/props.ma";
file -r -ns "cam" -dr 1 -rfn "camRN" -op "v=0;" -typ "mayaAscii" "//studio/proj/assets/cameraRig.ma";
file -r -ns "crowdA" -dr 1 -rfn "crowdART" -typ "mayaAscii" "assets/crowdAsset.ma";
file -r -ns "crowdB" -dr 1 -rfn "crowdBRN" -typ "mayaAscii" "assets/crowdAsset.ma";
file -r -ns "set" -dr 1 -rfn "setRN" -typ "mayaAscii" "assets/set.ma";
file -r -ns "bg" -dr 1 -rfn "bgRN" -typ "mayaAscii" "assets/background.ma";
file -r -ns "gone" -dr 1 -rfn "goneRN" -typ "mayaAscii" "assets/gone.ma";
file -r -ns "legacy" -dr 1 -rfn "legacyRN" -typ "mayaBinary" "assets/legacy.mb";
file -r -ns "loop" -dr 1 -rfn "loopRN" -typ "mayaAscii" "assets/loopA.ma";
file -r -rpr "old" -dr 1 -rfn "oldRN" "assets/props.ma";
requires maya "2024";
requires -nodeType "CrowdRenderProxy" "crowdRenderProxy" "2.6.0";
currentUnit -l centimeter -a degree -t film;
createNode transform -s -n "persp";
	setAttr ".t" -type "double3" 0 100 500 ;
createNode camera -s -n "perspShape" -p "persp";
	setAttr ".fl" 35;
createNode lightLinker -s -n "lightLinker1";
	setAttr -s 2 ".lnk";
createNode transform -n "shotGroup";
	setAttr ".t" -type "double3" 0 0 -50 ;
createNode transform -n "shotCtrl";
	setAttr ".t" -type "double3" 42 3 0 ;
createNode lambert -n "shotShader";
createNode shadingEngine -n "shotSG";
	setAttr ".ro" yes;
createNode reference -n "camRN";
	setAttr -s 1 ".phl";
	setAttr ".phl[1]" 0;
	setAttr ".ed" -type "dataReferenceEdits" 
		"camRN"
		"camRN" 0
		"camRN" 5
		0 "|cam:rig" "|shotGroup" "-s -r "
		2 "|shotGroup|cam:rig|cam:shotCam|cam:shotCamShape" "focalLength" " 85"
		5 4 "camRN" "|shotGroup|cam:rig.translateX" "camRN.placeHolderList[1]" 
		""
		4 "|shotGroup|cam:rig|cam:shotCam|cam:shotCamShape" "shotFocus" ""
		8 "|shotGroup|cam:rig" "rotateX";
lockNode -l 1 ;
createNode reference -n "crowdART";
	setAttr -s 3 ".phl";
	setAttr ".ed" -type "dataReferenceEdits" 
		"crowdART"
		"crowdART" 0
		"crowdART" 5
		2 "|crowdA:crowd|crowdA:crowdShape" "cacheName" " -type \"string\" \"march_shotA\""
		1 "|crowdA:crowd|crowdA:crowdShape" "shotNote" "shn" " -ci 1 -dt \"string\""
		2 "|crowdA:crowd|crowdA:crowdShape" "shotNote" " -type \"string\" \"hero\""
		5 0 "crowdART" "|crowdA:crowd.translateY" "|crowdA:crowd|crowdA:crowdShape.geometryTag" 
		"crowdART.placeHolderList[2]" "crowdART.placeHolderList[3]" ""
		5 4 "crowdART" "|crowdA:crowd|crowdA:crowdShape.frame" "crowdART.placeHolderList[1]" "";
lockNode -l 1 ;
createNode reference -n "crowdBRN";
	setAttr ".ed" -type "dataReferenceEdits" 
		"crowdBRN"
		"crowdBRN" 2
		3 "|crowdB:crowd|crowdB:crowdPreviewShape.instObjGroups" "crowdB:crowdPreviewSG.dagSetMembers" 
		"-na"
		5 3 "crowdBRN" "|crowdB:crowd|crowdB:crowdPreviewShape.instObjGroups" "crowdBRN.placeHolderList[1]" 
		"";
lockNode -l 1 ;
createNode reference -n "setRN";
	setAttr ".ed" -type "dataReferenceEdits" 
		"setRN"
		"setRN" 0
		"set:propsRN" 1
		2 "|set:props:lamp" "translate" " -type \"double3\" 0 0 2";
lockNode -l 1 ;
createNode reference -n "sharedReferenceNode";
	setAttr ".ed" -type "dataReferenceEdits" 
		"sharedReferenceNode";
select -ne :time1;
	setAttr ".o" 1;
connectAttr "shotCtrl.tx" "camRN.phl[1]";
connectAttr "shotCtrl.ty" "crowdART.phl[1]";
connectAttr "crowdART.phl[2]" "crowdART.phl[3]";
connectAttr "crowdBRN.phl[1]" "shotSG.dsm" -na;
connectAttr "shotShader.oc" "shotSG.ss";
// End of shot.ma
