# The schedule file written byte by byte by an independent writer. The shared
# folder beside the project is used when present; a clean clone elsewhere uses
# the copy kept in tests/data.
if(EXISTS ${TAVREL_SOURCE_ROOT}/../shared/fixtures/Tavrel-sample.db)
  get_filename_component(TAVREL_FIXTURES_DIR ${TAVREL_SOURCE_ROOT}/../shared/fixtures ABSOLUTE)
else()
  set(TAVREL_FIXTURES_DIR ${TAVREL_SOURCE_ROOT}/tests/data)
endif()

# tavrel_add_test(NAME <name> SOURCES <files...> LIBS <libs...> [GUI] [ARGS ...])
# One Qt Test executable per unit. GUI tests run on the offscreen platform.
function(tavrel_add_test)
  cmake_parse_arguments(T "GUI" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} tavrel_test_support Qt6::Test)
  target_compile_definitions(${T_NAME} PRIVATE
    TAVREL_FIXTURES_DIR="${TAVREL_FIXTURES_DIR}"
    TAVREL_TEST_DATA_DIR="${TAVREL_SOURCE_ROOT}/tests/data")
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  # A case that cannot run here ends the test with 77 (tests/support/TestSkips.h).
  set_tests_properties(${T_NAME} PROPERTIES SKIP_RETURN_CODE 77)
  if(T_GUI)
    set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
endfunction()

# A test that hangs fails after this many seconds instead of CTest's 25
# minutes; the slowest test here (the crash consistency runs under the
# sanitizers) takes about a minute.
set(TAVREL_TEST_TIMEOUT 300)

# Gives every test of the calling folder the folder's name as its label, so
# that `scripts/test -L core` runs the tests of tests/core, and a time limit
# to each that has none of its own. Called last in each folder.
function(tavrel_label_folder_tests)
  get_directory_property(folder_tests TESTS)
  get_filename_component(area ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  foreach(test IN LISTS folder_tests)
    get_test_property(${test} TIMEOUT timeout)
    if(NOT timeout)
      set_tests_properties(${test} PROPERTIES TIMEOUT ${TAVREL_TEST_TIMEOUT})
    endif()
  endforeach()
  if(folder_tests)
    set_tests_properties(${folder_tests} PROPERTIES LABELS ${area})
  endif()
endfunction()
