# Tests: kelvanto_add_test(NAME <name> LABEL <area> SOURCES <files...> [LIBS <targets...>] [EXPORTS])
# builds one GoogleTest program and registers it with CTest under its area label.
# EXPORTS links the program with exported symbols, for tests that stand in for the host's
# exported functions.
find_package(GTest REQUIRED)

# In a sanitizer build every test runs with the options that build needs; the programs a test starts
# (the program itself, the test web service) inherit them. Options the caller set stay in front.
# The thread sanitizer skips only what the suppressions file names: code we do not build and so
# cannot instrument. A report still ends the test with a failure. The longest history keeps the
# earlier access of a report restorable, so an entry naming it can match. The leak checker likewise
# skips only leaks its suppressions file names inside libraries we do not build.
set(KELVANTO_THREAD_SUPPRESSIONS ${PROJECT_SOURCE_DIR}/tests/thread_sanitizer.supp)
set(KELVANTO_LEAK_SUPPRESSIONS ${PROJECT_SOURCE_DIR}/tests/leak_sanitizer.supp)
function(kelvanto_sanitizer_environment test)
    if(NOT KELVANTO_SANITIZE)
        return()
    endif()
    set(options "")
    if(KELVANTO_SANITIZE MATCHES "thread")
        list(APPEND options "TSAN_OPTIONS=string_append: suppressions=${KELVANTO_THREAD_SUPPRESSIONS} second_deadlock_stack=1 history_size=7")
    endif()
    if(KELVANTO_SANITIZE MATCHES "address")
        list(APPEND options "LSAN_OPTIONS=string_append: suppressions=${KELVANTO_LEAK_SUPPRESSIONS}")
    endif()
    if(KELVANTO_SANITIZE MATCHES "undefined")
        list(APPEND options "UBSAN_OPTIONS=string_append: print_stacktrace=1")
    endif()
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT_MODIFICATION ${options})
endfunction()

function(kelvanto_add_test)
    cmake_parse_arguments(ARG "EXPORTS" "NAME;LABEL;TIMEOUT" "SOURCES;LIBS" ${ARGN})
    add_executable(${ARG_NAME} ${ARG_SOURCES})
    target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock kelvanto_test_main)
    kelvanto_warnings(${ARG_NAME})
    if(ARG_EXPORTS)
        set_target_properties(${ARG_NAME} PROPERTIES ENABLE_EXPORTS ON)
    endif()
    add_test(NAME ${ARG_NAME} COMMAND ${ARG_NAME})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 300)
    endif()
    # A sanitizer build runs the code several times slower (the tests' own waits stretch with it,
    # see tests/support/sanitizer_slowdown.h).
    if(KELVANTO_SANITIZE)
        math(EXPR ARG_TIMEOUT "${ARG_TIMEOUT} * 3")
    endif()
    # Tests render offscreen. With DISPLAY unset JUCE would attach to display :0, which may be a
    # private Xvfb server of another test that is about to exit (and take this test with it).
    # A program in which some test was skipped and none failed exits with 77 (tests/support/test_main.cpp),
    # which CTest shows as skipped rather than passed.
    set_tests_properties(${ARG_NAME} PROPERTIES LABELS "${ARG_LABEL}" TIMEOUT ${ARG_TIMEOUT}
        ENVIRONMENT "DISPLAY=:offscreen" SKIP_RETURN_CODE 77)
    kelvanto_sanitizer_environment(${ARG_NAME})
endfunction()
