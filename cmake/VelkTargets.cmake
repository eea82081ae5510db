# Helpers for the project's libraries, tests and programs.

set(VELK_COMMON_DEFINITIONS
  _WIN32_WINNT=0x0A00 WINVER=0x0A00 _WIN32_IE=0x0A00 NTDDI_VERSION=0x0A000000
  STRICT _CRT_SECURE_NO_WARNINGS NOMINMAX)

# Narrow string literals are code page 1252, as the program's texts and file formats are.
set(VELK_COMMON_OPTIONS -Wall -Wextra -Werror=conditionally-supported -finput-charset=UTF-8 -fexec-charset=CP1252)

set(VELK_MANIFEST_RC ${CMAKE_SOURCE_DIR}/resources/common/manifest.rc)

function(velk_apply_common target)
  target_compile_definitions(${target} PRIVATE ${VELK_COMMON_DEFINITIONS})
  target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX,C>:${VELK_COMMON_OPTIONS}>)
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
endfunction()

# One precompiled header serves every target above the framework: each one of
# its own would cost over 100 MB of disk and a compile of its own.
add_library(velk_pch OBJECT ${CMAKE_CURRENT_LIST_DIR}/pch.cpp)
velk_apply_common(velk_pch)
target_include_directories(velk_pch PRIVATE ${CMAKE_SOURCE_DIR}/platform/afx/include)
target_precompile_headers(velk_pch PRIVATE <winsock2.h> <afx.h>)

# The test programs' precompiled header: the shared one's headers and gtest's,
# which cost every test source more to read than most tests take to compile.
add_library(velk_test_pch OBJECT ${CMAKE_CURRENT_LIST_DIR}/pch.cpp)
velk_apply_common(velk_test_pch)
target_include_directories(velk_test_pch PRIVATE ${CMAKE_SOURCE_DIR}/platform/afx/include)
target_link_libraries(velk_test_pch PRIVATE gtest)
target_precompile_headers(velk_test_pch PRIVATE <winsock2.h> <afx.h> <gtest/gtest.h>)

# Linked into every test program, compiled once: tells tools/test-run that the
# program's own code ran.
add_library(velk_test_start_mark OBJECT ${CMAKE_CURRENT_LIST_DIR}/TestStartMark.cpp)
velk_apply_common(velk_test_start_mark)
target_link_libraries(velk_test_start_mark PRIVATE gtest)

# Gives a target a precompiled header: the shared one, unless the target is
# part of the framework the shared one is made of.
function(velk_use_pch target)
  if(ARGN STREQUAL "<afx.h>" OR ARGN STREQUAL "<winsock2.h>;<afx.h>")
    target_precompile_headers(${target} REUSE_FROM velk_pch)
  else()
    target_precompile_headers(${target} PRIVATE ${ARGN})
  endif()
endfunction()

# velk_library(<name> [DEPS lib...] [PCH header...] [SYSLIBS lib...])
# Every *.cpp of the current folder (not tests/) makes up the library.
function(velk_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PCH;SYSLIBS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp)
  if(NOT _src)
    # A library whose first source has not been written yet only passes its dependencies on.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS} ${ARG_SYSLIBS})
    return()
  endif()
  add_library(${name} STATIC ${_src})
  velk_apply_common(${name})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} ${ARG_SYSLIBS})
  if(ARG_PCH)
    velk_use_pch(${name} ${ARG_PCH})
  endif()
endfunction()

function(velk_link_static target)
  target_link_options(${target} PRIVATE -static -static-libgcc -static-libstdc++)
endfunction()

# Resource scripts include .rc2 files and pictures that ninja does not see:
# every .rc of a target depends on all of them, so an edit rebuilds it.
function(velk_rc_depends)
  file(GLOB_RECURSE _inputs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/*.rc2 ${CMAKE_SOURCE_DIR}/resources/*.bmp
    ${CMAKE_SOURCE_DIR}/resources/*.ico ${CMAKE_SOURCE_DIR}/resources/*.png ${CMAKE_SOURCE_DIR}/resources/*.wmf
    ${CMAKE_SOURCE_DIR}/resources/*.cur ${CMAKE_SOURCE_DIR}/toolkit/*/res/*
    ${CMAKE_SOURCE_DIR}/canmonitor/res/* ${CMAKE_SOURCE_DIR}/service/res/* ${CMAKE_SOURCE_DIR}/app/shell/res/*
    ${CMAKE_SOURCE_DIR}/tray/res/*)
  foreach(_f ${ARGN})
    if(_f MATCHES "\\.rc$")
      set_source_files_properties(${_f} PROPERTIES OBJECT_DEPENDS "${_inputs}")
    endif()
  endforeach()
endfunction()

# velk_test(<name> DEPS lib... [PCH header...] [GUI: drives focus, activation or the pointer] [CLIPBOARD: uses
#           the clipboard] [SHARDS n: the tests split into n entries <name>.<lang>.<i>, which run side by side])
# tests/*.cpp and tests/*.rc of the current folder; a tests/main.cpp brings its own main.
# ctest runs each entry through tools/test-run; GUI and CLIPBOARD entries get an X display and a
# Wine prefix of their own there (the display and the prefix's wineserver hold the focus, the
# activation, the pointer and the clipboard), so they run side by side like all others.
function(velk_test name)
  cmake_parse_arguments(ARG "GUI;CLIPBOARD" "SHARDS" "DEPS;PCH" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.rc)
  if(NOT _src)
    return()
  endif()
  add_executable(${name} ${_src} ${VELK_MANIFEST_RC} $<TARGET_OBJECTS:velk_test_start_mark>)
  velk_rc_depends(${_src})
  velk_apply_common(${name})
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/tests/main.cpp)
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} gtest)
  else()
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} gtest_main)
  endif()
  if(ARG_PCH STREQUAL "<afx.h>" OR ARG_PCH STREQUAL "<winsock2.h>;<afx.h>")
    target_precompile_headers(${name} REUSE_FROM velk_test_pch)
  elseif(ARG_PCH)
    velk_use_pch(${name} ${ARG_PCH} <gtest/gtest.h>)
  endif()
  velk_link_static(${name})
  # Every test runs in a German and in an English Windows locale.
  set(_run ${CMAKE_SOURCE_DIR}/tools/test-run --start-mark --build ${CMAKE_BINARY_DIR}
           --prefix-base ${VELK_WINEPREFIX_BASE})
  if(ARG_GUI OR ARG_CLIPBOARD)
    list(APPEND _run --own-display)
  endif()
  foreach(lang de en)
    set(_env "VELK_LANG=${lang};VELK_CAPTURE_OUTPUT=1;VELK_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
    if(ARG_SHARDS)
      math(EXPR _last "${ARG_SHARDS} - 1")
      set(_tests)
      foreach(i RANGE ${_last})
        add_test(NAME ${name}.${lang}.${i}
                 COMMAND ${_run} --name ${name}.${lang}.${i} -- ${CMAKE_BINARY_DIR}/wine-run $<TARGET_FILE:${name}>
                         --gtest_brief=1)
        # A program is sharded because it runs longest: without times of its own (a new build
        # tree) ctest starts the entries of the highest cost first, and the short ones fill the end.
        set_tests_properties(${name}.${lang}.${i} PROPERTIES COST 100
          ENVIRONMENT "${_env};GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${i}")
        list(APPEND _tests ${name}.${lang}.${i})
      endforeach()
    else()
      add_test(NAME ${name}.${lang}
               COMMAND ${_run} --name ${name}.${lang} -- ${CMAKE_BINARY_DIR}/wine-run $<TARGET_FILE:${name}>
                       --gtest_brief=1)
      set_tests_properties(${name}.${lang} PROPERTIES ENVIRONMENT "${_env}")
      set(_tests ${name}.${lang})
    endif()
    # tools/test-run ends a hung run itself at 570 s; the rest is for its stacks, dumps and
    # clean-up: ended half-way by ctest, it left the slot's display to be stopped under the next run.
    set_tests_properties(${_tests} PROPERTIES TIMEOUT 780)
  endforeach()
endfunction()

# velk_program(<name> SOURCES ... RC ... DEPS ... [WINDOWS])
function(velk_program name)
  cmake_parse_arguments(ARG "WINDOWS" "" "SOURCES;RC;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES} ${ARG_RC})
  velk_rc_depends(${ARG_RC})
  velk_apply_common(${name})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  if(ARG_WINDOWS)
    target_link_options(${name} PRIVATE -mwindows)
  endif()
  velk_link_static(${name})
  # An optimised program keeps its debug information in <program>.debug beside it, named by
  # its debug link: Wine reads every section of an image when it starts the program, and the
  # debug sections are five times the size of the rest.
  if(CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo")
    add_custom_command(TARGET ${name} POST_BUILD
      COMMAND ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE:${name}> $<TARGET_FILE:${name}>.debug
      COMMAND ${CMAKE_OBJCOPY} --strip-debug --add-gnu-debuglink=$<TARGET_FILE:${name}>.debug $<TARGET_FILE:${name}>
      VERBATIM)
  endif()
endfunction()
