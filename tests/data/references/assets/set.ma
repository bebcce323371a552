//Maya ASCII 2024 scene
//Name: set.ma
//Codeset: UTF-8
file -rdi 1 -ns "props" -rfn "propsRN" "props.ma";
file -r -ns "props" -dr 1 -rfn "propsRN" "props.ma";
requires maya "2024";
currentUnit -l centimeter -a degree -t film;
createNode transform -n "ground";
createNode reference -n "propsRN";
	setAttr ".ed" -type "dataReferenceEdits" 
		"propsRN"
		"propsRN" 1
		2 "|props:lamp" "rotate" " -type \"double3\" 0 90 0";
lockNode -l 1 ;
// End of set.ma
