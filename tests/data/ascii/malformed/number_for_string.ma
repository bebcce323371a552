createNode CrowdRenderProxy -n "p";
	setAttr ".cacheFileDir" -type "string" "cache";
	setAttr ".cacheName" -type "string" 5;
