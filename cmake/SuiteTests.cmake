# Included by ctest before it runs the tests of a sanitized build: the tests of each
# GoogleTest suite run in one process, a few at a time, so that a long suite does not
# hold one core alone while the rest wait. Set by the including file:
#   SUITE_EXECUTABLE       the test executable
#   SUITE_LABEL            the label of its tests (the executable's name)
#   SUITE_TEST_TIMEOUT     seconds a single test may take; a batch gets that for each
#                          of its tests, up to SUITE_MAX_TIMEOUT
#   SUITE_MAX_TIMEOUT      at most this many seconds for a batch
#   SUITE_FAIL_EXPRESSION  output that fails a batch whatever its exit status (or empty)
set(tests_per_batch 4)

if(NOT EXISTS "${SUITE_EXECUTABLE}")
    add_test(${SUITE_LABEL}_NOT_BUILT ${SUITE_LABEL}_NOT_BUILT)
    return()
endif()

execute_process(COMMAND "${SUITE_EXECUTABLE}" --gtest_list_tests
    OUTPUT_VARIABLE listing RESULT_VARIABLE listed TIMEOUT 120)
if(NOT listed EQUAL 0)
    # A test that runs the listing again, so that its failure shows in the results.
    add_test(${SUITE_LABEL}_NOT_LISTED "${SUITE_EXECUTABLE}" --gtest_list_tests)
    return()
endif()

# A suite line is "Name." (a typed suite adds "  # TypeParam = ..."); its tests follow,
# indented, each name perhaps followed by a printed value that may hold anything.
string(REPLACE ";" "," listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites)
set(suite)
foreach(line IN LISTS lines)
    if(line MATCHES "^([A-Za-z0-9_/]+)\\.( |$)")
        set(suite "${CMAKE_MATCH_1}")
        list(APPEND suites "${suite}")
        set("tests_of_${suite}")
    elseif(suite AND line MATCHES "^  ([A-Za-z0-9_/]+)")
        list(APPEND "tests_of_${suite}" "${suite}.${CMAKE_MATCH_1}")
    endif()
endforeach()

foreach(suite IN LISTS suites)
    list(LENGTH "tests_of_${suite}" count)
    if(count EQUAL 0)
        continue()
    endif()
    math(EXPR batches "(${count} + ${tests_per_batch} - 1) / ${tests_per_batch}")
    foreach(batch RANGE 1 ${batches})
        math(EXPR first "(${batch} - 1) * ${tests_per_batch}")
        list(SUBLIST "tests_of_${suite}" ${first} ${tests_per_batch} tests)
        list(LENGTH tests in_batch)
        list(JOIN tests ":" filter)
        set(name "${suite}")
        if(batches GREATER 1)
            set(name "${suite} (${batch} of ${batches})")
        endif()
        math(EXPR timeout "${SUITE_TEST_TIMEOUT} * ${in_batch}")
        if(timeout GREATER SUITE_MAX_TIMEOUT)
            set(timeout ${SUITE_MAX_TIMEOUT})
        endif()
        add_test("${name}" "${SUITE_EXECUTABLE}" "--gtest_filter=${filter}")
        set_tests_properties("${name}" PROPERTIES TIMEOUT ${timeout} LABELS ${SUITE_LABEL}
            ENVIRONMENT "OMBRA_LOOPBACK_ONLY=1")
        if(SUITE_FAIL_EXPRESSION)
            set_tests_properties("${name}" PROPERTIES FAIL_REGULAR_EXPRESSION "${SUITE_FAIL_EXPRESSION}")
        endif()
    endforeach()
endforeach()
