# The modules of the tree and how each one builds.
#
# cmake/modules.txt lists the modules in build order with the modules each
# uses; tev_add_modules() (called once by the root CMakeLists.txt) adds their
# folders in that order, and each folder's CMakeLists.txt makes its target
# with tev_module().
#
# tev_module(<target> [LIBS <libraries...>] [TEST_LIBS <libraries...>] [SOURCES <files...>] [GUI_TESTS])
#   A static library of every *.cpp in the calling folder (not its
#   sub-folders) and the SOURCES (files of its own sub-folders), with headers included from the repository root
#   ("foundation/strings.h"). It links the targets of the modules that
#   modules.txt says it uses, and LIBS (outside libraries only: the modules
#   it uses come from the list, never from here).
#   tests/support/*.cpp become <target>_testing, the test helpers of the
#   module, which the tests of every module that uses this one link too.
#   tests/*_test.cpp become one GoogleTest program <target>_tests whose cases
#   are registered with CTest one by one, labelled "unit", or "gui" with
#   GUI_TESTS (tests that need a display). TEST_LIBS are linked into that
#   program only. GUI tests link the GUI test harness (testsupport/gui),
#   whose main starts the toolkit unless tests/support brings a main of its
#   own, and each test process runs on an X display of its own
#   (testsupport/gui/xvfb_test_launcher.sh).
#   A module marked "unity" in the list compiles its files (product, test
#   helpers and tests) in batches of sixteen, one compiler run a batch: the
#   headers and the inline code they share are compiled once a batch instead
#   of once a file. -DTEV_UNITY=OFF builds every file alone (it shows a file
#   that leans on an include of the file before it). Every header of the
#   module also gets a unit of its own that holds only its include
#   (tev_headers_alone), so a header that does not compile alone fails the build;
#   with g++ the units are checked syntax-only after a precompiled prefix of the
#   external headers each brings anyway (scripts/header_alone.py).

option(TEV_UNITY "Modules marked unity in cmake/modules.txt build in unity batches" ON)
function(tev_unity target unity)
  # Sixteen files a batch compile the shared headers half as often as eight
  # and cost less CPU over a whole build. -DCMAKE_UNITY_BUILD_BATCH_SIZE=<n>
  # still picks another size (0: each module as one batch).
  set(batch 16)
  if(DEFINED CMAKE_UNITY_BUILD_BATCH_SIZE)
    set(batch ${CMAKE_UNITY_BUILD_BATCH_SIZE})
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ${unity} UNITY_BUILD_BATCH_SIZE ${batch})
  if(unity AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # In a batch the source files are included ones, and g++ takes a class
    # that derives from a file's anonymous-namespace fixture for one in a
    # header, where that would be a fault.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

set(TEV_MODULE_LIST ${CMAKE_CURRENT_LIST_DIR}/modules.txt)
# The build's own Python scripts (the header-alone launcher, the checks).
find_program(TEV_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
find_program(TEV_PYTHON python3 REQUIRED)

# Reads modules.txt into the global properties TEV_MODULES (the folders in
# order), TEV_USES:<folder> and TEV_MARKS:<folder>.
function(tev_read_modules)
  # An edit of the list configures the tree again.
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${TEV_MODULE_LIST})
  file(STRINGS ${TEV_MODULE_LIST} lines)
  set(folders)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "#.*$" "" line "${line}")
    string(STRIP "${line}" line)
    if(line STREQUAL "")
      continue()
    endif()
    set(marks "")
    if(line MATCHES "^([^[]*)\\[([^]]*)\\]$")
      set(line "${CMAKE_MATCH_1}")
      string(REPLACE "," ";" marks "${CMAKE_MATCH_2}")
      list(TRANSFORM marks STRIP)
    endif()
    separate_arguments(words UNIX_COMMAND "${line}")
    list(POP_FRONT words folder)
    if(folder IN_LIST folders)
      message(FATAL_ERROR "${TEV_MODULE_LIST}: '${folder}' is listed twice")
    endif()
    foreach(used IN LISTS words)
      if(NOT used IN_LIST folders)
        message(FATAL_ERROR "${TEV_MODULE_LIST}: '${folder}' uses '${used}', which is not listed above it")
      endif()
    endforeach()
    list(APPEND folders ${folder})
    set_property(GLOBAL PROPERTY "TEV_USES:${folder}" "${words}")
    set_property(GLOBAL PROPERTY "TEV_MARKS:${folder}" "${marks}")
  endforeach()
  set_property(GLOBAL PROPERTY TEV_MODULES "${folders}")
endfunction()

function(tev_add_modules)
  tev_read_modules()
  get_property(folders GLOBAL PROPERTY TEV_MODULES)
  foreach(folder IN LISTS folders)
    if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${folder}/CMakeLists.txt)
      message(FATAL_ERROR "${TEV_MODULE_LIST} lists '${folder}', which has no CMakeLists.txt")
    endif()
    add_subdirectory(${folder})
  endforeach()
endfunction()

function(tev_module name)
  cmake_parse_arguments(ARG "GUI_TESTS" "" "LIBS;TEST_LIBS;DEPS;TEST_DEPS;SOURCES" ${ARGN})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  if(ARG_DEPS OR ARG_TEST_DEPS)
    message(FATAL_ERROR "${folder}: tev_module takes LIBS and TEST_LIBS now; the modules it uses go "
                        "on its line in cmake/modules.txt")
  endif()
  get_property(folders GLOBAL PROPERTY TEV_MODULES)
  if(NOT folder IN_LIST folders)
    message(FATAL_ERROR "'${folder}' is not in cmake/modules.txt: add the line "
                        "'${folder}  <folders of the modules it uses>' below those modules")
  endif()
  get_property(uses GLOBAL PROPERTY "TEV_USES:${folder}")
  get_property(marks GLOBAL PROPERTY "TEV_MARKS:${folder}")
  set(used_targets)
  foreach(used IN LISTS uses)
    get_property(target GLOBAL PROPERTY "TEV_TARGET:${used}")
    if(NOT target)
      message(FATAL_ERROR "${folder} uses ${used}, whose CMakeLists.txt makes no tev_module")
    endif()
    list(APPEND used_targets ${target})
  endforeach()
  set_property(GLOBAL PROPERTY "TEV_TARGET:${folder}" ${name})

  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(APPEND sources ${ARG_SOURCES})
  if(sources)
    add_library(${name} STATIC ${sources})
    set(scope PUBLIC)
  else()
    add_library(${name} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${name} ${scope} ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} ${scope} ${used_targets} ${ARG_LIBS} Threads::Threads)
  set(unity OFF)
  if(TEV_UNITY AND "unity" IN_LIST marks)
    set(unity ON)
  endif()
  if(sources)
    tev_unity(${name} ${unity})
  endif()

  if("tests-only" IN_LIST marks)
    if(sources)
      tev_test_code(${name})
    endif()
    # Test helpers have no helpers of their own; their tests link them alone.
    add_library(${name}_testing INTERFACE)
    target_link_libraries(${name}_testing INTERFACE ${name} GTest::gmock GTest::gtest)
    set(label unit)
    if(ARG_GUI_TESTS)
      set(label gui)
    endif()
    tev_module_tests(${name} ${label})
    tev_headers_alone(${name} ${folder} ${name}_testing)
    return()
  endif()

  # The module's test helpers, and those of the modules it uses.
  set(used_testing)
  foreach(target IN LISTS used_targets)
    if(TARGET ${target}_testing)
      list(APPEND used_testing ${target}_testing)
    endif()
  endforeach()
  file(GLOB support CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/support/*.cpp)
  if(support)
    add_library(${name}_testing STATIC ${support})
    tev_test_code(${name}_testing)
    # Helpers open the shipped device library and fixtures by their path.
    target_compile_definitions(${name}_testing PRIVATE TEV_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    tev_unity(${name}_testing ${unity})
    set(scope PUBLIC)
  else()
    add_library(${name}_testing INTERFACE)
    set(scope INTERFACE)
  endif()
  target_link_libraries(${name}_testing ${scope} ${name} ${used_testing} tev_testsupport GTest::gmock GTest::gtest)

  set(label unit)
  if(ARG_GUI_TESTS)
    set(label gui)
  endif()
  tev_module_tests(${name} ${label} ${ARG_TEST_LIBS})
  if(TARGET ${name}_tests)
    tev_unity(${name}_tests ${unity})
  endif()
  set(test_side ${name}_testing ${ARG_TEST_LIBS})
  if(ARG_GUI_TESTS)
    list(APPEND test_side tev_testsupport_gui)
  endif()
  tev_headers_alone(${name} ${folder} "${test_side}")
endfunction()

# Every header of a module compiles alone: one translation unit per header,
# holding nothing but its include, built with the module. A unity batch hides
# a header that leans on what an earlier file of its batch included; these
# units do not. Headers of the module's own sub-folders count (tests/,
# bench/, fuzz/ and the folders of its SOURCES), those of sub-folders that
# are modules of their own are theirs. Product headers see what the module's
# own files see; those of tests/, bench/ and fuzz/ what its tests see.
function(tev_headers_alone name folder test_side)
  file(GLOB_RECURSE headers RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  get_property(folders GLOBAL PROPERTY TEV_MODULES)
  set(product)
  set(testing)
  foreach(header IN LISTS headers)
    set(owned ON)
    foreach(other IN LISTS folders)
      string(LENGTH "${folder}/" length)
      string(SUBSTRING "${other}/" 0 ${length} head)
      if(NOT other STREQUAL folder AND head STREQUAL "${folder}/")
        file(RELATIVE_PATH inside ${PROJECT_SOURCE_DIR}/${folder} ${PROJECT_SOURCE_DIR}/${other})
        string(FIND "${header}" "${inside}/" at)
        if(at EQUAL 0)
          set(owned OFF)
          break()
        endif()
      endif()
    endforeach()
    if(NOT owned)
      continue()
    endif()
    string(MAKE_C_IDENTIFIER "${header}" stem)
    set(unit ${CMAKE_CURRENT_BINARY_DIR}/header_alone/${stem}.cpp)
    set(text "#include \"${folder}/${header}\"\n")
    if(EXISTS ${unit})
      file(READ ${unit} old)
    else()
      set(old "")
    endif()
    if(NOT old STREQUAL text)
      file(WRITE ${unit} "${text}")
    endif()
    if(header MATCHES "(^|/)(tests|bench|fuzz)/")
      list(APPEND testing ${unit})
    else()
      list(APPEND product ${unit})
    endif()
  endforeach()
  foreach(side product testing)
    if(NOT ${side})
      continue()
    endif()
    set(target ${name}_${side}_headers)
    add_library(${target} OBJECT ${${side}})
    set_target_properties(${target} PROPERTIES UNITY_BUILD OFF)
    # Nothing of a lone header is emitted: optimising and debugging data
    # would only cost time.
    target_compile_options(${target} PRIVATE -O0 -g0)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      # Checked syntax-only after a precompiled prefix of the external
      # headers the header brings anyway (scripts/header_alone.py): the
      # standard library and the toolkit are parsed once per set of options,
      # not once per header. Not through ccache, whose entries could not
      # share a prefix between trees; a measuring launcher stays first.
      set(launcher)
      if(CMAKE_CXX_COMPILER_LAUNCHER AND NOT CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
        list(APPEND launcher ${CMAKE_CXX_COMPILER_LAUNCHER})
      endif()
      # The interpreter without site packages or its environment: it starts
      # once a unit.
      list(APPEND launcher ${TEV_PYTHON} -S -E -s ${PROJECT_SOURCE_DIR}/scripts/header_alone.py
           ${PROJECT_BINARY_DIR}/header_prefixes)
      set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER "${launcher}")
    endif()
    if(side STREQUAL "product")
      target_link_libraries(${target} PRIVATE ${name})
    else()
      target_link_libraries(${target} PRIVATE ${test_side})
      if(TARGET ${name}_tests)
        # What the module's tests define, those given after tev_module too.
        target_compile_definitions(${target} PRIVATE $<TARGET_PROPERTY:${name}_tests,COMPILE_DEFINITIONS>)
      else()
        target_compile_definitions(${target} PRIVATE
          TEV_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
          TEV_TEST_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests"
          TEV_BINARY_DIR="${PROJECT_BINARY_DIR}")
      endif()
    endif()
    set_property(GLOBAL APPEND PROPERTY TEV_HEADER_TARGETS ${target})
  endforeach()
endfunction()

# Test code is optimised for debugging (-Og) in the optimised builds: the
# code that GoogleTest's assertions expand to is most of the build's work,
# -O2 takes some 40% longer over it than -Og, and the tests gain nothing. The
# libraries under test keep their flags; only the test files and helpers
# (with the inline code they instantiate) are built this way. Tests that
# build programs or libraries of their own by hand call it too.
function(tev_test_code target)
  target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo,Release,MinSizeRel>:-Og>)
endfunction()

function(tev_module_tests name label)
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*_test.cpp)
  if(NOT tests)
    return()
  endif()
  add_executable(${name}_tests ${tests})
  tev_test_code(${name}_tests)
  if(label STREQUAL "gui")
    # The harness's main is taken only when the program brings none.
    target_link_libraries(${name}_tests PRIVATE ${name}_testing ${ARGN} tev_testsupport_gui)
    set_target_properties(${name}_tests PROPERTIES
      CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/testsupport/gui/xvfb_test_launcher.sh)
  else()
    target_link_libraries(${name}_tests PRIVATE ${name}_testing ${ARGN} GTest::gtest_main)
  endif()
  target_compile_definitions(${name}_tests PRIVATE
    TEV_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    TEV_TEST_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests"
    TEV_BINARY_DIR="${PROJECT_BINARY_DIR}")
  string(REGEX REPLACE "^tev_" "" prefix ${name})
  gtest_discover_tests(${name}_tests
    TEST_PREFIX "${prefix}."
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 120 LABELS ${label})
endfunction()

# tev_fuzz_target(<name> LIBS <libraries...> [SEEDS_TEST <test name>] [SEEDS <folder>] [CORPUS_TEST])
#   A fuzzing entry point <name>.cpp of the calling fuzz/ folder. With
#   -DTEV_FUZZ=ON (clang) it is a libFuzzer program, run by hand:
#     CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DTEV_FUZZ=ON
#     cmake --build build-fuzz --target json_fuzz
#     build-fuzz/foundation/fuzz/json_fuzz -max_total_time=600 scratch/ foundation/fuzz/corpus/json_fuzz
#   Elsewhere it gets the plain driver (foundation/fuzz/fuzz_driver.cpp), and
#   CTest runs, as ordinary tests: with SEEDS_TEST the folder's seeds/ (or the
#   SEEDS folder, for targets that share a fuzz/ folder) and 20000 mutations
#   of them; with CORPUS_TEST, as fuzz.<name>, the corpus in
#   corpus/<name>/ (the seeds and every input that once failed).
# The plain driver, compiled once for every entry point that links it
# (tev_fuzz_target and the modules' own fuzz functions).
if(NOT TEV_FUZZ)
  add_library(tev_fuzz_driver OBJECT ${PROJECT_SOURCE_DIR}/foundation/fuzz/fuzz_driver.cpp)
endif()

function(tev_fuzz_target name)
  cmake_parse_arguments(ARG "CORPUS_TEST" "SEEDS_TEST;SEEDS" "LIBS" ${ARGN})
  if(NOT ARG_SEEDS)
    set(ARG_SEEDS seeds)
  endif()
  if(TEV_FUZZ)
    add_executable(${name} ${name}.cpp)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  else()
    add_executable(${name} ${name}.cpp)
    target_link_libraries(${name} PRIVATE tev_fuzz_driver)
    if(ARG_SEEDS_TEST)
      file(GLOB seeds LIST_DIRECTORIES false CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_SEEDS}/*)
      add_test(NAME ${ARG_SEEDS_TEST} COMMAND ${name} --mutate 20000 ${seeds})
      set_tests_properties(${ARG_SEEDS_TEST} PROPERTIES TIMEOUT 120 LABELS unit)
    endif()
    if(ARG_CORPUS_TEST)
      add_test(NAME fuzz.${name} COMMAND ${name} ${CMAKE_CURRENT_SOURCE_DIR}/corpus/${name})
      set_tests_properties(fuzz.${name} PROPERTIES TIMEOUT 120 LABELS unit)
    endif()
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
endfunction()

