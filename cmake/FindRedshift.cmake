# FindRedshift: the renderer's core library and the plug-in's extension interface at
# REDSHIFT_SDK.
#   REDSHIFT_SDK/include/redshift/RSCore.h, RSExtensionInterface.h, RSPluginObjects.h
#   REDSHIFT_SDK/lib/RedshiftCore
# Imported targets: Redshift::Core (the library) and Redshift::Plugin (the extension interface,
# which names Maya types and so brings Maya::OpenMaya). Redshift_STAND_IN as for FindMaya.
include(${CMAKE_CURRENT_LIST_DIR}/MvkFindSdk.cmake)

mvk_find_sdk(Redshift REDSHIFT_SDK
  LAYOUT "include/redshift/*.h and lib/RedshiftCore"
  HEADERS redshift/RSCore.h redshift/RSExtensionInterface.h redshift/RSPluginObjects.h
  LIBRARIES Core:RedshiftCore)

if(Redshift_FOUND)
  add_library(Redshift::Plugin INTERFACE IMPORTED)
  set_target_properties(Redshift::Plugin PROPERTIES
    INTERFACE_LINK_LIBRARIES "Redshift::Core;Maya::OpenMaya")
  set(Redshift_STAND_IN FALSE)
  if(EXISTS ${Redshift_INCLUDE_DIR}/redshift/RSTestObjects.h)
    set(Redshift_STAND_IN TRUE)
  endif()
endif()
