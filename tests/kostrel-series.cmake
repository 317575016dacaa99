# The tests of kostrel-series (tests/kostrel-series/): end-to-end runs of
# the built program, the differential check against kostrel::evaluate, the
# plot rendered by rsvg-convert, and the program's pieces called directly.
if(TARGET kostrel-series)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  # The pandas recipe's test needs an interpreter that has pandas: Debian's
  # python3-pandas belongs to /usr/bin/python3, which need not be the first
  # python3 on PATH.
  set(KOSTREL_PANDAS_PYTHON "${Python3_EXECUTABLE}")
  foreach(candidate IN ITEMS "${Python3_EXECUTABLE}" /usr/bin/python3)
    execute_process(COMMAND ${candidate} -c "import pandas" RESULT_VARIABLE no_pandas OUTPUT_QUIET ERROR_QUIET)
    if(no_pandas EQUAL 0)
      set(KOSTREL_PANDAS_PYTHON "${candidate}")
      break()
    endif()
  endforeach()
  # CI installs librsvg2-bin; without it the plot tests fail and say so.
  find_program(RSVG_CONVERT rsvg-convert)
  # CI installs poppler-utils: pdftoppm renders the PDF plots, pdftotext reads their text.
  find_program(PDFTOPPM pdftoppm)
  find_program(PDFTOTEXT pdftotext)
  file(GLOB SERIES_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/kostrel-series/*_test.cc)
  foreach(source ${SERIES_TEST_SOURCES})
    get_filename_component(name ${source} NAME_WE)
    set(target kostrel_series_${name})
    add_executable(${target} ${source})
    target_link_libraries(${target} PRIVATE kostrel_series_parts kostrel::kostrel GTest::gtest GTest::gtest_main
      ${GMP_LIBRARY})
    target_include_directories(${target} PRIVATE ${GMP_INCLUDE_DIR})
    target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
    target_compile_definitions(${target} PRIVATE
      KOSTREL_SERIES_BINARY="$<TARGET_FILE:kostrel-series>"
      KOSTREL_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
      KOSTREL_PYTHON="${Python3_EXECUTABLE}"
      KOSTREL_PANDAS_PYTHON="${KOSTREL_PANDAS_PYTHON}"
      KOSTREL_CHECK_PLOT="${CMAKE_CURRENT_SOURCE_DIR}/kostrel-series/check_plot.py"
      KOSTREL_RSVG_CONVERT="${RSVG_CONVERT}"
      KOSTREL_PDFTOPPM="${PDFTOPPM}"
      KOSTREL_PDFTOTEXT="${PDFTOTEXT}")
    add_dependencies(${target} kostrel-series)
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600)
  endforeach()
endif()

# The picture in docs/kostrel-series.md is what the program draws now.
if(TARGET kostrel-series)
  add_test(NAME kostrel_series_readme_plot_is_current
    COMMAND bash ${PROJECT_SOURCE_DIR}/tools/make-readme-plot.sh --check $<TARGET_FILE:kostrel-series>)
endif()
