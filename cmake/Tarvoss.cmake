# How the project's programs and tests are built, written once: warnings,
# how Plemondra is found at run time, and the wide entry point on Windows.

# Warnings for C++ sources (a resource script shares the target, and windres
# takes none of them).
add_library(tarvoss_warnings INTERFACE)
target_compile_options(tarvoss_warnings INTERFACE
    $<$<COMPILE_LANGUAGE:CXX>:-Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow>)
if(TARVOSS_WERROR)
    target_compile_options(tarvoss_warnings INTERFACE $<$<COMPILE_LANGUAGE:CXX>:-Werror>)
endif()

# The Windows headers as every Win32 file of ours wants them.
add_library(tarvoss_win32_definitions INTERFACE)
target_compile_definitions(tarvoss_win32_definitions INTERFACE
    STRICT UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)

# The version, written once in project(): a header the programs and the
# resource script read it from.
math(EXPR TARVOSS_VERSION_MINOR_NUMBER "${PROJECT_VERSION_MINOR} + 0")
configure_file(${CMAKE_CURRENT_LIST_DIR}/Tarvoss_Version.h.in ${PROJECT_BINARY_DIR}/generated/Tarvoss_Version.h @ONLY)
add_library(tarvoss_version INTERFACE)
target_include_directories(tarvoss_version INTERFACE ${PROJECT_BINARY_DIR}/generated ${CMAKE_CURRENT_LIST_DIR}/windows)
# No link time in a Windows binary: the same sources give the same bytes.
if(WIN32)
    target_link_options(tarvoss_version INTERFACE -Wl,--no-insert-timestamp)
endif()

# Settings a program and a test program share. WIDE_MAIN: the entry point is
# wmain or wWinMain, which MinGW links with -municode.
function(tarvoss_settings target wide_main)
    target_link_libraries(${target} PRIVATE tarvoss_warnings)
    if(WIN32 AND wide_main)
        target_link_options(${target} PRIVATE -municode)
    endif()
    if(NOT WIN32)
        # RUNPATH, not RPATH: LD_LIBRARY_PATH still comes first for those who set it.
        target_link_options(${target} PRIVATE -Wl,--enable-new-dtags)
    endif()
endfunction()

# A program users run. Plemondra is loaded by bare name: found beside the
# program in the build tree, and in LIBDIR/tarvoss once installed; the build
# tree's binary is the one installed.
function(tarvoss_program target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "WIDE_MAIN" "" "")
    tarvoss_settings(${target} "${arg_WIDE_MAIN}")
    if(NOT WIN32)
        set_target_properties(${target} PROPERTIES
            BUILD_WITH_INSTALL_RPATH ON INSTALL_RPATH "$ORIGIN;$ORIGIN/${TARVOSS_LIBDIR_FROM_BINDIR}")
    endif()
endfunction()

# A test program, or one that measures: Plemondra and its stand-ins are
# found beside it, as beside the program.
function(tarvoss_test target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "WIDE_MAIN" "" "")
    tarvoss_settings(${target} "${arg_WIDE_MAIN}")
    if(NOT WIN32)
        set_target_properties(${target} PROPERTIES BUILD_RPATH "$ORIGIN")
    endif()
endfunction()

# TARVOSS_SANITIZE: AddressSanitizer and UndefinedBehaviorSanitizer on every
# target (clang), the first finding fatal. TARVOSS_FUZZ: libFuzzer's
# coverage on top, and the fuzz targets.
option(TARVOSS_SANITIZE "AddressSanitizer and UndefinedBehaviorSanitizer everywhere" OFF)
option(TARVOSS_FUZZ "The libFuzzer targets, with the sanitizers" OFF)
if(TARVOSS_SANITIZE OR TARVOSS_FUZZ)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()
if(TARVOSS_FUZZ)
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# The real HEX files of the shared corpus, read in place by the suites that
# use them; empty (the default): those cases are skipped.
set(TARVOSS_REAL_CORPUS "" CACHE PATH "Folder of real Intel HEX files for the corpus tests")
