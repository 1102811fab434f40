# Warnings for our own targets: nightward_warnings(target)
function(nightward_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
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

# One test executable of the suite, registered with CTest under its area label.
#   nightward_test(tests_engine_core LABEL engine SOURCES ... DEPENDS ...)
function(nightward_test name)
    cmake_parse_arguments(ARG "" "LABEL" "SOURCES;DEPENDS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} GTest::gtest GTest::gmock GTest::gtest_main)
    target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}")
    target_compile_definitions(${name} PRIVATE
        NIGHTWARD_TEST_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures"
        NIGHTWARD_ASSETS_DIR="${NIGHTWARD_ASSETS_DIR}"
        NIGHTWARD_GENERATED_ASSETS_DIR="${NIGHTWARD_GENERATED_ASSETS_DIR}")
    nightward_warnings(${name})
    gtest_discover_tests(${name} PROPERTIES LABELS "${ARG_LABEL}" DISCOVERY_TIMEOUT 60)
endfunction()

# One benchmark executable: nightward_benchmark(bench_core SOURCES ... DEPENDS ...)
function(nightward_benchmark name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} benchmark::benchmark benchmark::benchmark_main)
    target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}")
    nightward_warnings(${name})
endfunction()
