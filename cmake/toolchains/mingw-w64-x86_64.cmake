# Cross compiling for Windows x86-64 with MinGW-w64; the tests run under Wine.
include(${CMAKE_CURRENT_LIST_DIR}/tools.cmake)

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(IDBANNER_MINGW_TRIPLE x86_64-w64-mingw32)
find_program(IDBANNER_MINGW_CXX NAMES ${IDBANNER_MINGW_TRIPLE}-g++-posix ${IDBANNER_MINGW_TRIPLE}-g++)
if(NOT IDBANNER_MINGW_CXX)
  message(FATAL_ERROR "No MinGW-w64 x86-64 C++ compiler found; on Debian or Ubuntu, "
                      "apt-get install g++-mingw-w64-x86-64-posix")
endif()
idbanner_binutils(${IDBANNER_MINGW_TRIPLE} PACKAGE binutils-mingw-w64-x86-64 ${idbanner_binutils} DLLTOOL)
idbanner_tool(RC_COMPILER ${IDBANNER_MINGW_TRIPLE}-windres binutils-mingw-w64-x86-64)

# IDBANNER_MINGW_CLANG (the lint-windows preset): Clang targets MinGW-w64
# instead, with the g++ installation's C++ headers and libraries and
# MinGW-w64's own linker, so that clang-tidy can read the Windows sources.
option(IDBANNER_MINGW_CLANG "Compile with Clang targeting MinGW-w64, for clang-tidy" OFF)
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES IDBANNER_MINGW_CLANG)
if(IDBANNER_MINGW_CLANG)
  find_program(IDBANNER_CLANGXX NAMES clang++ REQUIRED)
  execute_process(COMMAND ${IDBANNER_MINGW_CXX} -print-libgcc-file-name
    OUTPUT_VARIABLE libgcc OUTPUT_STRIP_TRAILING_WHITESPACE)
  cmake_path(GET libgcc PARENT_PATH gcc_dir)
  set(CMAKE_CXX_COMPILER ${IDBANNER_CLANGXX})
  set(CMAKE_CXX_COMPILER_TARGET ${IDBANNER_MINGW_TRIPLE})
  set(CMAKE_CXX_FLAGS_INIT "-nostdinc++ -isystem ${gcc_dir}/include/c++ -isystem ${gcc_dir}/include/c++/${IDBANNER_MINGW_TRIPLE} -isystem ${gcc_dir}/include/c++/backward")
  # What g++'s driver adds by itself: its libraries' directory, and the
  # threads library that the posix libstdc++ and libgcc_eh call, after them.
  # (The link gets the compile flags too, whose header options mean nothing
  # to it: -Qunused-arguments.)
  set(CMAKE_EXE_LINKER_FLAGS_INIT "-Qunused-arguments -fuse-ld=${CMAKE_LINKER} -L${gcc_dir}")
  set(CMAKE_CXX_STANDARD_LIBRARIES "-lstdc++ -lgcc_eh -lpthread")
else()
  set(CMAKE_CXX_COMPILER ${IDBANNER_MINGW_CXX})
endif()

# Only the tests need Wine; the lint build compiles them but runs none.
# Debian keeps Wine's 64-bit loader off PATH: in /usr/lib/wine up to
# Debian 13, in the multiarch directory after.  Where it is missing,
# IDBANNER_EMULATOR_MISSING says what to install, and configure stops where
# tests are on.
find_program(IDBANNER_WINE64 NAMES wine64 wine
  PATHS /usr/lib/wine /usr/lib/x86_64-linux-gnu/wine)
if(IDBANNER_WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${IDBANNER_WINE64})
  # Its server, beside it where Debian keeps both.
  cmake_path(GET IDBANNER_WINE64 PARENT_PATH idbanner_wine_dir)
  find_program(IDBANNER_WINESERVER NAMES wineserver64 wineserver HINTS ${idbanner_wine_dir}
    PATHS /usr/lib/wine /usr/lib/x86_64-linux-gnu/wine)
elseif(NOT IDBANNER_MINGW_CLANG)
  set(IDBANNER_EMULATOR_MISSING "No 64-bit Wine loader found to run the tests; on Debian or \
Ubuntu, apt-get install wine64 (or configure with -DBUILD_TESTING=OFF)")
endif()

set(CMAKE_FIND_ROOT_PATH /usr/${IDBANNER_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
