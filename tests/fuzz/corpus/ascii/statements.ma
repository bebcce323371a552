//Maya ASCII 2023ff01 scene
//Name: statements.ma
//Codeset: UTF-8
file -rdi 1 -ns "Clock" -rfn "ClockRN" -op "v=0;" -typ "mayaAscii" "D:/assets/clock/Clock.ma";
file -r -ns "Clock" -dr 1 -rfn "ClockRN" -op "v=0;" -typ
		 "mayaAscii" "D:/assets/clock//Clock.ma";
requires maya "2023";
requires "mtoa" "5.0.0";
currentUnit -l meter -a radian -t pal;
fileInfo "application" "maya";
fileInfo "PrismStates" "{\n    \"states\": [\"a;b\", \"// not a comment\"]\n}";
createNode transform -n "a";
	rename -uid "7A3C9E10-4B1F-2D6E-81A4-5F0C00000231";
	setAttr ".t" -type "double3" 1 2 3;
createNode transform -n "b" -p "a";
	setAttr ".tx" 7
		;
rename "b" "renamed";
createNode reference -n "ClockRN";
	setAttr ".ed" -type "dataReferenceEdits"
		"ClockRN"
		"ClockRN" 1
		2 "|Clock:root" "translate" " -type \"double3\" 1 0 0"
		;
lockNode -l 1 ;
createNode script -n "uiConfigurationScriptNode";
	setAttr ".b" -type "string" (
		"// Maya Mel UI Configuration File.\n"
		+ "if (`exists x`) { x; }\n");
	setAttr ".st" 3;
select -ne :time1;
	setAttr ".o" 1.0416666666666667;
	setAttr ".unw" 1.0416666666666667;
select -ne :renderPartition;
	setAttr -s 2 ".st";
relationship "link" ":lightLinker1" ":initialShadingGroup.message" ":defaultLightSet.message";
relationship "shadowLink" ":lightLinker1" ":initialShadingGroup.message" ":defaultLightSet.message";
dataStructure -fmt "raw" -as "name=faceConnectMarkingSet:string=value";
connectAttr "a.tx" "renamed.ty" -l on;
connectAttr -f "a.ty" "renamed.ty";
parent -s -nc -r "renamed" "a";
evalDeferred "print \"never run\"";
// End of statements.ma
