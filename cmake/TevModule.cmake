# tev_module(<name> [DEPS <targets...>])
#   A static library of every *.cpp in the calling folder (not its tests/),
#   with headers included from the repository root ("foundation/strings.h").
#   When a tests/ folder exists, its *_test.cpp files become one GoogleTest
#   program <name>_tests whose cases are registered with CTest one by one.
function(tev_module name)
  cmake_parse_arguments(ARG "" "" "DEPS;TEST_DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} Threads::Threads)
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS} Threads::Threads)
  endif()
  tev_module_tests(${name} DEPS ${ARG_TEST_DEPS})
endfunction()

function(tev_module_tests name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*_test.cpp)
  if(NOT tests)
    return()
  endif()
  file(GLOB test_support CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/support/*.cpp)
  add_executable(${name}_tests ${tests} ${test_support})
  target_link_libraries(${name}_tests PRIVATE ${name} ${ARG_DEPS} tev_testsupport GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name}_tests PRIVATE
    TEV_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    TEV_TEST_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests"
    TEV_BINARY_DIR="${PROJECT_BINARY_DIR}")
  string(REGEX REPLACE "^tev_" "" prefix ${name})
  gtest_discover_tests(${name}_tests
    TEST_PREFIX "${prefix}."
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 120)
endfunction()
