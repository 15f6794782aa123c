# Module tests drive their data managers against the recording REST client of the
# operation tests.
target_sources(${test_target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/Operations/FakeJiraClient.cpp)
target_include_directories(${test_target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/Operations)
