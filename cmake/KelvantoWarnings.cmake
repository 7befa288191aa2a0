# Warnings for our own targets: kelvanto_warnings(<target>).
function(kelvanto_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
endfunction()
