# GoogleTest, cross-built from Debian's sources, and one ctest entry per test
# program (a Wine process start costs too much for per-case discovery).
set(GTEST_SRC /usr/src/googletest)
if(NOT EXISTS ${GTEST_SRC}/CMakeLists.txt)
  message(FATAL_ERROR "GoogleTest sources missing: install the googletest package (scripts/setup.sh)")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
add_subdirectory(${GTEST_SRC} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# add_wine_test(name SOURCES ... [LIBS ...] [LOCKS ...] [TIMEOUT s]
#               [PTY port[:peerport] ...] [PTY_PEER command] [ALONE])
#   LOCKS: shared resources the test takes (e.g. named-events for "RQWait",
#   "SimEvent"); ctest never runs two tests holding the same lock at once.
#   PTY: the test runs with real COM ports of the prefix: each entry links
#   COM<port> to one end of a socat pseudo-terminal pair and, with ":peerport",
#   COM<peerport> to the other end (scripts/pty-port.sh). PTY_PEER runs a
#   command on the first pair's other end instead (PEER_PTY holds its path).
#   The ports are added to LOCKS.
#   ALONE: no other test runs meanwhile (tests that read the whole screen: any
#   other test's window could cover what they look at).
#   WRAP: a command that runs the test program (given after its own "--"),
#   e.g. one that starts a peer around it.
function(add_wine_test name)
  cmake_parse_arguments(T "ALONE" "TIMEOUT;PTY_PEER" "SOURCES;LIBS;LOCKS;PTY;WRAP" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE test_support gmock gtest ${T_LIBS})
  set(rundir ${CMAKE_BINARY_DIR}/testrun/${name})
  file(MAKE_DIRECTORY ${rundir})
  if(T_PTY)
    set(command ${CMAKE_SOURCE_DIR}/scripts/wine-run $<TARGET_FILE:${name}>)
    list(REVERSE T_PTY)
    list(LENGTH T_PTY count)
    set(index 0)
    foreach(entry ${T_PTY})
      math(EXPR index "${index} + 1")
      string(REPLACE ":" ";" ports ${entry})
      list(GET ports 0 port)
      set(wrap bash ${CMAKE_SOURCE_DIR}/scripts/pty-port.sh run ${port} --prefix ${CMAKE_BINARY_DIR}/wineprefix)
      list(APPEND T_LOCKS com${port})
      list(LENGTH ports n)
      if(n GREATER 1)
        list(GET ports 1 peer)
        list(APPEND wrap --peer-port ${peer})
        list(APPEND T_LOCKS com${peer})
      endif()
      if(index EQUAL count AND T_PTY_PEER)
        list(APPEND wrap --peer ${T_PTY_PEER})
      endif()
      set(command ${wrap} -- ${command})
    endforeach()
    add_test(NAME ${name} COMMAND ${command} WORKING_DIRECTORY ${rundir})
  elseif(T_WRAP)
    add_test(NAME ${name} COMMAND ${T_WRAP} -- ${CMAKE_SOURCE_DIR}/scripts/wine-run $<TARGET_FILE:${name}>
             WORKING_DIRECTORY ${rundir})
  else()
    add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${rundir})
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT})
  if(T_LOCKS)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK "${T_LOCKS}")
  endif()
  if(T_ALONE)
    set_tests_properties(${name} PROPERTIES RUN_SERIAL TRUE)
  endif()
endfunction()
