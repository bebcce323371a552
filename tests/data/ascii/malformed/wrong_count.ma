createNode transform -n "t";
	setAttr ".r" -type "double3" 0 0 0;
	setAttr ".t" -type "double3" 1 2;
