# kelpa_area_library(<target> [DEPS <libs...>] [PCH <headers...>])
# One static library per area, from every .cpp under the calling directory.
function(kelpa_area_library target)
  cmake_parse_arguments(ARG "" "" "DEPS;PCH" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.cc)
  add_library(${target} STATIC ${sources})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  if(ARG_PCH)
    target_precompile_headers(${target} PRIVATE ${ARG_PCH})
  endif()
endfunction()

# kelpa_area_tests(<target> [DEPS <libs...>] [PCH <headers...>])
# One GoogleTest executable per area, from every .cpp under the calling directory,
# registered with CTest. Each test runs with a fresh application home (tests/support).
function(kelpa_area_tests target)
  cmake_parse_arguments(ARG "" "" "DEPS;PCH" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} kelpa_test_support GTest::gmock)
  if(ARG_PCH)
    target_precompile_headers(${target} PRIVATE ${ARG_PCH})
  endif()
  gtest_discover_tests(${target}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "KELPA_RESOURCES=${PROJECT_BINARY_DIR}/resources:${PROJECT_SOURCE_DIR}/resources" TIMEOUT 300)
endfunction()
