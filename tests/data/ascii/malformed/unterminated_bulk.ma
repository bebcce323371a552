createNode mesh -n "m";
	setAttr -s 4 ".vt";
	setAttr ".vt[0:3]" 1 2 3 4 5 6
		7 8 9 10 11 12
