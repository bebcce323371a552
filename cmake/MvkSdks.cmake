# The platform libraries the extension builds against: Maya's devkit, the renderer's SDK and
# the crowd libraries from the folders given on the command line, this project's stand-ins
# (built from platform/) for those not given. Either way the extension links the same target
# names: Maya::OpenMaya, Maya::Foundation, Redshift::Core, Redshift::Plugin, Crowd::Core,
# Crowd::IO. With any folder given, only the extension (and, when every platform is a stand-in,
# its own test suites) is built: the host and the other tools need the stand-ins' insides.
include_guard(GLOBAL)

set(MAYA_LOCATION "" CACHE PATH
    "Maya devkit folder (include/maya/*.h, lib/OpenMaya, lib/Foundation); empty: the stand-in")
set(REDSHIFT_SDK "" CACHE PATH
    "Renderer SDK folder (include/redshift/*.h, lib/RedshiftCore); empty: the stand-in")
set(CROWD_SDK "" CACHE PATH
    "Crowd libraries folder (include/mvkCore, include/mvkCrowdIO, lib/mvkCore, lib/mvkCrowdIO); empty: the stand-ins")
list(APPEND CMAKE_MODULE_PATH ${PROJECT_SOURCE_DIR}/cmake)

set(MVK_EXTENSION_ONLY OFF)
set(MVK_PLATFORMS_ARE_STAND_INS ON)
if(MAYA_LOCATION)
  find_package(Maya REQUIRED MODULE)
  add_library(maya::OpenMaya ALIAS Maya::OpenMaya)
  set(MVK_EXTENSION_ONLY ON)
  if(NOT Maya_STAND_IN)
    set(MVK_PLATFORMS_ARE_STAND_INS OFF)
  endif()
endif()
if(REDSHIFT_SDK)
  find_package(Redshift REQUIRED MODULE)
  add_library(rs::core ALIAS Redshift::Core)
  add_library(rs::plugin ALIAS Redshift::Plugin)
  set(MVK_EXTENSION_ONLY ON)
  if(NOT Redshift_STAND_IN)
    set(MVK_PLATFORMS_ARE_STAND_INS OFF)
  endif()
endif()
if(CROWD_SDK)
  find_package(Crowd REQUIRED MODULE)
  add_library(mvk::core ALIAS Crowd::Core)
  add_library(mvk::crowdio ALIAS Crowd::IO)
  set(MVK_EXTENSION_ONLY ON)
  if(NOT Crowd_STAND_IN)
    set(MVK_PLATFORMS_ARE_STAND_INS OFF)
  endif()
endif()

# After the stand-ins' folders: their targets under the names the extension links.
macro(mvk_alias_stand_ins)
  if(NOT MAYA_LOCATION AND TARGET OpenMaya)
    add_library(Maya::OpenMaya ALIAS OpenMaya)
    if(TARGET Foundation)
      add_library(Maya::Foundation ALIAS Foundation)
    else()
      add_library(Maya::Foundation ALIAS OpenMaya)
    endif()
  endif()
  if(NOT REDSHIFT_SDK AND TARGET RedshiftCore)
    add_library(Redshift::Core ALIAS RedshiftCore)
    add_library(Redshift::Plugin ALIAS RedshiftPluginInterface)
  endif()
  if(NOT CROWD_SDK AND TARGET mvkCore)
    add_library(Crowd::Core ALIAS mvkCore)
    add_library(Crowd::IO ALIAS mvkCrowdIO)
  endif()
endmacro()
