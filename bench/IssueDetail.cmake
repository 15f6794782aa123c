# A screen benchmark: the issue detail's widgets, painted offscreen, over the recording
# REST client of the operation tests.
target_sources(${bench_target} PRIVATE
  ${PROJECT_SOURCE_DIR}/tests/Operations/FakeJiraClient.cpp
  ${PROJECT_SOURCE_DIR}/tests/Operations/FakeJiraClient.h)
target_include_directories(${bench_target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/Operations)
target_compile_definitions(${bench_target} PRIVATE ZUVO_BENCH_WIDGETS)
target_link_libraries(${bench_target} PRIVATE ZuvoUI Qt6::Widgets)
