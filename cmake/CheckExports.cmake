# Reads the export table of the extension library and fails unless the renderer's plug-in can bind
# every entry point by its plain name, every member of the two exported classes is there, and
# nothing else is let out.
#   cmake -DOBJDUMP=<objdump> -DBINARY=<dll> -P CheckExports.cmake     (PE: mingw or MSVC build)
#   cmake -DNM=<nm> -DBINARY=<so> -P CheckExports.cmake                (ELF)
#   cmake -DLISTING=<saved objdump -p or nm -D output> -P CheckExports.cmake
# A PE table may carry the members under the GCC/Clang (Itanium) or under the MSVC names.
cmake_minimum_required(VERSION 3.20)
if(DEFINED LISTING)
  file(READ ${LISTING} dump)
elseif(DEFINED NM)
  execute_process(COMMAND ${NM} -D --defined-only ${BINARY} OUTPUT_VARIABLE dump
                  ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${NM} -D --defined-only ${BINARY} failed (${rc}): ${err}")
  endif()
else()
  execute_process(COMMAND ${OBJDUMP} -p ${BINARY} OUTPUT_VARIABLE dump ERROR_VARIABLE err
                  RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} -p ${BINARY} failed (${rc}): ${err}")
  endif()
endif()
string(REPLACE "\r" "" dump "${dump}")

set(exported "")
string(FIND "${dump}" "[Ordinal/Name Pointer] Table" start)
if(start GREATER_EQUAL 0)
  # Only the name pointer table counts: the import table lists names too.
  string(SUBSTRING "${dump}" ${start} -1 table)
  string(FIND "${table}" "\n\n" end)
  if(end GREATER 0)
    string(SUBSTRING "${table}" 0 ${end} table)
  endif()
  # Brackets would group list items in CMake, so they go before the rows are split.
  string(REPLACE "[" " " table "${table}")
  string(REPLACE "]" " " table "${table}")
  string(REGEX MATCHALL "\n[ \t]*[0-9]+[ \t]+[^ \t\n]+" rows "${table}")
  foreach(row IN LISTS rows)
    string(REGEX REPLACE "^\n[ \t]*[0-9]+[ \t]+" "" name "${row}")
    list(APPEND exported "${name}")
  endforeach()
else()
  # nm: "<address> <kind> <name>"; a symbol version suffix ("@@VERS") is not part of the name.
  string(REPLACE "[" " " dump "${dump}")
  string(REPLACE "]" " " dump "${dump}")
  string(REGEX MATCHALL "(^|\n)[0-9a-fA-F]+[ \t]+[A-Za-z][ \t]+[^ \t\n]+" rows "${dump}")
  foreach(row IN LISTS rows)
    string(REGEX REPLACE "^\n?[0-9a-fA-F]+[ \t]+[A-Za-z][ \t]+" "" name "${row}")
    string(REGEX REPLACE "@.*$" "" name "${name}")
    list(APPEND exported "${name}")
  endforeach()
  if(NOT exported)
    message(FATAL_ERROR "no export table in ${BINARY}${LISTING}")
  endif()
endif()
if(NOT exported AND start LESS 0)
  message(FATAL_ERROR "no export table in ${BINARY}${LISTING}")
endif()

set(entries Register PreExport Export Eval QueryMaterials Create PurgeAll)
set(problems "")
foreach(entry IN LISTS entries)
  if(NOT entry IN_LIST exported)
    # Name it when it is there in a form that GetProcAddress("<entry>") would not find.
    set(lookalike "")
    foreach(name IN LISTS exported)
      if(name MATCHES "^_*Z[0-9]+${entry}[A-Z_a-z0-9]*$" OR name MATCHES "^_?${entry}@[0-9]+$"
         OR name MATCHES "^_${entry}$" OR name MATCHES "^\\?${entry}@@")
        set(lookalike " (exported mangled as ${name})")
      endif()
    endforeach()
    list(APPEND problems "missing entry point: ${entry}${lookalike}")
  endif()
endforeach()

# Each member: its Itanium name, its MSVC name, how a reader knows it.
set(ns "_ZN3mvk14redshiftplugin")
set(ctx "15RedShiftContext")
set(box "24RedShiftContextContainer")
set(mctx "RedShiftContext@redshiftplugin@mvk@@")
set(mbox "RedShiftContextContainer@redshiftplugin@mvk@@")
set(members
  "${ns}${ctx}C1Ev|??0${mctx}QEAA@XZ|RedShiftContext::RedShiftContext()"
  "${ns}${ctx}C1ERKS1_|??0${mctx}QEAA@AEBV012@@Z|RedShiftContext::RedShiftContext(const RedShiftContext&)"
  "${ns}${ctx}D1Ev|??1${mctx}QEAA@XZ|RedShiftContext::~RedShiftContext()"
  "${ns}${ctx}aSERKS1_|??4${mctx}QEAAAEAV012@AEBV012@@Z|RedShiftContext::operator=(const RedShiftContext&)"
  "${ns}${box}C1Ev|??0${mbox}AEAA@XZ|RedShiftContextContainer::RedShiftContextContainer()"
  "${ns}${box}C1ERKS1_|??0${mbox}QEAA@AEBV012@@Z|RedShiftContextContainer::RedShiftContextContainer(const RedShiftContextContainer&)"
  "${ns}${box}D1Ev|??1${mbox}QEAA@XZ|RedShiftContextContainer::~RedShiftContextContainer()"
  "${ns}${box}aSERKS1_|??4${mbox}QEAAAEAV012@AEBV012@@Z|RedShiftContextContainer::operator=(const RedShiftContextContainer&)"
  "${ns}${box}11getInstanceEv|?getInstance@${mbox}SAAEAV123@XZ|RedShiftContextContainer::getInstance()"
  "${ns}${box}11hasInstanceEv|?hasInstance@${mbox}SA_NXZ|RedShiftContextContainer::hasInstance()")
foreach(member IN LISTS members)
  string(REPLACE "|" ";" parts "${member}")
  list(GET parts 0 itanium)
  list(GET parts 1 msvc)
  list(GET parts 2 readable)
  if(NOT itanium IN_LIST exported AND NOT msvc IN_LIST exported)
    list(APPEND problems "missing member: mvk::redshiftplugin::${readable} (${itanium} or ${msvc})")
  endif()
endforeach()

# Anything else is an implementation detail that a caller could come to depend on.
foreach(name IN LISTS exported)
  if(name IN_LIST entries)
    continue()
  endif()
  if(name MATCHES "^_ZN3mvk14redshiftplugin(15RedShiftContext|24RedShiftContextContainer)[CDa0-9]"
     OR name MATCHES "^\\?\\?[014]RedShiftContext(Container)?@redshiftplugin@mvk@@"
     OR name MATCHES "^\\?[A-Za-z_][A-Za-z_0-9]*@RedShiftContextContainer@redshiftplugin@mvk@@")
    continue()
  endif()
  list(APPEND problems "unexpected export: ${name}")
endforeach()

list(LENGTH exported count)
if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "export table of ${BINARY}${LISTING} (${count} names):\n  ${text}")
endif()
message(STATUS "export table of ${BINARY}${LISTING}: the entry points and the class members, nothing else (${count} names)")
