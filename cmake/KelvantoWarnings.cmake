# Warnings for our own targets: kelvanto_warnings(<target>). JUCE and the libraries from the system
# are included as system headers, so only our own code is held to these.
#
# KELVANTO_WARNINGS_AS_ERRORS turns them into errors. It is on by default in the plain Release build
# (the one ./test and CI build), so a new warning fails the build there; sanitizer and debug builds
# optimise differently, which changes what the flow-based warnings see, so they only report.
if(CMAKE_BUILD_TYPE STREQUAL "Release" AND NOT KELVANTO_SANITIZE)
    set(kelvanto_warnings_as_errors_default ON)
else()
    set(kelvanto_warnings_as_errors_default OFF)
endif()
option(KELVANTO_WARNINGS_AS_ERRORS "Treat warnings in our own code as errors" ${kelvanto_warnings_as_errors_default})

function(kelvanto_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter
        -Wshadow -Wswitch-enum $<$<COMPILE_LANGUAGE:CXX>:-Woverloaded-virtual>)
    if(KELVANTO_WARNINGS_AS_ERRORS)
        target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:C,CXX>:-Werror>)
    endif()
    # In a unity batch every file but the batch's own is an included one, so a class of a .cpp
    # file that holds a type of the file's unnamed namespace would be reported as if it sat in a
    # header.
    if(KELVANTO_UNITY_BUILD)
        target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
endfunction()
