//Maya ASCII 2024 scene
createNode transform -n "a";
	setAttr ".tx" 7;
createNode transform -n "b";
connectAttr "a.tx"
		"b.tx"
