# The fake Jira site of the operation tests serves the board.
target_sources(${bench_target} PRIVATE
  ${PROJECT_SOURCE_DIR}/tests/Operations/FakeJiraServer.cpp
  ${PROJECT_SOURCE_DIR}/tests/Operations/FakeJiraServer.h
  ${PROJECT_SOURCE_DIR}/tests/Operations/FakeJiraSite.cpp
  ${PROJECT_SOURCE_DIR}/tests/Operations/SampleIssues.cpp)
target_include_directories(${bench_target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/Operations)
target_compile_definitions(${bench_target} PRIVATE ZUVO_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures")
target_link_libraries(${bench_target} PRIVATE Qt6::Network)
