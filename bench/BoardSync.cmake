# The board is served by the generated Jira site of the framework over HTTP, as the chain
# test of the operation tests serves it.
target_sources(${bench_target} PRIVATE
  ${PROJECT_SOURCE_DIR}/tests/Operations/ListeningJiraSite.cpp
  ${PROJECT_SOURCE_DIR}/tests/Operations/ListeningJiraSite.h)
target_include_directories(${bench_target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/Operations)
target_link_libraries(${bench_target} PRIVATE Qt6::Network)
