# Module tests drive their data managers against the recording REST client of the
# operation tests.
target_sources(${test_target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/Operations/FakeJiraClient.cpp)
target_include_directories(${test_target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/Operations)
# The web sign-in's tests drive the web engine's page that its module made.
find_package(Qt6 6.4 REQUIRED COMPONENTS WebEngineWidgets)
target_link_libraries(${test_target} PRIVATE Qt6::WebEngineWidgets)
# The search's query-plan test asks SQLite itself how it runs a fetch.
target_link_libraries(${test_target} PRIVATE SQLite::SQLite3)
# Broken forms of recorded answers, for the detail that shows what the store took.
target_sources(${test_target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/Operations/AnswerMutations.cpp)
