# KELPA_LIBRARY_KIND: STATIC, or SHARED with KELPA_SHARED_LIBS. With shared
# libraries a test program links in seconds, and a touched source relinks its
# own library only: the programs above it load the new one when they start.
if(KELPA_SHARED_LIBS)
  set(KELPA_LIBRARY_KIND SHARED)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  set(CMAKE_LINK_DEPENDS_NO_SHARED ON)
else()
  set(KELPA_LIBRARY_KIND STATIC)
endif()

# kelpa_area_library(<target> [WITHOUT_SCREENS] [DEPS <libs...>])
# One library per area, from every .cpp under the calling directory.
# WITHOUT_SCREENS leaves out the area's screens/ folder (see kelpa_screens_library).
function(kelpa_area_library target)
  cmake_parse_arguments(ARG "WITHOUT_SCREENS" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.cc)
  if(ARG_WITHOUT_SCREENS)
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/screens/")
  endif()
  if(NOT sources)
    # An area whose first classes are still to come links as nothing.
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    return()
  endif()
  add_library(${target} ${KELPA_LIBRARY_KIND} ${sources})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
endfunction()

# kelpa_screens_library(<target> [DEPS <libs...>])
# The screens of an area: every .cpp under the calling directory's screens/
# folder, a library above the area's data library and kelpa_common. An area
# whose screens are still to come links as nothing.
function(kelpa_screens_library target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/screens/*.cpp)
  if(NOT sources)
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${target} ${KELPA_LIBRARY_KIND} ${sources})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
endfunction()

# kelpa_area_tests(<target> [DEPS <libs...>] [ENV <name=value...>] [PER_SHARD <n>])
# One GoogleTest executable per area, from every .cpp under the calling directory,
# registered with CTest as a few shards, each one process that runs its share of
# the tests (tests/support/run-gtest). Each test still runs with a fresh
# application home and fresh singletons (tests/support): a process per test would
# spend most of the suite's time starting processes. PER_SHARD overrides the
# shard size for areas whose tests each take many seconds (several phones).
set(KELPA_TESTS_PER_SHARD 60 CACHE STRING "About how many tests one CTest shard runs")
function(kelpa_area_tests target)
  cmake_parse_arguments(ARG "" "PER_SHARD" "DEPS;ENV" ${ARGN})
  set(per_shard ${KELPA_TESTS_PER_SHARD})
  if(ARG_PER_SHARD)
    set(per_shard ${ARG_PER_SHARD})
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} kelpa_test_support GTest::gmock)
  # In the optimised pass the client's code is what must show the faults that
  # optimisation brings out; the tests' own code compiles at -O1, about two
  # thirds of the code generation time of -O2 for the same test sources.
  target_compile_options(${target} PRIVATE $<$<CONFIG:Release>:-O1>)

  # Shards from a count of the test definitions in the sources.
  set(count 0)
  foreach(source ${sources})
    file(STRINGS ${source} definitions REGEX "^(TEST|TEST_F|TEST_P|TYPED_TEST)\\(")
    list(LENGTH definitions n)
    math(EXPR count "${count} + ${n}")
  endforeach()
  math(EXPR shards "(${count} + ${per_shard} - 1) / ${per_shard}")
  if(shards LESS 1)
    set(shards 1)
  endif()
  math(EXPR last "${shards} - 1")
  foreach(index RANGE ${last})
    set(name ${target}.${index})
    add_test(NAME ${name}
      COMMAND ${PROJECT_SOURCE_DIR}/tests/support/run-gtest $<TARGET_FILE:${target}> ${index} ${shards})
    set_tests_properties(${name} PROPERTIES
      # The checkout's folder for tests that read its files (tests/support/TestPaths.h).
      # No sound device unless a test chooses SDL's disk driver itself.
      ENVIRONMENT "KELPA_SOURCE_DIR=${PROJECT_SOURCE_DIR};KELPA_RESOURCES=${PROJECT_BINARY_DIR}/resources:${PROJECT_SOURCE_DIR}/resources;SDL_AUDIODRIVER=none;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/support/lsan.supp;${ARG_ENV}"
      # A shard runs its tests one after another, and a failed test once more:
      # the run program's shard (several phones per test) needs room on two cores.
      TIMEOUT 1800)
  endforeach()
endfunction()

# kelpa_sqlite_resource(<output variable> <script name> <database name> <comment>)
# A database built from an SQL script of resources/ with the sqlite3 tool into
# <build>/resources, where the bundle finds it; written under a temporary name
# and renamed, so a failed script leaves no half-built file. Sets the variable
# to the database's path, for the target that depends on it.
function(kelpa_sqlite_resource out script database comment)
  find_program(KELPA_SQLITE3 sqlite3 REQUIRED)
  set(source ${PROJECT_SOURCE_DIR}/resources/${script})
  set(built ${PROJECT_BINARY_DIR}/resources/${database})
  add_custom_command(
    OUTPUT ${built}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/resources
    COMMAND ${CMAKE_COMMAND} -E rm -f ${built}.part
    COMMAND ${KELPA_SQLITE3} -bail ${built}.part ".read ${source}"
    COMMAND ${CMAKE_COMMAND} -E rename ${built}.part ${built}
    DEPENDS ${source}
    COMMENT "${comment}"
    VERBATIM)
  set(${out} ${built} PARENT_SCOPE)
endfunction()
