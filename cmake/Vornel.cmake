# Helpers shared by every folder's CMakeLists.txt.

# vornel_core_library(NAME SOURCES ... [DEPS ...])
# A Qt-free static library vornel_NAME; sources include each other as
# "folder/File.h" from src/.
function(vornel_core_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(vornel_${name} STATIC ${ARG_SOURCES})
  target_include_directories(vornel_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(vornel_${name} PUBLIC ${ARG_DEPS})
  target_compile_options(vornel_${name} PRIVATE -Wall -Wextra)
  set_property(GLOBAL APPEND PROPERTY VORNEL_CORE_TARGETS vornel_${name})
  set_property(GLOBAL APPEND PROPERTY VORNEL_CORE_SOURCE_DIRS ${CMAKE_CURRENT_SOURCE_DIR})
endfunction()

# vornel_qt_library(NAME SOURCES ... [DEPS ...])
# A static library that may use Qt (the ui and app folders and the ui/
# subfolders of subsystems).
function(vornel_qt_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(vornel_${name} STATIC ${ARG_SOURCES})
  target_include_directories(vornel_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(vornel_${name} PUBLIC ${ARG_DEPS})
  target_compile_options(vornel_${name} PRIVATE -Wall -Wextra)
  set_target_properties(vornel_${name} PROPERTIES AUTOMOC ON AUTOUIC OFF AUTORCC ON)
endfunction()

# The tests run under ThreadSanitizer by scripts/test --sanitize carry the
# label "threads".
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/../tests/sanitizers/thread-tests.txt VORNEL_THREAD_TESTS
     REGEX "^[a-z0-9_]+$")

# vornel_test(NAME SOURCES ... [DEPS ...] [QT] [LABELS ...])
# One test executable per test file. QT tests get a main() that creates a
# QApplication on the offscreen platform.
function(vornel_test name)
  cmake_parse_arguments(ARG "QT" "" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(test_${name} ${ARG_SOURCES})
  target_include_directories(test_${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  if(ARG_QT)
    set_target_properties(test_${name} PROPERTIES AUTOMOC ON)
    target_link_libraries(test_${name} PRIVATE ${ARG_DEPS} vornel_qt_test_main GTest::gtest GTest::gmock)
  else()
    target_link_libraries(test_${name} PRIVATE ${ARG_DEPS} GTest::gtest_main GTest::gmock)
  endif()
  add_test(NAME ${name} COMMAND test_${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "VORNEL_TEST_DATA=${CMAKE_SOURCE_DIR}/tests/data"
    TIMEOUT 300)
  if(VORNEL_SANITIZE)
    # Instrumented code runs several times slower.
    set_tests_properties(${name} PROPERTIES TIMEOUT 900)
  endif()
  if(name IN_LIST VORNEL_THREAD_TESTS)
    list(APPEND ARG_LABELS threads)
  endif()
  if(ARG_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}")
  endif()
  add_dependencies(test_${name} vornel_data)
endfunction()

# Writes, at generation time, the direct link libraries of every core target
# and the source folders of the core libraries, for the qt_boundary test.
function(vornel_write_boundary_manifest)
  get_property(targets GLOBAL PROPERTY VORNEL_CORE_TARGETS)
  get_property(dirs GLOBAL PROPERTY VORNEL_CORE_SOURCE_DIRS)
  set(content "")
  foreach(t IN LISTS targets)
    string(APPEND content "target ${t}: $<JOIN:$<TARGET_PROPERTY:${t},LINK_LIBRARIES>, >\n")
  endforeach()
  foreach(d IN LISTS dirs)
    string(APPEND content "dir ${d}\n")
  endforeach()
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/core_boundary.txt CONTENT "${content}")
endfunction()
