# Reads the export table of a DLL and fails unless the renderer's plug-in can bind every entry point
# by its plain name and every member of the two exported classes is there.
#   cmake -DOBJDUMP=<x86_64-w64-mingw32-objdump> -DBINARY=<dll> -P CheckExports.cmake
#   cmake -DLISTING=<saved objdump -p output> -P CheckExports.cmake
cmake_minimum_required(VERSION 3.20)
if(DEFINED LISTING)
  file(READ ${LISTING} dump)
else()
  execute_process(COMMAND ${OBJDUMP} -p ${BINARY} OUTPUT_VARIABLE dump ERROR_VARIABLE err
                  RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} -p ${BINARY} failed (${rc}): ${err}")
  endif()
endif()

# Only the name pointer table counts: the import table lists names too.
string(FIND "${dump}" "[Ordinal/Name Pointer] Table" start)
if(start LESS 0)
  message(FATAL_ERROR "no export table in ${BINARY}${LISTING}")
endif()
string(SUBSTRING "${dump}" ${start} -1 table)
string(REPLACE "\r" "" table "${table}")
string(FIND "${table}" "\n\n" end)
if(end GREATER 0)
  string(SUBSTRING "${table}" 0 ${end} table)
endif()
# Brackets would group list items in CMake, so they go before the rows are split.
string(REPLACE "[" " " table "${table}")
string(REPLACE "]" " " table "${table}")
string(REGEX MATCHALL "\n[ \t]*[0-9]+[ \t]+[^ \t\n]+" rows "${table}")
set(exported "")
foreach(row IN LISTS rows)
  string(REGEX REPLACE "^\n[ \t]*[0-9]+[ \t]+" "" name "${row}")
  list(APPEND exported "${name}")
endforeach()

set(problems "")
foreach(entry Register PreExport Export Eval QueryMaterials Create PurgeAll)
  if(NOT entry IN_LIST exported)
    # Name it when it is there in a form that GetProcAddress("<entry>") would not find.
    set(lookalike "")
    foreach(name IN LISTS exported)
      if(name MATCHES "^_*Z[0-9]+${entry}[A-Z_a-z0-9]*$" OR name MATCHES "^_?${entry}@[0-9]+$"
         OR name MATCHES "^_${entry}$")
        set(lookalike " (exported mangled as ${name})")
      endif()
    endforeach()
    list(APPEND problems "missing entry point: ${entry}${lookalike}")
  endif()
endforeach()

set(ns "_ZN3mvk14redshiftplugin")
set(ctx "15RedShiftContext")
set(box "24RedShiftContextContainer")
set(members
  "${ns}${ctx}C1Ev|RedShiftContext::RedShiftContext()"
  "${ns}${ctx}C1ERKS1_|RedShiftContext::RedShiftContext(const RedShiftContext&)"
  "${ns}${ctx}D1Ev|RedShiftContext::~RedShiftContext()"
  "${ns}${ctx}aSERKS1_|RedShiftContext::operator=(const RedShiftContext&)"
  "${ns}${box}C1Ev|RedShiftContextContainer::RedShiftContextContainer()"
  "${ns}${box}C1ERKS1_|RedShiftContextContainer::RedShiftContextContainer(const RedShiftContextContainer&)"
  "${ns}${box}D1Ev|RedShiftContextContainer::~RedShiftContextContainer()"
  "${ns}${box}aSERKS1_|RedShiftContextContainer::operator=(const RedShiftContextContainer&)"
  "${ns}${box}11getInstanceEv|RedShiftContextContainer::getInstance()"
  "${ns}${box}11hasInstanceEv|RedShiftContextContainer::hasInstance()")
foreach(member IN LISTS members)
  string(REPLACE "|" ";" pair "${member}")
  list(GET pair 0 symbol)
  list(GET pair 1 readable)
  if(NOT symbol IN_LIST exported)
    list(APPEND problems "missing member: mvk::redshiftplugin::${readable} (${symbol})")
  endif()
endforeach()

list(LENGTH exported count)
if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "export table of ${BINARY}${LISTING} (${count} names):\n  ${text}")
endif()
message(STATUS "export table of ${BINARY}${LISTING}: all entry points and class members present (${count} names)")
