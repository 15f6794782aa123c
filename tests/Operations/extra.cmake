# The fake Jira server speaks real HTTP on 127.0.0.1.
target_link_libraries(${test_target} PRIVATE Qt6::Network SQLite::SQLite3)
