# One C++ runtime for every module: the shared libstdc++, libgcc and winpthread
# DLLs of the cross compiler, copied beside the binaries. Ostrel exports streams
# and std::vector lists that plug-ins use directly, so all modules must share
# one copy of the runtime (and one heap).
set(RUNTIME_DLLS)
foreach(dll libstdc++-6.dll libgcc_s_dw2-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                  OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
    file(GLOB path /usr/${TOOLCHAIN_PREFIX}/lib/${dll} /usr/lib/gcc/${TOOLCHAIN_PREFIX}/*-posix/${dll})
    list(GET path 0 path)
  endif()
  if(NOT EXISTS "${path}")
    message(FATAL_ERROR "runtime DLL ${dll} not found")
  endif()
  list(APPEND RUNTIME_DLLS ${path})
endforeach()
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
file(COPY ${RUNTIME_DLLS} DESTINATION ${CMAKE_BINARY_DIR}/bin)
