//Maya ASCII 2024 scene
//Name: props.ma
//Codeset: UTF-8
requires maya "2024";
currentUnit -l meter -a degree -t film;
createNode transform -n "lamp";
	setAttr ".t" -type "double3" 1 0 0 ;
// End of props.ma
