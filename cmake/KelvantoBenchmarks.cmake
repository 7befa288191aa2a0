# Benchmarks: kelvanto_add_benchmark(NAME <name> SOURCES <files...> [LIBS <targets...>])
# builds one Google Benchmark program under bench/. Benchmarks are run by hand, never by CTest.
find_package(benchmark REQUIRED)

# A main that makes the main thread JUCE's message thread; link it instead of writing one.
add_library(kelvanto_benchmark_main STATIC ${CMAKE_SOURCE_DIR}/bench/support/JuceBenchmarkMain.cpp)
target_link_libraries(kelvanto_benchmark_main PUBLIC kelvanto_juce benchmark::benchmark)
# What the benchmark programs share (frame timing).
target_include_directories(kelvanto_benchmark_main PUBLIC ${CMAKE_SOURCE_DIR}/bench/support)
kelvanto_warnings(kelvanto_benchmark_main)

function(kelvanto_add_benchmark)
    cmake_parse_arguments(ARG "" "NAME" "SOURCES;LIBS" ${ARGN})
    add_executable(${ARG_NAME} ${ARG_SOURCES})
    target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBS} benchmark::benchmark)
    # What the benchmark programs share: frame timing, the list of goals (bench/support).
    target_include_directories(${ARG_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/bench/support)
    kelvanto_warnings(${ARG_NAME})
endfunction()
