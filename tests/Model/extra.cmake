# The store-failure tests break a store file under the context with SQLite itself.
target_link_libraries(${test_target} PRIVATE SQLite::SQLite3)
