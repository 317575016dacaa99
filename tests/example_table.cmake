# The bundled demonstration table is generated: its generator, run in check
# mode, must reproduce the checked-in file byte for byte.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME example_table_is_current
  COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/tools/gen_example_table.py
          --check ${PROJECT_SOURCE_DIR}/SCH_coeff_J-41.inp)
