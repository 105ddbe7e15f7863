# Helpers shared by every library folder.
#
# agent_library(<name> [DIRS <subdir>...] [DEPS <target>...])
#   A static library from the *.cpp files of the folder (and the given
#   subfolders). Files are globbed so that adding a source needs no edit here.
function(agent_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS" ${ARGN})
  set(globs ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(d IN LISTS ARG_DIRS)
    list(APPEND globs ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.cpp)
  endforeach()
  file(GLOB srcs CONFIGURE_DEPENDS ${globs})
  if(srcs)
    add_library(${name} STATIC ${srcs})
  else()
    add_library(${name} INTERFACE)
  endif()
  if(ARG_DEPS)
    if(srcs)
      target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    else()
      target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    endif()
  endif()
endfunction()

# agent_test_sources(<target>)
#   Compiles a test binary's sources as tests are: AGENT_TEST_COMPILE_OPTIONS
#   last, and AGENT_TEST_UNITY_BATCH files at a time when that is set. The
#   binary gets one generated source naming its tests/data folder
#   (common/testsupport/TestData.h); the other sources carry no path of the
#   clone, so ccache serves them to a clone elsewhere.
function(agent_test_sources target)
  set(AGENT_TEST_DATA_DIR ${CMAKE_CURRENT_SOURCE_DIR}/tests/data)
  set(data_src ${CMAKE_CURRENT_BINARY_DIR}/${target}_TestDataDir.cpp)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/TestDataDir.cpp.in ${data_src} @ONLY)
  target_sources(${target} PRIVATE ${data_src})
  set_source_files_properties(${data_src} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  target_compile_options(${target} PRIVATE ${AGENT_TEST_COMPILE_OPTIONS})
  if(AGENT_TEST_UNITY_BATCH GREATER 0)
    # Most of a test file's compile time goes to the same headers (GoogleTest
    # above all): a few files compiled as one unit read them once.
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${AGENT_TEST_UNITY_BATCH})
    # A file whose file-local names (or headers) clash with another test's
    # says so in its first lines and is compiled on its own (read when CMake
    # configures).
    get_target_property(srcs ${target} SOURCES)
    foreach(src IN LISTS srcs)
      get_filename_component(path ${src} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
      if(path MATCHES "\\.cpp$")
        file(READ ${path} head LIMIT 1024)
        if(head MATCHES "test-unit: alone")
          set_source_files_properties(${path} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
        endif()
      endif()
    endforeach()
  endif()
endfunction()

# agent_tests(<name> DEPS <target>...)
#   One GoogleTest binary from tests/*.cpp, registered with CTest. Its sources
#   are compiled by agent_test_sources (scripts/test compiles them with -O0:
#   test sources are most of a sanitizer build's time).
function(agent_tests name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  agent_test_sources(${name})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main Threads::Threads)
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "AGENT_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
endfunction()

# agent_bench(<name> DEPS <target>...)
#   One Google Benchmark binary from bench/*.cpp (built when benchmarks are on).
function(agent_bench name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  if(NOT AGENT_BENCH)
    return()
  endif()
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/bench/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark Threads::Threads)
endfunction()

# agent_fuzz(DEPS <target>...)
#   One libFuzzer binary per fuzz/*.cpp, named <file>_fuzz (clang, AGENT_FUZZ=ON).
function(agent_fuzz)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  if(NOT AGENT_FUZZ)
    return()
  endif()
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/*.cpp)
  foreach(src IN LISTS srcs)
    get_filename_component(stem ${src} NAME_WE)
    add_executable(${stem}_fuzz ${src})
    target_compile_options(${stem}_fuzz PRIVATE -fsanitize=fuzzer)
    target_link_options(${stem}_fuzz PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${stem}_fuzz PRIVATE ${ARG_DEPS} Threads::Threads)
  endforeach()
endfunction()
