//Maya ASCII 2022 scene
//Name: cameraOnPath.ma
//Codeset: UTF-8
requires maya "2022";
currentUnit -l centimeter -a degree -t film;
createNode transform -n "path";
createNode nurbsCurve -n "pathShape" -p "path";
	setAttr -k off ".v";
	setAttr ".cc" -type "nurbsCurve" 
		3 1 0 no 3
		6 0 0 0 1 1 1
		4
		0 50 500
		10 50 500
		20 50 500
		100 50 500
		;
createNode transform -n "shotCam";
createNode camera -n "shotCamShape" -p "shotCam";
	setAttr -k off ".v";
	setAttr ".fl" 35;
	setAttr ".ncp" 1;
	setAttr ".fcp" 5000;
createNode transform -n "crowd";
createNode CrowdRenderProxy -n "crowdShape" -p "crowd";
	setAttr -k off ".v";
	addAttr -ci true -sn "fra" -ln "frame" -at "float";
	addAttr -ci true -sn "efc" -ln "enableFrustumCulling" -min 0 -max 1 -at "bool";
	addAttr -ci true -sn "elod" -ln "enableLOD" -min 0 -max 1 -at "bool";
	setAttr ".fra" 1;
	setAttr ".efc" yes;
	setAttr ".elod" yes;
createNode motionPath -n "motionPath1";
	setAttr -s 2 ".pmt[0:1]"  1 11;
	setAttr ".f" yes;
	setAttr ".fm" yes;
	setAttr ".fa" 2;
	setAttr ".ua" 1;
	setAttr ".if" yes;
createNode animCurveTL -n "motionPath1_uValue";
	setAttr ".tan" 2;
	setAttr ".wgt" no;
	setAttr -s 2 ".ktv[0:1]"  1 0 11 1;
createNode expression -n "cacheOffset";
	setAttr -k on ".nds";
	setAttr ".ixp" -type "string" ".O[0] = frame + 1000";
select -ne :time1;
	setAttr ".o" 1;
	setAttr ".unw" 1;
connectAttr "motionPath1_uValue.o" "motionPath1.u";
connectAttr "pathShape.ws" "motionPath1.gp";
connectAttr "motionPath1.ac" "shotCam.t";
connectAttr "motionPath1.r" "shotCam.r";
connectAttr "shotCam.ro" "motionPath1.ro";
connectAttr ":time1.o" "cacheOffset.tim";
connectAttr "cacheOffset.out[0]" "crowdShape.fra";
// End of cameraOnPath.ma
