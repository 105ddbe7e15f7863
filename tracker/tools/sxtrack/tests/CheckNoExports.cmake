# Fails when the program exports a symbol of its own. Left out: the linker's
# markers, the sanitizers' runtime and C++ library templates that a shared
# library it uses also defines (the linker exports those to keep one copy).
execute_process(COMMAND nm -D --defined-only ${PROGRAM} OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm failed on ${PROGRAM}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${out}")
set(found)
foreach(l IN LISTS lines)
  string(REGEX REPLACE "^[0-9a-fA-F]* *[A-Za-z] " "" sym "${l}")
  string(REGEX REPLACE "@.*$" "" sym "${sym}")
  if(NOT sym MATCHES "^(_init|_fini|_edata|_end|__bss_start|_IO_stdin_used)$"
     AND NOT sym MATCHES "^__(asan|ubsan|lsan|tsan|sanitizer)_"
     AND NOT sym MATCHES "^_ZN?K?St"
     AND NOT l MATCHES " A ")
    list(APPEND found ${sym})
  endif()
endforeach()
if(found)
  message(FATAL_ERROR "sxtrack exports: ${found}")
endif()
