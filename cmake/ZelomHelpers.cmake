# Project code is warning-free: warnings are errors in every target made here.
function(zelom_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
endfunction()

# Adds every folder below the current one that has a CMakeLists.txt, so a new program or
# window set only adds its folder.
function(zelom_add_subfolders)
  file(GLOB entries LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT entries)
  foreach(dir IN LISTS entries)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# zelom_library(name SOURCES ... [DEPS ...])
# One library per folder; its public headers live in the folder itself and are
# included as "<folder>/<header>.h" from the repository root.
function(zelom_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  zelom_warnings(${name})
endfunction()

# zelom_test(name SOURCES ... [DEPS ...] [ENV ...])
# A GoogleTest executable whose cases CTest discovers one by one.
function(zelom_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;ENV" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  zelom_warnings(${name})
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "TEST_DATA_DIR=${PROJECT_SOURCE_DIR}/tests/data;${ARG_ENV}" TIMEOUT 120)
endfunction()
