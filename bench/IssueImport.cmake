target_compile_definitions(${bench_target} PRIVATE ZUVO_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures")
