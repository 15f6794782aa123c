# Widgets show the English texts of the built catalogue.
add_dependencies(${test_target} Zuvo_lrelease)
target_compile_definitions(${test_target} PRIVATE ZUVO_CATALOGUE="${ZUVO_CATALOGUE}")
