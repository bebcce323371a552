createNode script -n "s";
	setAttr ".st" 3;
	setAttr ".b" -type "string" (
		"a"
		+ "b";
createNode transform -n "x";
