# The powers-of-ten table of the number reading is generated: its generator,
# run in check mode, must reproduce the checked-in header byte for byte.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME pow10_table_is_current
  COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/tools/gen_pow10_table.py
          --check ${PROJECT_SOURCE_DIR}/src/core/pow10_table.h)
