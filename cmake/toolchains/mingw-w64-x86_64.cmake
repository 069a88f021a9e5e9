# Cross compiling for Windows x86-64 with MinGW-w64, and running the tests
# under Wine.  On Debian and Ubuntu: apt-get install g++-mingw-w64-x86-64-posix,
# and wine64 for the tests.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(IDBANNER_MINGW_TRIPLE x86_64-w64-mingw32)
find_program(IDBANNER_MINGW_CXX NAMES ${IDBANNER_MINGW_TRIPLE}-g++-posix ${IDBANNER_MINGW_TRIPLE}-g++)
if(NOT IDBANNER_MINGW_CXX)
  message(FATAL_ERROR "No MinGW-w64 x86-64 C++ compiler found; on Debian or Ubuntu, "
                      "apt-get install g++-mingw-w64-x86-64-posix")
endif()
set(CMAKE_CXX_COMPILER ${IDBANNER_MINGW_CXX})
find_program(CMAKE_RC_COMPILER NAMES ${IDBANNER_MINGW_TRIPLE}-windres)

# The tests run the programs under Wine, which only they need.  Debian's
# wine64 keeps its 64-bit loader off PATH.
find_program(IDBANNER_WINE64 NAMES wine64 PATHS /usr/lib/wine)
if(IDBANNER_WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${IDBANNER_WINE64})
elseif(NOT CMAKE_IN_TRY_COMPILE AND (NOT DEFINED BUILD_TESTING OR BUILD_TESTING))
  message(FATAL_ERROR "No 64-bit Wine loader found to run the tests; on Debian or Ubuntu, "
                      "apt-get install wine64 (or -DBUILD_TESTING=OFF to build without tests)")
endif()

set(CMAKE_FIND_ROOT_PATH /usr/${IDBANNER_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
