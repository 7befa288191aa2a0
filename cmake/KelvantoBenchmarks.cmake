# Benchmarks: kelvanto_add_benchmark(NAME <name> SOURCES <files...> [LIBS <targets...>])
# builds one Google Benchmark program under bench/. Benchmarks are run by hand, never by CTest.
find_package(benchmark REQUIRED)

function(kelvanto_add_benchmark)
    cmake_parse_arguments(ARG "" "NAME" "SOURCES;LIBS" ${ARGN})
    add_executable(${ARG_NAME} ${ARG_SOURCES})
    target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBS} benchmark::benchmark)
    kelvanto_warnings(${ARG_NAME})
endfunction()
