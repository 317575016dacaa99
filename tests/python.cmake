# The Python module's pytest tests (tests/python/test_*.py), one ctest each,
# run with the interpreter the module was built for and with the build
# tree's module first on the path. Registered only when the module is built
# (python/CMakeLists.txt says why it is not).
if(TARGET kostrel_python)
  get_target_property(kostrel_py_interpreter kostrel_python KOSTREL_INTERPRETER)
  execute_process(COMMAND ${kostrel_py_interpreter} -c "import pytest, numpy"
                  RESULT_VARIABLE kostrel_py_status OUTPUT_QUIET ERROR_QUIET)
  if(kostrel_py_status EQUAL 0)
    message(STATUS "kostrel Python tests: run with ${kostrel_py_interpreter} -m pytest")
    file(GLOB kostrel_py_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/python/test_*.py)
    foreach(kostrel_py_test ${kostrel_py_tests})
      get_filename_component(kostrel_py_name ${kostrel_py_test} NAME_WE)
      add_test(NAME python_${kostrel_py_name}
               COMMAND ${kostrel_py_interpreter} -m pytest -q -p no:cacheprovider ${kostrel_py_test})
      set_tests_properties(python_${kostrel_py_name} PROPERTIES
        TIMEOUT 600
        ENVIRONMENT "PYTHONPATH=$<TARGET_FILE_DIR:kostrel_python>;PYTHONDONTWRITEBYTECODE=1;KOSTREL_SOURCE_DIR=${PROJECT_SOURCE_DIR};KOSTREL_BUILD_DIR=${PROJECT_BINARY_DIR};KOSTREL_PROGRAM=$<TARGET_FILE:kostrel>;KOSTREL_REFERENCE=$<TARGET_FILE:reference_values>;KOSTREL_CMAKE=${CMAKE_COMMAND}")
    endforeach()
    # The picture in docs/python.md is what kostrel.plot draws now.
    execute_process(COMMAND ${kostrel_py_interpreter} -c "import pandas, matplotlib"
                    RESULT_VARIABLE kostrel_py_plot_status OUTPUT_QUIET ERROR_QUIET)
    if(kostrel_py_plot_status EQUAL 0)
      add_test(NAME python_readme_plot_is_current
               COMMAND bash ${PROJECT_SOURCE_DIR}/tools/make-python-plot.sh --check $<TARGET_FILE_DIR:kostrel_python>)
      set_tests_properties(python_readme_plot_is_current PROPERTIES
        TIMEOUT 300 ENVIRONMENT "KOSTREL_PYTHON=${kostrel_py_interpreter};PYTHONDONTWRITEBYTECODE=1")
    else()
      message(STATUS "kostrel Python tests: the guide's picture is not checked, ${kostrel_py_interpreter} "
                     "cannot import pandas and matplotlib (install python3-pandas and python3-matplotlib)")
    endif()
  else()
    message(WARNING "kostrel Python tests: not registered, ${kostrel_py_interpreter} cannot import pytest "
                    "and numpy (install python3-pytest and python3-numpy)")
  endif()
endif()
