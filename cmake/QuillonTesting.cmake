# GoogleTest built from its sources with the tests, the same for the native
# and the cross build; natively, an installed GoogleTest serves where its
# sources are missing.
set(QUILLON_GOOGLETEST_SOURCE_DIR /usr/src/googletest CACHE PATH
  "GoogleTest's sources (where Debian's googletest package puts them)")
if(EXISTS ${QUILLON_GOOGLETEST_SOURCE_DIR}/CMakeLists.txt)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  add_subdirectory(${QUILLON_GOOGLETEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
elseif(NOT CMAKE_CROSSCOMPILING)
  find_package(GTest REQUIRED)
else()
  message(FATAL_ERROR "No GoogleTest sources in ${QUILLON_GOOGLETEST_SOURCE_DIR}: install Debian's googletest "
    "package (scripts/setup does) or set QUILLON_GOOGLETEST_SOURCE_DIR")
endif()

include(GoogleTest)

# Registers a GoogleTest program with CTest: natively one CTest test per case
# (named with TEST_PREFIX in front, when given); under Wine one per program,
# so each program starts Wine once. OWN_DESKTOP (under Wine) runs the program
# on a display and in a Wine prefix of its own (scripts/wine-own-desktop), for
# programs that show windows, type and take the foreground; with SHARDS n, as
# n CTest tests target:0 to target:n-1 that each run every n-th case
# (GoogleTest's sharding), side by side. TIMEOUT is each Wine test's limit.
function(quillon_add_gtest target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "OWN_DESKTOP" "TEST_PREFIX;SHARDS;TIMEOUT" "")
  target_link_libraries(${target} PRIVATE GTest::gtest_main)
  if(NOT CMAKE_CROSSCOMPILING)
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST TEST_PREFIX "${arg_TEST_PREFIX}")
    return()
  endif()
  set(own_desktop ${PROJECT_SOURCE_DIR}/scripts/wine-own-desktop ${CMAKE_BINARY_DIR} $<TARGET_FILE:${target}>)
  if(NOT arg_OWN_DESKTOP)
    add_test(NAME ${target} COMMAND ${target})
    set(names ${target})
  elseif(NOT arg_SHARDS)
    add_test(NAME ${target} COMMAND ${own_desktop})
    set(names ${target})
  else()
    set(names)
    math(EXPR last "${arg_SHARDS} - 1")
    foreach(shard RANGE ${last})
      add_test(NAME ${target}:${shard} COMMAND ${own_desktop})
      set_tests_properties(${target}:${shard} PROPERTIES
        ENVIRONMENT "GTEST_TOTAL_SHARDS=${arg_SHARDS};GTEST_SHARD_INDEX=${shard}")
      list(APPEND names ${target}:${shard})
    endforeach()
  endif()
  if(arg_TIMEOUT)
    set_tests_properties(${names} PROPERTIES TIMEOUT ${arg_TIMEOUT})
  endif()
endfunction()
