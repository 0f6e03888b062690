# Cross-building the 32-bit Windows binaries with MinGW-w64 on Linux.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

set(TARVOSS_MINGW_TRIPLE i686-w64-mingw32)
# The -posix variant: GoogleTest needs std::mutex and std::thread.
find_program(CMAKE_C_COMPILER NAMES ${TARVOSS_MINGW_TRIPLE}-gcc-posix ${TARVOSS_MINGW_TRIPLE}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${TARVOSS_MINGW_TRIPLE}-g++-posix ${TARVOSS_MINGW_TRIPLE}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${TARVOSS_MINGW_TRIPLE}-windres REQUIRED)

set(CMAKE_FIND_ROOT_PATH /usr/${TARVOSS_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Lets CTest and gtest_discover_tests run the cross-built programs.
find_program(TARVOSS_WINE wine)
if(TARVOSS_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${TARVOSS_WINE})
endif()
