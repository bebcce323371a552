//Maya ASCII 2021ff01 scene
createNode transform -s -n "persp";
	setAttr ".v" no;
	setAttr ".t" -type "double3" 28 21 28 ;
	setAttr ".r" -type "double3" -27.938352729602379 44.999999999999972 -2.2472184362945465e-16 ;
	setAttr ".ro" 3;
	setAttr ".rp" -type "double3" 1 0 0 ;
	setAttr -l on -k off ".sx";
createNode camera -s -n "perspShape" -p "persp";
	setAttr -k off ".v" no;
	setAttr ".fl" 34.999999999999993;
	setAttr ".cap" -type "double2" 1.4173 0.9449 ;
	setAttr ".o" yes;
	setAttr ".ow" 30;
createNode mesh -n "m";
	setAttr -s 888 ".vt";
	setAttr ".vt[0:1]" -0.5 -0.5 0.5 0.5 -0.5 0.5;
	setAttr ".vt[2:3]"  -0.5 0.5 0.5
		 0.5 0.5 0.5;
	setAttr -s 4 ".uvst[0].uvsp[0:3]" -type "float2" 0 0 1 0 0 1 1 1;
	setAttr ".uvst[0].uvsn" -type "string" "map1";
	setAttr -s 6 ".n[0:1]" -type "float3" 0 0 1 0 0 1;
	setAttr -s 4 ".ed[0:3]"  0 1 0 2 3 0 0 2 0 1 3 0;
	setAttr -s 1 -ch 4 ".fc[0]" -type "polyFaces"
		f 4 0 3 -2 -3
		mu 0 4 0 1 3 2;
	setAttr ".iog[0].og[0].gcl" -type "componentList" 2 "f[0]" "f[2:3]";
	setAttr ".cd" -type "dataPolyComponent" Index_Data Edge 0 ;
	setAttr ".cov" -type "short2" 1280 1280 ;
createNode transform -n "t";
	setAttr ".txf" -type "matrix" 1 0 0 0 0 1 0 0 0 0 1 0 -1.22e-11 -2.33e-12 -2.62e-12 1;
	addAttr -ci true -sn "names" -ln "names" -dt "stringArray";
	setAttr ".names" -type "stringArray" 3 "a" "b c" "\"q\"" ;
	addAttr -dcb 0 -ci true -k true -sn "w0" -ln "ctrlW0" -dv 1 -min 0 -at "double";
	addAttr -ci true -sn "aimParent" -ln "aimParent" -nn "Aim Parent" -min 0
		-max 3 -en "World:General:Root" -at "enum";
	setAttr -av ".w0" 1.3;
	setAttr ".otfva" -type "Int32Array" 4 0 1 1 1 ;
	setAttr ".bb" -type "vectorArray" 1 1 2 3 ;
	setAttr ".dv" -type "doubleArray" 2 1 1 ;
createNode animCurveTL -n "curve_tx";
	setAttr ".tan" 18;
	setAttr -s 3 ".ktv[0:2]"  1 0 25 5 49 0;
createNode nurbsCurve -n "curveShape1" -p "t";
	setAttr ".cc" -type "nurbsCurve"
		1 1 0 no 3
		2 0 1
		2
		0 0 0
		1 0 0
		;
connectAttr "curve_tx.o" "t.tx";
