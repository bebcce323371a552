//Maya ASCII 2024 scene
currentUnit -l meter;
createNode transform -n "crlf";
	setAttr ".t" -type "double3" 0 2 0 ;
	addAttr -ln "note" -dt "string";
	setAttr ".note" -type "string" "two\nlines";