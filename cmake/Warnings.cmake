# Warnings for our own targets: nightward_warnings(target)
function(nightward_warnings target)
    # Beyond the usual sets: a name that hides another (a local or parameter named as a member is
    # one slip away from reading the wrong one), base classes and overrides that do not match,
    # casts that drop const, printf-style formats the compiler cannot check, and functions meant
    # to be file-local left outside an unnamed namespace.
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                           -Woverloaded-virtual -Wcast-qual -Wformat=2 -Wmissing-declarations)
    # Conditions and branches written twice: GCC's alone (the fuzz build uses clang).
    target_compile_options(${target} PRIVATE
                           "$<$<CXX_COMPILER_ID:GNU>:-Wduplicated-cond;-Wduplicated-branches;-Wlogical-op>")
    if(NIGHTWARD_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

# One module of the engine or the game: a static library named after its folder.
#   nightward_module(engine_core SOURCES ... DEPENDS ...)
function(nightward_module name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS;PRIVATE_DEPENDS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${name} PUBLIC ${ARG_DEPENDS} PRIVATE ${ARG_PRIVATE_DEPENDS})
    nightward_warnings(${name})
endfunction()

# Clang (the browser build's compiler and the sanitizer build's) spends most of a game or test
# source's compile reading the JSON library, the test framework and the standard headers under
# them. Read once per target, their templates instantiated once, they take about two thirds off
# the game library's compile and 30% off the tests'. The default build (gcc) goes without, so a
# missing include still fails there.
#   nightward_clang_precompiled_headers(TARGET HEADER...)
function(nightward_clang_precompiled_headers target)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        target_precompile_headers(${target} PRIVATE ${ARGN} <string> <vector> <memory> <functional> <map>
                                                   <unordered_map> <optional> <algorithm>)
    endif()
endfunction()

# One test executable of the suite, registered with CTest under its area label.
#   nightward_test(tests_engine_core LABEL engine SOURCES ... DEPENDS ...)
function(nightward_test name)
    cmake_parse_arguments(ARG "" "LABEL" "SOURCES;DEPENDS;ENVIRONMENT" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} engine_data_source_tree_roots GTest::gtest GTest::gtest_main)
    target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}")
    target_compile_definitions(${name} PRIVATE
        NIGHTWARD_TEST_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures"
        NIGHTWARD_ASSETS_DIR="${NIGHTWARD_ASSETS_DIR}"
        NIGHTWARD_GENERATED_ASSETS_DIR="${NIGHTWARD_GENERATED_ASSETS_DIR}")
    nightward_warnings(${name})
    nightward_clang_precompiled_headers(${name} <gtest/gtest.h> <nlohmann/json.hpp>)
    if(ARG_ENVIRONMENT)
        gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS "${ARG_LABEL}" ENVIRONMENT "${ARG_ENVIRONMENT}")
    else()
        gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS "${ARG_LABEL}")
    endif()
endfunction()

# One benchmark executable: nightward_benchmark(bench_core SOURCES ... DEPENDS ...)
function(nightward_benchmark name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} engine_data_source_tree_roots benchmark::benchmark benchmark::benchmark_main)
    target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}")
    nightward_warnings(${name})
endfunction()
