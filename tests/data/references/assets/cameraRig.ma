//Maya ASCII 2024 scene
//Name: cameraRig.ma
//Codeset: UTF-8
requires maya "2024";
currentUnit -l centimeter -a degree -t pal;
createNode transform -s -n "persp";
	setAttr ".t" -type "double3" 999 999 999 ;
createNode camera -s -n "perspShape" -p "persp";
	setAttr ".fl" 12;
createNode transform -n "rig";
createNode transform -n "shotCam" -p "rig";
	setAttr ".t" -type "double3" 0 150 900 ;
createNode camera -n "shotCamShape" -p "shotCam";
	addAttr -ci true -sn "sfd" -ln "shotFocus" -at "double";
	setAttr ".fl" 35;
	setAttr ".sfd" 5;
createNode transform -n "focusTarget";
connectAttr "focusTarget.tz" "shotCamShape.sfd";
select -ne :time1;
	setAttr ".o" 99;
// End of cameraRig.ma
