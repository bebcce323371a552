//Maya ASCII 2024 scene
createNode transform -n "kept";
	setAttr ".tx" 7;
	setAttr ".note" -type "string" "never closed;
	setAttr ".ty" 1;
