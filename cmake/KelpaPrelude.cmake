# kelpa_use_prelude()
# Parses the headers of cmake/Prelude.hxx (the standard library, fmt, JSON,
# and GoogleTest and GoogleMock for the tests) once per set of compile flags,
# into a clang precompiled header that every C++ unit of the tree is handed
# (-include-pch). In a batch about half of the compile time went to parsing
# these headers again.
#
# A precompiled header names the file and folder it was made from, so CMake's
# own (made from a header in the build folder) differs from one clone to the
# next, and every compile that reads it missed the compiler cache in a clone
# elsewhere. This one is made from the header read on standard input with
# the root as working folder: it is the same file in every clone, and the
# cache (which hashes it) serves a clone in another folder.
#
# clang refuses a precompiled header made with another optimisation level,
# sanitizer set or thread setting, so there is one per kind of target: the
# client's libraries (-O1), those that carry libFuzzer's coverage counters,
# and the tests and tools (-O0, with GoogleTest). The fuzz targets themselves
# compile without one. Call once, after every target is made.
function(kelpa_use_prelude)
  set(header ${PROJECT_SOURCE_DIR}/cmake/Prelude.hxx)
  string(TOUPPER "${CMAKE_BUILD_TYPE}" config)
  separate_arguments(base UNIX_COMMAND "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${config}}")
  list(APPEND base ${CMAKE_CXX20_STANDARD_COMPILE_OPTION} ${KELPA_COMMON_COMPILE_OPTIONS}
       -Xclang -fno-pch-timestamp -fpch-instantiate-templates)
  # The definitions GoogleTest's package hands its users (as options), so that
  # the tests' command lines match their header's.
  get_target_property(gtest_options GTest::gtest INTERFACE_COMPILE_OPTIONS)
  set(gtest_definitions)
  foreach(option IN LISTS gtest_options)
    if(option MATCHES "^-D")
      list(APPEND gtest_definitions ${option})
    endif()
  endforeach()

  kelpa_collect_compiled_targets(targets)
  foreach(target ${targets})
    get_target_property(sources ${target} SOURCES)
    if(NOT sources MATCHES "\\.(cpp|cc|cxx)(;|$)")
      continue()
    endif()
    # A loadable module compiles as position-independent code, which clang
    # will not mix with the prelude's.
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "MODULE_LIBRARY")
      continue()
    endif()
    get_target_property(options ${target} COMPILE_OPTIONS)
    if(NOT options)
      set(options "")
    endif()
    if("-fsanitize=fuzzer,address" IN_LIST options)
      continue()
    elseif("-O0" IN_LIST options)
      set(kind tests)
      set(extra -O0 ${gtest_definitions} -include gtest/gtest.h -include gmock/gmock.h)
    elseif("-fsanitize=fuzzer-no-link,address" IN_LIST options)
      set(kind fuzzed)
      set(extra -fsanitize=fuzzer-no-link,address)
    else()
      set(kind client)
      set(extra)
    endif()
    set(pch ${PROJECT_BINARY_DIR}/prelude/${kind}.pch)
    if(NOT TARGET kelpa_prelude_${kind})
      add_custom_command(OUTPUT ${pch}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/prelude
        COMMAND sh -c "cd / && exec \"$@\" < \"${header}\"" sh
                ${CMAKE_CXX_COMPILER} ${base} ${extra} -x c++-header - -o ${pch}
                -MD -MF ${pch}.d -MT prelude/${kind}.pch
        DEPENDS ${header}
        DEPFILE ${pch}.d
        COMMENT "Precompiling the prelude headers for the ${kind}"
        VERBATIM)
      add_custom_target(kelpa_prelude_${kind} DEPENDS ${pch})
    endif()
    add_dependencies(${target} kelpa_prelude_${kind})
    target_compile_options(${target} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include-pch ${pch}>")
  endforeach()
endfunction()
