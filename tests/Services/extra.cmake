# The life-cycle tests break a store file with SQLite itself to make saves fail.
target_link_libraries(${test_target} PRIVATE SQLite::SQLite3)
