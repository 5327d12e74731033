# Helpers that declare the project's libraries, tests and benchmarks from the
# source files found in their folders.

set(TW_ROOT ${CMAKE_CURRENT_SOURCE_DIR})

# tw_library(<name> DIRS <dir>... [LINK <lib>...])
# A static library of every .cpp below the folders; declared only when there
# is at least one. Each folder and each of its subfolders is an include path.
function(tw_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;LINK" ${ARGN})
  set(sources "")
  set(includes "")
  foreach(dir ${ARG_DIRS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${TW_ROOT}/${dir}/*.cpp)
    list(APPEND sources ${found})
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${TW_ROOT}/${dir}/*.h)
    list(APPEND includes ${TW_ROOT}/${dir})
    foreach(h ${headers})
      get_filename_component(hdir ${h} DIRECTORY)
      list(APPEND includes ${hdir})
    endforeach()
  endforeach()
  if(NOT sources)
    return()
  endif()
  list(REMOVE_DUPLICATES includes)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${includes})
  target_compile_options(${name} PRIVATE ${TW_WARNINGS})
  if(ARG_LINK)
    target_link_libraries(${name} PUBLIC ${ARG_LINK})
  endif()
endfunction()

# tw_tests(<name> DIR <dir> LINK <lib>...)
# One GoogleTest executable of every .cpp below the folder plus the shared test
# main, registered with CTest test by test.
function(tw_tests name)
  cmake_parse_arguments(ARG "" "DIR" "LINK" ${ARGN})
  foreach(lib ${ARG_LINK})
    if(NOT TARGET ${lib} AND NOT lib MATCHES "::")
      return()
    endif()
  endforeach()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${TW_ROOT}/${ARG_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources} ${TW_ROOT}/Tests/Common/TestMain.cpp)
  # The shared support layer, then the library's own test helpers at the root
  # of its test folder (the tests themselves sit in folders mirroring the source).
  target_include_directories(${name} PRIVATE ${TW_ROOT}/Tests/Common ${TW_ROOT}/${ARG_DIR})
  target_compile_options(${name} PRIVATE ${TW_WARNINGS})
  target_compile_definitions(${name} PRIVATE
    TW_FIXTURES="${TW_ROOT}/Tests/Fixtures"
    TW_SOURCE_ROOT="${TW_ROOT}")
  target_link_libraries(${name} PRIVATE ${ARG_LINK} GTest::gtest GTest::gmock)
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# tw_fuzz_targets(DIR <dir> LINK <lib>... [LIBFUZZER])
# Each .cpp of the folder defines LLVMFuzzerTestOneInput. Built with a small
# driver that feeds it seeded random inputs and the files of
# Tests/Fixtures/Fuzz/<target>/, and registered as a test, so every test run
# exercises the targets under the sanitizers. With LIBFUZZER (clang only) each
# target is instead linked with libFuzzer into <build>/fuzz/, and they are
# gathered under the target TarnwickFuzzers; none is registered as a test.
function(tw_fuzz_targets)
  cmake_parse_arguments(ARG "LIBFUZZER" "DIR" "LINK" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${TW_ROOT}/${ARG_DIR}/*.cpp)
  if(ARG_LIBFUZZER)
    add_custom_target(TarnwickFuzzers)
  endif()
  foreach(src ${sources})
    get_filename_component(target ${src} NAME_WE)
    if(ARG_LIBFUZZER)
      add_executable(${target} ${src})
      target_link_options(${target} PRIVATE -fsanitize=fuzzer)
      set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
      add_dependencies(TarnwickFuzzers ${target})
    else()
      add_executable(${target} ${src} ${TW_ROOT}/Tests/Common/FuzzDriver.cpp)
      add_test(NAME ${target}
        COMMAND ${target} ${TW_ROOT}/Tests/Fixtures/Fuzz/${target})
    endif()
    target_include_directories(${target} PRIVATE ${TW_ROOT}/Tests/Common)
    target_compile_options(${target} PRIVATE ${TW_WARNINGS})
    target_link_libraries(${target} PRIVATE ${ARG_LINK})
  endforeach()
endfunction()

# tw_benchmarks(<name> DIR <dir> LINK <lib>...)
function(tw_benchmarks name)
  cmake_parse_arguments(ARG "" "DIR" "LINK" ${ARGN})
  foreach(lib ${ARG_LINK})
    if(NOT TARGET ${lib} AND NOT lib MATCHES "::")
      return()
    endif()
  endforeach()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${TW_ROOT}/${ARG_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_compile_options(${name} PRIVATE ${TW_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_LINK} benchmark::benchmark benchmark::benchmark_main)
  set_property(GLOBAL APPEND PROPERTY TW_BENCHMARKS ${name})
endfunction()
