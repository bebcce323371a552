# cmake -DBUILD_DIR=... -DWORK_DIR=... -DTOOL=crowdproxy -P CopiedToolRuns.cmake
# Installs the tool component, copies the prefix, removes the original and runs the copy from a
# folder of its own without a library path: it must find its extension, the stand-ins and the
# bundled example by itself.
string(RANDOM LENGTH 8 stamp)
set(work "${WORK_DIR}/copied-${stamp}")
file(REMOVE_RECURSE "${work}")
execute_process(
  COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --component tool --prefix "${work}/installed"
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install --component tool failed (${status}):\n${output}")
endif()
file(COPY "${work}/installed/" DESTINATION "${work}/elsewhere")
file(REMOVE_RECURSE "${work}/installed")
file(MAKE_DIRECTORY "${work}/run")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH
          "${work}/elsewhere/bin/${TOOL}" translate --json
  WORKING_DIRECTORY "${work}/run"
  RESULT_VARIABLE status OUTPUT_VARIABLE report ERROR_VARIABLE errors)
file(REMOVE_RECURSE "${work}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the copied tool exited with ${status}:\n${errors}")
endif()
string(REGEX MATCHALL "\"blockSize\"" blocks "${report}")
list(LENGTH blocks count)
if(NOT count EQUAL 3 OR NOT report MATCHES "\"node\": \"\\|crowdMarch\\|crowdMarchShape\"")
  message(FATAL_ERROR "the copied tool did not translate the bundled example's three proxies:\n"
                      "${report}")
endif()
