# Helpers shared by the module folders.

# A plug-in or driver DLL of the system: links Ostrel, exports by .def when given.
function(add_plugin name)
  cmake_parse_arguments(P "" "DEF" "SOURCES;LIBS" ${ARGN})
  add_library(${name} SHARED ${P_SOURCES} ${P_DEF})
  target_link_libraries(${name} PRIVATE Ostrel ${P_LIBS})
  if(P_DEF)
    # Entry points are bound by ordinal only: the .def names them NONAME.
    target_link_options(${name} PRIVATE -Wl,--kill-at)
  endif()
endfunction()

# Windows libraries every GUI module of the system uses.
set(WIN_GUI_LIBS user32 gdi32 comctl32 comdlg32 kernel32 winmm ws2_32 advapi32 shell32)
