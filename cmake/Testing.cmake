find_package(GTest REQUIRED)

set(VELITH_LSAN_SUPP ${CMAKE_SOURCE_DIR}/.ci/lsan.supp)
set(VELITH_TEST_ENV
  "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1"
  "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
  "LSAN_OPTIONS=suppressions=${VELITH_LSAN_SUPP}:print_suppressions=0"
  "ALSOFT_DRIVERS=null"
  "SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS=1"
  "SDL_AUDIODRIVER=dummy")

# velith_add_test(<name> SOURCES <files...> [LABELS <labels...>] [TIMEOUT <s>])
# Builds one GoogleTest executable linked with the engine library. Tests run
# in their own working directory holding a copy of nothing: fixtures they need
# are made by the test itself or found through VELITH_SOURCE_DIR.
function(velith_add_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE velith_engine GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    VELITH_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    VELITH_BINARY_DIR="${CMAKE_BINARY_DIR}")
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "${VELITH_TEST_ENV}" TIMEOUT ${T_TIMEOUT} LABELS "${T_LABELS}")
endfunction()
include(GoogleTest)
