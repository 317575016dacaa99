#include "program/table_file.h"

#include "program/file_connection.h"
#include "program/run_sources.h"

namespace model {
namespace {
textio::file_connection g_table_file;
textio::free_form_source g_table_source;
}  // namespace

void load_coef_table(coef_table_type& table) {
  textio::connect_file(g_table_file, kTableFileName, textio::file_use::read);
  textio::init_file_source(g_table_source, g_table_file);
  textio::read_free_form(g_table_source, table.values, kEpochRows * kRowValues);
  textio::close_file(g_table_file);
}

}  // namespace model
