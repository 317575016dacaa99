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
  else()
    message(WARNING "kostrel Python tests: not registered, ${kostrel_py_interpreter} cannot import pytest "
                    "and numpy (install python3-pytest and python3-numpy)")
  endif()
endif()
