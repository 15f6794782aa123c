# A screen benchmark: the program's main window and its board, painted offscreen or on the
# display there is.
target_compile_definitions(${bench_target} PRIVATE ZUVO_BENCH_WIDGETS)
target_link_libraries(${bench_target} PRIVATE ZuvoUI Qt6::Widgets)
