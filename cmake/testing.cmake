# GoogleTest, cross-built from Debian's sources, and one ctest entry per test
# program (a Wine process start costs too much for per-case discovery).
set(GTEST_SRC /usr/src/googletest)
if(NOT EXISTS ${GTEST_SRC}/CMakeLists.txt)
  message(FATAL_ERROR "GoogleTest sources missing: install the googletest package (scripts/setup.sh)")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
add_subdirectory(${GTEST_SRC} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# add_wine_test(name SOURCES ... [LIBS ...] [LOCKS ...] [TIMEOUT s])
#   LOCKS: shared resources the test takes (e.g. named-events for "RQWait",
#   "SimEvent"); ctest never runs two tests holding the same lock at once.
function(add_wine_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;LOCKS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE test_support gmock gtest ${T_LIBS})
  set(rundir ${CMAKE_BINARY_DIR}/testrun/${name})
  file(MAKE_DIRECTORY ${rundir})
  add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${rundir})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT})
  if(T_LOCKS)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK "${T_LOCKS}")
  endif()
endfunction()
