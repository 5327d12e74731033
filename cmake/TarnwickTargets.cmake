# Helpers that declare the project's libraries, tests and benchmarks from the
# source files found in their folders.

set(TW_ROOT ${CMAKE_CURRENT_SOURCE_DIR})

# tw_library(<name> DIRS <dir>... [LINK <lib>...] [PLATFORM_LINK <lib>...])
# A static library of every .cpp below the folders; declared only when there
# is at least one. Each folder and each of its subfolders is an include path:
# public, except for the Platform/ folders, which only the library itself
# sees (and the tests, fuzz targets and benchmarks, which add them through
# tw_platform_includes). The PLATFORM_LINK libraries are the engines behind
# the Platform/ folders: linked, but their headers are not handed on.
function(tw_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;LINK;PLATFORM_LINK" ${ARGN})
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
  set(platform "")
  foreach(dir ${includes})
    if(dir MATCHES "/Platform(/|$)")
      list(APPEND platform ${dir})
    endif()
  endforeach()
  if(platform)
    list(REMOVE_ITEM includes ${platform})
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${includes})
  if(platform)
    target_include_directories(${name} PRIVATE ${platform})
    set_property(GLOBAL APPEND PROPERTY TW_PLATFORM_INCLUDES ${platform})
  endif()
  target_compile_options(${name} PRIVATE ${TW_WARNINGS})
  if(ARG_LINK)
    target_link_libraries(${name} PUBLIC ${ARG_LINK})
  endif()
  if(ARG_PLATFORM_LINK)
    target_link_libraries(${name} PRIVATE ${ARG_PLATFORM_LINK})
    set_property(GLOBAL APPEND PROPERTY TW_PLATFORM_LINK ${ARG_PLATFORM_LINK})
  endif()
endfunction()

# tw_platform_includes(<target>)
# The private Platform/ folders of every library declared so far, and the
# headers of the engines behind them, for the targets that test or measure
# the platform layers themselves.
function(tw_platform_includes target)
  get_property(platform GLOBAL PROPERTY TW_PLATFORM_INCLUDES)
  if(platform)
    target_include_directories(${target} PRIVATE ${platform})
  endif()
  get_property(engines GLOBAL PROPERTY TW_PLATFORM_LINK)
  if(engines)
    list(REMOVE_DUPLICATES engines)
    target_link_libraries(${target} PRIVATE ${engines})
  endif()
endfunction()

# tw_tests(<name> DIR <dir> [EXTRA_DIRS <dir>...] LINK <lib>... [TSAN_SUITES <suite>...])
# One GoogleTest executable of every .cpp below the folder plus the shared test
# main, registered with CTest test by test. The tests of the TSAN_SUITES carry
# the label "tsan": the ThreadSanitizer tree runs those (make test-tsan).
function(tw_tests name)
  cmake_parse_arguments(ARG "" "DIR" "LINK;TSAN_SUITES;EXTRA_DIRS" ${ARGN})
  foreach(lib ${ARG_LINK})
    if(NOT TARGET ${lib} AND NOT lib MATCHES "::")
      return()
    endif()
  endforeach()
  set(sources "")
  foreach(dir ${ARG_DIR} ${ARG_EXTRA_DIRS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${TW_ROOT}/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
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
  tw_platform_includes(${name})
  if(ARG_TSAN_SUITES)
    list(TRANSFORM ARG_TSAN_SUITES APPEND ".*" OUTPUT_VARIABLE patterns)
    list(JOIN patterns ":" filter)
    gtest_discover_tests(${name}
      TEST_FILTER "${filter}"
      DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" LABELS tsan)
    set(filter "-${filter}")
  else()
    set(filter "*")
  endif()
  gtest_discover_tests(${name}
    TEST_FILTER "${filter}"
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
    tw_platform_includes(${target})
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
  # The reference-program runner is shared with the tests.
  target_include_directories(${name} PRIVATE ${TW_ROOT}/Tests/Common)
  target_compile_options(${name} PRIVATE ${TW_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_LINK} benchmark::benchmark benchmark::benchmark_main)
  tw_platform_includes(${name})
  set_property(GLOBAL APPEND PROPERTY TW_BENCHMARKS ${name})
endfunction()
