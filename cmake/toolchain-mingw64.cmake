# Cross build for 64-bit Windows with Debian's mingw-w64 (posix threads variant), run under wine.
#   cmake --preset windows        or   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw64.cmake ...
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MVK_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${MVK_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MVK_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${MVK_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${MVK_MINGW_TRIPLE}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${MVK_MINGW_TRIPLE}-ranlib CACHE FILEPATH "")
set(CMAKE_OBJDUMP ${MVK_MINGW_TRIPLE}-objdump CACHE FILEPATH "")

set(CMAKE_FIND_ROOT_PATH /usr/${MVK_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The extension is loaded into a renderer process that brings its own C++ runtime (or none), so no
# binary of ours may depend on libstdc++-6.dll, libgcc_s_seh-1.dll or libwinpthread-1.dll: the
# runtime is linked into each one. Our own DLLs are still linked through their import libraries.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")

# ctest runs the .exe files under wine. The wine64 loader is used directly: Debian's wine wrapper
# asks for the 32-bit wine otherwise.
find_program(MVK_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(MVK_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_COMMAND} -E env WINEDEBUG=-all ${MVK_WINE})
endif()
