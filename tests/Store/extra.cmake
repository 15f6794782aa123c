# The store controller's tests run on a small model of their own.
zuvo_generate_model(${test_target} ${CMAKE_CURRENT_LIST_DIR}/StoreTest.model
  ${CMAKE_CURRENT_BINARY_DIR}/${test_target}-storemodel)
target_include_directories(${test_target} PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(${test_target} PRIVATE SQLite::SQLite3)
