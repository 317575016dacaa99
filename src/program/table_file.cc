/*
 * Loads the coefficient table through one static connection and one static text source.
 */
#include "program/table_file.h"

#include "program/file_connection.h"
#include "program/input_sources.h"

namespace kostrel::program {
namespace {
program::file_connection g_table_file;
core::free_form_source g_table_source;
}  // namespace

void load_coef_table(core::coef_table& table) {
  program::connect_file(g_table_file, core::kTableFileName, program::file_use::read);
  // The source reads through the connection, so the file must stay open until the read returns.
  program::init_file_source(g_table_source, g_table_file);
  core::read_free_form(g_table_source, table.values, core::kEpochRows * core::kRowValues);
  program::close_file(g_table_file);
}

}  // namespace kostrel::program
