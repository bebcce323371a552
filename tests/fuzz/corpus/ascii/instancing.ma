//Maya ASCII 2019 scene
createNode transform -n "pCube1";
createNode mesh -n "pCubeShape1" -p "pCube1";
	setAttr -k off ".v";
	setAttr -s 2 ".iog";
createNode transform -n "pCube2" -p "pCube1";
	setAttr ".t" -type "double3" 0 2 0 ;
createNode mesh -n "pCubeShape2" -p "|pCube1|pCube2";
createNode transform -n "pCube4";
	setAttr ".s" -type "double3" 2 2 2 ;
createNode transform -n "ns:pCube6";
parent -s -nc -r -add "|pCube1|pCubeShape1" "pCube4" ;
parent -s -nc -r -add "|pCube1|pCube2" "pCube4" ;
parent -s -nc -r -add "|pCube1|pCube2|pCubeShape2" "ns:pCube6" ;
createNode shadingEngine -n "blinn1SG";
createNode groupId -n "groupId1";
connectAttr "|pCube1|pCubeShape1.iog" ":initialShadingGroup.dsm" -na;
connectAttr "|pCube4|pCubeShape1.iog" "blinn1SG.dsm" -na;
connectAttr "|pCube4|pCube2|pCubeShape2.iog" ":initialShadingGroup.dsm"
		 -na;
connectAttr "groupId1.id" "pCubeShape2.iog.og[0].gid";
connectAttr "blinn1SG.mwc" "pCubeShape2.iog.og[0].gco";
connectAttr "pCubeShape2.iog.og[0]" "blinn1SG.dsm" -na;
connectAttr "pCubeShape2.ciog.cog[0]" ":initialShadingGroup.dsm" -na;
