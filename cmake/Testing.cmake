find_package(GTest REQUIRED)
include(GoogleTest)

# velith_add_test(<name> SOURCES <files...> [EDITOR | APPLICATION]
#                 [RUN_SERIAL] [LABELS <label>] [TIMEOUT <s>])
# Builds one GoogleTest executable linked with the engine library (EDITOR
# adds the editor library and with it the interface library; APPLICATION the
# program's RunApplication and the editor); every TEST
# becomes its own ctest entry, run in the test's binary folder. The sanitizer
# options and leak suppressions are compiled into every executable of a
# sanitizer build (cmake/sanitizer_defaults.cpp); the environment the sound and
# controller layers need is set by scripts/test.sh.
function(velith_add_test name)
  cmake_parse_arguments(T "EDITOR;APPLICATION;RUN_SERIAL" "TIMEOUT;LABELS" "SOURCES" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE velith_engine GTest::gtest GTest::gtest_main GTest::gmock)
  if(T_APPLICATION)
    target_link_libraries(${name} PRIVATE velith_application)
  elseif(T_EDITOR)
    target_link_libraries(${name} PRIVATE velith_editor)
  endif()
  target_compile_definitions(${name} PRIVATE
    VELITH_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    VELITH_BINARY_DIR="${CMAKE_BINARY_DIR}")
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set(props TIMEOUT ${T_TIMEOUT})
  if(T_LABELS)
    list(APPEND props LABELS ${T_LABELS})
  endif()
  # Tests that move the display's one pointer run alone.
  if(T_RUN_SERIAL)
    list(APPEND props RUN_SERIAL TRUE)
  endif()
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ${props})
endfunction()
