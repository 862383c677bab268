# Project code builds with warnings as errors; tests and benchmarks warn too.
set(OMBRA_WARNINGS -Wall -Wextra -Wno-unused-parameter)

# A file that asks for the framework's X declarations has to include the framework
# before anything else does: it is compiled on its own, never in a unity batch.
function(ombra_compile_alone_where_needed)
    foreach(source IN LISTS ARGN)
        if(source MATCHES "\\.cpp$")
            file(STRINGS ${source} wants_x REGEX "^#define JUCE_GUI_BASICS_INCLUDE_XHEADERS")
            if(wants_x)
                set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
            endif()
        endif()
    endforeach()
endfunction()

# ombra_library(<subsystem> [JUCE <juce library>] [DEPS <subsystems>...] [LIBS <libraries>...])
# One static library ombra_<subsystem> of every source in source/<subsystem>/.
function(ombra_library subsystem)
    cmake_parse_arguments(ARG "" "JUCE" "DEPS;LIBS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/source/${subsystem}/*.cpp
        ${CMAKE_SOURCE_DIR}/source/${subsystem}/*.h)
    list(FILTER sources EXCLUDE REGEX "/source/(app/Main|player/PlayerMain)\\.cpp$")
    add_library(ombra_${subsystem} STATIC ${sources})
    ombra_compile_alone_where_needed(${sources})
    target_include_directories(ombra_${subsystem} PUBLIC ${CMAKE_SOURCE_DIR}/source)
    target_compile_options(ombra_${subsystem} PRIVATE ${OMBRA_WARNINGS} -Werror)
    if(OMBRA_FUZZ)
        target_compile_options(ombra_${subsystem} PRIVATE -fsanitize=fuzzer-no-link)
    endif()
    foreach(dep IN LISTS ARG_DEPS)
        target_link_libraries(ombra_${subsystem} PUBLIC ombra_${dep})
    endforeach()
    target_link_libraries(ombra_${subsystem} PUBLIC ${ARG_JUCE} ${ARG_LIBS})
endfunction()

# ombra_test_executable(<name> DIRS <test folders>... MAIN <main source> LINK <libraries>...)
function(ombra_test_executable name)
    cmake_parse_arguments(ARG "" "" "MAIN;DIRS;LINK" ${ARGN})
    list(TRANSFORM ARG_MAIN PREPEND ${CMAKE_SOURCE_DIR}/ OUTPUT_VARIABLE sources)
    foreach(dir IN LISTS ARG_DIRS)
        file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${dir}/*.cpp
            ${CMAKE_SOURCE_DIR}/tests/${dir}/*.h)
        list(APPEND sources ${found})
    endforeach()
    add_executable(${name} ${sources})
    ombra_compile_alone_where_needed(${sources})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    target_link_libraries(${name} PRIVATE ${ARG_LINK} GTest::gtest GTest::gmock)
    # GoogleTest's EXPECT macros are if/else statements of their own: a check under a
    # plain `if` is the idiom, not an ambiguity.
    target_compile_options(${name} PRIVATE ${OMBRA_WARNINGS} -Wno-dangling-else)
    # In a unity batch GCC takes every test file for a header, and a fixture in an
    # unnamed namespace as a base of the test classes for a linkage fault.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
    endif()
    # The checkout's folder and the programs, in a file of the build's own (see
    # tests/support/TestPaths.h), not on every test file's command line.
    file(READ ${CMAKE_SOURCE_DIR}/cmake/TestPaths.cpp.in test_paths)
    string(CONFIGURE "${test_paths}" test_paths @ONLY)
    file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/generated/${name}_TestPaths.cpp CONTENT "${test_paths}")
    target_sources(${name} PRIVATE ${CMAKE_BINARY_DIR}/generated/${name}_TestPaths.cpp)
    set_source_files_properties(${CMAKE_BINARY_DIR}/generated/${name}_TestPaths.cpp PROPERTIES
        SKIP_UNITY_BUILD_INCLUSION ON GENERATED ON)
    # Under ThreadSanitizer a report fails the test whichever of its processes prints
    # it: a child's exit status (the web view's) is read by nobody.
    set(fail_on_report)
    if(OMBRA_SANITIZE MATCHES "thread")
        set(fail_on_report "WARNING:.ThreadSanitizer:")
    endif()
    # A sanitized program starts and runs several times slower: the tests that drive
    # the real program through its windows get the time that takes.
    set(timeout 300)
    if(OMBRA_SANITIZE)
        set(timeout 600)
    endif()
    # A test that drives a program through a script ends the script before its own
    # time is up, so that what the script saw is printed.
    target_compile_definitions(${name} PRIVATE OMBRA_TEST_TIMEOUT_S=${timeout})
    # Labelled with the executable, so that one can be run alone (ctest -L).
    if(OMBRA_SANITIZE)
        # A sanitized process spends a second or more before its test starts (the
        # runtime's shadow memory, the libraries' relocations): there the tests of a
        # suite run up to four to a process, listed when ctest starts
        # (cmake/SuiteTests.cmake).
        set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake)
        file(GENERATE OUTPUT ${include_file} CONTENT
            "set(SUITE_EXECUTABLE [==[$<TARGET_FILE:${name}>]==])
set(SUITE_LABEL ${name})
set(SUITE_TEST_TIMEOUT ${timeout})
set(SUITE_MAX_TIMEOUT 1800)
set(SUITE_FAIL_EXPRESSION [==[${fail_on_report}]==])
include([==[${CMAKE_SOURCE_DIR}/cmake/SuiteTests.cmake]==])
")
        set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
    else()
        gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
            PROPERTIES ENVIRONMENT "OMBRA_LOOPBACK_ONLY=1" TIMEOUT ${timeout} LABELS ${name})
    endif()
endfunction()
