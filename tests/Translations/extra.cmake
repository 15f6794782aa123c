# The catalogue tests read the built catalogue and the code it is built from.
add_dependencies(${test_target} Zuvo_lrelease)
target_compile_definitions(${test_target} PRIVATE
  ZUVO_CATALOGUE="${ZUVO_CATALOGUE}"
  ZUVO_TRANSLATED_SOURCE_DIRS="${PROJECT_SOURCE_DIR}/Zuvo:${PROJECT_SOURCE_DIR}/ZuvoDataKit")
