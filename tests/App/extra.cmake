# Widgets show the English texts of the built catalogue.
add_dependencies(${test_target} Zuvo_lrelease)
target_compile_definitions(${test_target} PRIVATE ZUVO_CATALOGUE="${ZUVO_CATALOGUE}")
# The program itself, started twice by the single-instance test.
add_dependencies(${test_target} Zuvo)
target_compile_definitions(${test_target} PRIVATE ZUVO_PROGRAM="$<TARGET_FILE:Zuvo>")
# The sign-in at launch fills in the site's own sign-in page in the web sign-in's view.
find_package(Qt6 6.4 REQUIRED COMPONENTS WebEngineWidgets)
target_link_libraries(${test_target} PRIVATE Qt6::WebEngineWidgets)
