//Maya ASCII 2024 scene
	setAttr ".t" -type "double3" 1 2 3 ;
createNode transform -n "after";
