# mvk_find_sdk(<Pkg> <ROOT_VAR> LAYOUT <text> HEADERS <h>... LIBRARIES [<Target>:]<lib>...)
# Checks that the folder named by ROOT_VAR has every header under include/ and every library
# under lib/, and makes one imported target <Pkg>::<Target> per library (Target defaults to the
# library's name), all with include/ as their include folder. Sets <Pkg>_FOUND and
# <Pkg>_INCLUDE_DIR, <Pkg>_<Target>_LIBRARY; anything missing is a configure error naming the
# folder, what is missing and the layout expected.
include_guard(GLOBAL)

function(mvk_find_sdk pkg var)
  cmake_parse_arguments(ARG "" "LAYOUT" "HEADERS;LIBRARIES" ${ARGN})
  set(root "${${var}}")
  if(NOT root)
    message(FATAL_ERROR "${pkg}: pass -D${var}=DIR, a folder with ${ARG_LAYOUT}")
  endif()
  get_filename_component(root "${root}" ABSOLUTE)
  if(NOT IS_DIRECTORY "${root}")
    message(FATAL_ERROR "${var}=${root}: no such folder (expected ${ARG_LAYOUT})")
  endif()

  set(missing "")
  foreach(header IN LISTS ARG_HEADERS)
    if(NOT EXISTS "${root}/include/${header}")
      list(APPEND missing "include/${header}")
    endif()
  endforeach()
  set(found_libs "")
  foreach(entry IN LISTS ARG_LIBRARIES)
    string(REPLACE ":" ";" parts "${entry}")
    list(LENGTH parts n)
    list(GET parts -1 lib)
    set(tgt ${lib})
    if(n GREATER 1)
      list(GET parts 0 tgt)
    endif()
    # Looked for again on every configure, so that a corrected folder is taken at once.
    unset(${pkg}_${tgt}_LIBRARY CACHE)
    find_library(${pkg}_${tgt}_LIBRARY NAMES ${lib} PATHS "${root}/lib" NO_DEFAULT_PATH
                 NO_CMAKE_FIND_ROOT_PATH)
    if(NOT ${pkg}_${tgt}_LIBRARY)
      list(APPEND missing "lib/${lib}")
    else()
      list(APPEND found_libs "${tgt}|${${pkg}_${tgt}_LIBRARY}")
    endif()
  endforeach()
  if(missing)
    list(JOIN missing ", " text)
    message(FATAL_ERROR
      "${var}=${root} is not a ${pkg} folder: missing ${text} (expected ${ARG_LAYOUT})")
  endif()

  foreach(entry IN LISTS found_libs)
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 tgt)
    list(GET parts 1 path)
    if(NOT TARGET ${pkg}::${tgt})
      add_library(${pkg}::${tgt} UNKNOWN IMPORTED)
    endif()
    set_target_properties(${pkg}::${tgt} PROPERTIES
      IMPORTED_LOCATION "${path}"
      INTERFACE_INCLUDE_DIRECTORIES "${root}/include")
    set(${pkg}_${tgt}_LIBRARY "${path}" PARENT_SCOPE)
  endforeach()
  set(${pkg}_INCLUDE_DIR "${root}/include" PARENT_SCOPE)
  set(${pkg}_FOUND TRUE PARENT_SCOPE)
  message(STATUS "${pkg} from ${root}")
endfunction()
