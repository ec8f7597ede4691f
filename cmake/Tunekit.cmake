# tunekit_library(NAME [DIRS dir...] [LINK target...])
#   One static library per source folder. Sources are every .cpp/.h in the listed
#   folders (the library's own folder when none is given), so adding a file needs
#   no edit here.
function(tunekit_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;LINK" ${ARGN})
  if(NOT ARG_DIRS)
    set(ARG_DIRS .)
  endif()
  set(sources)
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp
                                      ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h)
    list(APPEND sources ${found})
  endforeach()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_LINK})
endfunction()

# tunekit_test(NAME [GUI] [DIRS dir...] [LINK target...] [LABELS label...] [ENV VAR=VALUE...])
#   One GoogleTest executable per test folder, registered with CTest as one test
#   per test case. GUI tests get a QApplication (offscreen), others a
#   QCoreApplication; both run in a private temporary home.
function(tunekit_test name)
  cmake_parse_arguments(ARG "GUI" "" "DIRS;LINK;LABELS;ENV" ${ARGN})
  if(NOT ARG_DIRS)
    set(ARG_DIRS .)
  endif()
  set(sources)
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp
                                      ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h)
    list(APPEND sources ${found})
  endforeach()
  add_executable(${name} ${sources})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(ARG_GUI)
    set(main test_main_gui)
  else()
    set(main test_main_core)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LINK} ${main} test_support GTest::gtest GTest::gmock)
  target_compile_definitions(${name} PRIVATE TUNEKIT_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                                             TUNEKIT_BIN_DIR="${TUNEKIT_BIN_DIR}")
  set(env QT_QPA_PLATFORM=offscreen ${ARG_ENV})
  set(props ENVIRONMENT "${env}" TIMEOUT 300)
  if(ARG_LABELS)
    list(APPEND props LABELS "${ARG_LABELS}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${props})
endfunction()
