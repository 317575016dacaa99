# The hash by which the library knows the bundled demonstration table is
# generated: its generator, run in check mode on the bundled table, must
# reproduce the checked-in header byte for byte.
add_executable(gen_demonstration_hash ${PROJECT_SOURCE_DIR}/tools/gen_demonstration_hash.cc)
target_link_libraries(gen_demonstration_hash PRIVATE kostrel::kostrel)
target_include_directories(gen_demonstration_hash PRIVATE ${PROJECT_SOURCE_DIR}/src)
add_test(NAME demonstration_hash_is_current
  COMMAND gen_demonstration_hash --check ${PROJECT_SOURCE_DIR}/SCH_coeff_J-41.inp
          ${PROJECT_SOURCE_DIR}/src/kostrel/demonstration_hash.h)
