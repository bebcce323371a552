# FindMaya: Maya's devkit, or a folder laid out like it, at MAYA_LOCATION.
#   MAYA_LOCATION/include/maya/*.h
#   MAYA_LOCATION/lib/OpenMaya and lib/Foundation (libOpenMaya.so, OpenMaya.lib, ...)
# Imported targets: Maya::OpenMaya and Maya::Foundation (Maya::OpenMaya brings Foundation).
# Maya_INCLUDE_DIR, Maya_OpenMaya_LIBRARY, Maya_Foundation_LIBRARY; Maya_STAND_IN is true when
# the folder is this project's own stand-in (it then also has the stand-in's scene builder).
include(${CMAKE_CURRENT_LIST_DIR}/MvkFindSdk.cmake)

mvk_find_sdk(Maya MAYA_LOCATION
  LAYOUT "include/maya/*.h, lib/OpenMaya and lib/Foundation"
  HEADERS maya/MFnDependencyNode.h maya/MPlug.h maya/MString.h
  LIBRARIES OpenMaya Foundation)

if(Maya_FOUND)
  set_target_properties(Maya::OpenMaya PROPERTIES INTERFACE_LINK_LIBRARIES Maya::Foundation)
  # What Maya's plug-in builds define for its headers.
  if(WIN32)
    set(_mvk_maya_defines NT_PLUGIN _BOOL REQUIRE_IOSTREAM)
  elseif(APPLE)
    set(_mvk_maya_defines OSMac_ _BOOL REQUIRE_IOSTREAM)
  else()
    set(_mvk_maya_defines LINUX _BOOL REQUIRE_IOSTREAM)
  endif()
  set_target_properties(Maya::Foundation PROPERTIES
    INTERFACE_COMPILE_DEFINITIONS "${_mvk_maya_defines}")
  set(Maya_STAND_IN FALSE)
  if(EXISTS ${Maya_INCLUDE_DIR}/mayastub/Scene.h)
    set(Maya_STAND_IN TRUE)
  endif()
endif()
