# Shared compile settings for every Zuvo target.
function(zuvo_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror -Wno-deprecated-declarations)
  target_compile_definitions(${target} PRIVATE
    QT_NO_CAST_FROM_ASCII
    QT_NO_URL_CAST_FROM_STRING
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
    QT_NO_FOREACH)
endfunction()

# zuvo_precompile_headers(<target> [WIDGETS])
# Precompiles the standard and Qt headers that most of the target's files include: a fresh
# build then parses them once per target instead of once per file (about half the compile
# time). Off where a compiler launcher such as ccache is set (see ZUVO_PRECOMPILED_HEADERS):
# ccache caches no file built with a precompiled header unless told to be sloppy about it.
function(zuvo_precompile_headers target)
  cmake_parse_arguments(P "WIDGETS" "" "" ${ARGN})
  if(NOT ZUVO_PRECOMPILED_HEADERS)
    return()
  endif()
  set(headers algorithm functional memory optional
    QByteArray QDateTime QHash QJsonArray QJsonDocument QJsonObject QList QObject QPointer
    QSet QString QStringList QUrl QVariant)
  if(P_WIDGETS)
    list(APPEND headers QApplication QEvent QHBoxLayout QLabel QLineEdit QPainter
      QPushButton QVBoxLayout QWidget)
  endif()
  list(TRANSFORM headers REPLACE "(.+)" "$<$<COMPILE_LANGUAGE:CXX>:<\\1$<ANGLE-R>>")
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

# zuvo_generate_model(<target> <model file> <output dir> [PREFIX <folder/>])
# Runs the model generator over one model file and adds the generated sources to <target>.
# With PREFIX, the sources go to <output dir>/<folder> and are included as "<folder>/...".
# The generator writes one <Class>Base.h/.cpp per entity plus <Name>Model.h/.cpp with the
# model description; each entity's own class (<Class>.h) derives from its base.
function(zuvo_generate_model target model_file out_dir)
  cmake_parse_arguments(G "" "PREFIX" "" ${ARGN})
  set(prefix_args "")
  if(G_PREFIX)
    set(prefix_args --prefix ${G_PREFIX})
  endif()
  set(gen ${PROJECT_SOURCE_DIR}/scripts/generate_model.py)
  get_filename_component(model_name ${model_file} NAME_WE)
  set(stamp ${out_dir}/${model_name}.stamp)
  # The generator lists its outputs so CMake knows them before the first build.
  execute_process(
    COMMAND ${Python3_EXECUTABLE} ${gen} ${prefix_args} --list ${model_file} ${out_dir}
    OUTPUT_VARIABLE outputs OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)
  string(REPLACE "\n" ";" outputs "${outputs}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${model_file} ${gen})
  add_custom_command(
    OUTPUT ${outputs}
    COMMAND ${Python3_EXECUTABLE} ${gen} ${prefix_args} ${model_file} ${out_dir}
    DEPENDS ${model_file} ${gen}
    COMMENT "Generating entity classes from ${model_name}"
    VERBATIM)
  target_sources(${target} PRIVATE ${outputs})
  target_include_directories(${target} PUBLIC ${out_dir})
endfunction()

# zuvo_add_test(NAME <name> SOURCES <files...> [LIBS <libs...>] [WIDGETS])
# One GoogleTest executable; each test case becomes its own CTest entry.
function(zuvo_add_test)
  cmake_parse_arguments(T "WIDGETS" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES} ${PROJECT_SOURCE_DIR}/tests/common/TestMain.cpp)
  zuvo_target_defaults(${T_NAME})
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock Qt6::Test)
  if(T_WIDGETS)
    target_compile_definitions(${T_NAME} PRIVATE ZUVO_TEST_WIDGETS)
    target_link_libraries(${T_NAME} PRIVATE Qt6::Widgets)
  endif()
  target_compile_definitions(${T_NAME} PRIVATE
    ZUVO_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures")
  gtest_discover_tests(${T_NAME}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
endfunction()

# zuvo_add_benchmark(NAME <name> SOURCES <files...> [LIBS <libs...>])
function(zuvo_add_benchmark)
  cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${B_NAME} ${B_SOURCES} ${PROJECT_SOURCE_DIR}/bench/common/BenchMain.cpp)
  zuvo_target_defaults(${B_NAME})
  target_link_libraries(${B_NAME} PRIVATE ${B_LIBS} benchmark::benchmark)
endfunction()
