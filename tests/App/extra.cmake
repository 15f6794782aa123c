# Widgets show the English texts of the built catalogue.
add_dependencies(${test_target} Zuvo_lrelease)
target_compile_definitions(${test_target} PRIVATE ZUVO_CATALOGUE="${ZUVO_CATALOGUE}")
# The program itself, started twice by the single-instance test.
add_dependencies(${test_target} Zuvo)
target_compile_definitions(${test_target} PRIVATE ZUVO_PROGRAM="$<TARGET_FILE:Zuvo>")
