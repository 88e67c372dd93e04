# Settings shared by every target of our own code: warnings are errors, and
# the sanitizer presets pass their flags through VOLTORA_SANITIZE.
set(VOLTORA_SANITIZE "" CACHE STRING "Sanitizers to build with: address;undefined or thread")

set(_voltora_sanitize_flags "")
if(VOLTORA_SANITIZE)
  list(JOIN VOLTORA_SANITIZE "," _voltora_sanitizers)
  set(_voltora_sanitize_flags -fsanitize=${_voltora_sanitizers} -fno-omit-frame-pointer)
  if("undefined" IN_LIST VOLTORA_SANITIZE)
    list(APPEND _voltora_sanitize_flags -fno-sanitize-recover=undefined)
  endif()
  add_compile_options(${_voltora_sanitize_flags})
  add_link_options(${_voltora_sanitize_flags})
endif()

function(voltora_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror
    -Wno-missing-field-initializers)
  if(CMAKE_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # A test's fixture in an unnamed namespace is fine in its own file; in
    # a batch the file is no longer the main file and GCC would warn.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# A test program: one executable per folder of tests, registered with CTest
# case by case so that a failure names the behaviour that broke.
function(voltora_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;INCLUDES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  voltora_target_defaults(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} voltora_testsupport GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${ARG_INCLUDES})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "VOLTORA_BUILD_DIR=${PROJECT_BINARY_DIR}")
endfunction()
