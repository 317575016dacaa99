# The hash by which the library knows the bundled demonstration table is
# generated: its generator, run in check mode on the bundled table, must
# reproduce the checked-in header byte for byte.
add_executable(gen_demonstration_hash ${PROJECT_SOURCE_DIR}/tools/gen_demonstration_hash.cc)
target_link_libraries(gen_demonstration_hash PRIVATE kostrel::kostrel)
target_include_directories(gen_demonstration_hash PRIVATE ${PROJECT_SOURCE_DIR}/src)
add_test(NAME demonstration_hash_is_current
  COMMAND gen_demonstration_hash --check ${PROJECT_SOURCE_DIR}/SCH_coeff_J-41.inp
          ${PROJECT_SOURCE_DIR}/src/kostrel/demonstration_hash.h)

# The hash against an independent XXH64, Debian's libxxhash (tests only).
find_library(XXHASH_LIBRARY xxhash REQUIRED)
find_path(XXHASH_INCLUDE_DIR xxhash.h REQUIRED)
add_executable(support_xxh64_reference_test ${CMAKE_CURRENT_SOURCE_DIR}/support/xxh64_reference_test.cc)
target_link_libraries(support_xxh64_reference_test PRIVATE kostrel::kostrel ${XXHASH_LIBRARY} GTest::gtest
  GTest::gtest_main)
target_include_directories(support_xxh64_reference_test PRIVATE ${PROJECT_SOURCE_DIR}/src ${XXHASH_INCLUDE_DIR})
target_compile_definitions(support_xxh64_reference_test PRIVATE KOSTREL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
gtest_discover_tests(support_xxh64_reference_test DISCOVERY_TIMEOUT 60)
