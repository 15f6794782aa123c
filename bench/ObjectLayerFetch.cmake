include(${PROJECT_SOURCE_DIR}/tests/common/testmodel/testmodel.cmake)
zuvo_use_test_model(${bench_target})
