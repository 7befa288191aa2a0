# Warnings for our own targets: kelvanto_warnings(<target>).
function(kelvanto_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
    # In a unity batch every file but the batch's own is an included one, so a class of a .cpp
    # file that holds a type of the file's unnamed namespace would be reported as if it sat in a
    # header.
    if(KELVANTO_UNITY_BUILD)
        target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
endfunction()
