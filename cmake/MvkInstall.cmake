# What `cmake --install` puts where.
#
# By default (component "extension"): the deployable extension alone, in one folder, with the
# notes on installing it. `cpack -G ZIP` archives exactly that.
#
# On request only (EXCLUDE_FROM_ALL), the platform stand-ins as folders laid out like the real
# SDKs, headers and libraries and nothing of their sources, for -DMAYA_LOCATION=...:
#   cmake --install build --component maya_devkit --prefix DIR      include/maya, lib/OpenMaya
#   cmake --install build --component redshift_sdk --prefix DIR     include/redshift, lib/RedshiftCore
#   cmake --install build --component crowd_sdk --prefix DIR        include/mvkCore, include/mvkCrowdIO, lib/...
include_guard(GLOBAL)

if(TARGET mvkCrowdRedShiftMayaExtension)
  install(TARGETS mvkCrowdRedShiftMayaExtension
    RUNTIME DESTINATION . COMPONENT extension
    LIBRARY DESTINATION . COMPONENT extension
    ARCHIVE DESTINATION lib COMPONENT extension_import_library EXCLUDE_FROM_ALL)
  install(FILES ${PROJECT_SOURCE_DIR}/docs/INSTALLING.md DESTINATION . RENAME README.md
          COMPONENT extension)
endif()

function(mvk_install_stand_in component include_dir)
  install(DIRECTORY ${include_dir}/ DESTINATION include COMPONENT ${component} EXCLUDE_FROM_ALL
          FILES_MATCHING PATTERN "*.h")
  foreach(target IN LISTS ARGN)
    if(TARGET ${target})
      install(TARGETS ${target}
        RUNTIME DESTINATION bin COMPONENT ${component} EXCLUDE_FROM_ALL
        LIBRARY DESTINATION lib COMPONENT ${component} EXCLUDE_FROM_ALL
        ARCHIVE DESTINATION lib COMPONENT ${component} EXCLUDE_FROM_ALL)
    endif()
  endforeach()
endfunction()

if(TARGET OpenMaya)
  mvk_install_stand_in(maya_devkit ${PROJECT_SOURCE_DIR}/platform/maya/include OpenMaya Foundation)
endif()
if(TARGET RedshiftCore)
  mvk_install_stand_in(redshift_sdk ${PROJECT_SOURCE_DIR}/platform/redshift/include RedshiftCore)
endif()
if(TARGET mvkCore)
  mvk_install_stand_in(crowd_sdk ${PROJECT_SOURCE_DIR}/platform/crowdcore/include mvkCore
                       mvkCrowdIO)
endif()

# On request only, component "tool": crowdproxy with everything it loads, in DIR/bin, so that the
# folder runs wherever it is copied (the libraries find each other through $ORIGIN, the tool
# finds the extension and the bundled example beside itself):
#   cmake --install build --component tool --prefix DIR && DIR/bin/crowdproxy translate
if(TARGET crowdproxy)
  install(TARGETS crowdproxy RUNTIME DESTINATION bin COMPONENT tool EXCLUDE_FROM_ALL)
  foreach(target IN ITEMS mvkCrowdRedShiftMayaExtension OpenMaya Foundation RedshiftCore mvkCore
                          mvkCrowdIO)
    if(TARGET ${target})
      install(TARGETS ${target}
        RUNTIME DESTINATION bin COMPONENT tool EXCLUDE_FROM_ALL
        LIBRARY DESTINATION bin COMPONENT tool EXCLUDE_FROM_ALL)
    endif()
  endforeach()
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION bin/examples COMPONENT tool
          EXCLUDE_FROM_ALL)
endif()

# cpack -G ZIP: the "extension" component, under one folder named after the package.
set(CPACK_PACKAGE_NAME mvkCrowdRedShiftMayaExtension)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Crowd rendering")
set(CPACK_GENERATOR ZIP)
set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)
set(CPACK_COMPONENTS_ALL extension)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
include(CPack)
