# The exported names of a shared deliverable, kept in one list (a name a
# line) that makes both link files: the version script of the Linux build
# and the exported-symbols list of the macOS build (each name with the
# leading underscore of Mach-O symbols).
#
# agent_write_export_files(NAMES <list file> MAP <out> EXP <out>)
#   Writes both files; usable in script mode as well.
# agent_exports(<target> <list file>)
#   Links the target so that it exports exactly the names of the list.

function(agent_write_export_files)
  cmake_parse_arguments(ARG "" "NAMES;MAP;EXP" "" ${ARGN})
  file(STRINGS ${ARG_NAMES} names REGEX "^[A-Za-z_][A-Za-z0-9_]*$")
  set(map "{\n  global:\n")
  set(exp "")
  foreach(name IN LISTS names)
    string(APPEND map "    ${name};\n")
    string(APPEND exp "_${name}\n")
  endforeach()
  string(APPEND map "  local:\n    *;\n};\n")
  file(WRITE ${ARG_MAP} "${map}")
  file(WRITE ${ARG_EXP} "${exp}")
endfunction()

function(agent_exports target names)
  set(map ${CMAKE_CURRENT_BINARY_DIR}/${target}.map)
  set(exp ${CMAKE_CURRENT_BINARY_DIR}/${target}.exp)
  agent_write_export_files(NAMES ${names} MAP ${map} EXP ${exp})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${names})
  if(APPLE)
    # ld64 has no -Bsymbolic-functions: hidden visibility and the two-level
    # namespace keep each library's statics its own.
    target_link_options(${target} PRIVATE -Wl,-exported_symbols_list,${exp})
    set_target_properties(${target} PROPERTIES LINK_DEPENDS ${exp})
  else()
    target_link_options(${target} PRIVATE -Wl,--version-script=${map} -Wl,-Bsymbolic-functions)
    set_target_properties(${target} PROPERTIES LINK_DEPENDS ${map})
  endif()
endfunction()
