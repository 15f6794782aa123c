# The replaced fake site's way of making issues is the baseline: the sample issues of the
# operation tests, made from the recorded issue.
target_sources(${bench_target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/Operations/SampleIssues.cpp)
target_include_directories(${bench_target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/Operations)
target_compile_definitions(${bench_target} PRIVATE ZUVO_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures")
