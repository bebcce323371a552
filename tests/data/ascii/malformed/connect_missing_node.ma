createNode mesh -n "body";
createNode shadingEngine -n "bodySG";
connectAttr "body.iog" "ghostSG.dsm" -na;
connectAttr "body.iog" "bodySG.dsm" -na;
