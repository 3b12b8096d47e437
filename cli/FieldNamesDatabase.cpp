/*
 * Clears the remembered names before each statement and refills them only after the inner RunSql
 * succeeds and fieldsInRS answers.
 */
#include "cli/FieldNamesDatabase.h"

namespace velmoric::cli {

FieldNamesDatabase::FieldNamesDatabase(std::shared_ptr<host::IDatabase> inner)
    : DatabaseDecorator(std::move(inner)) {}

bool FieldNamesDatabase::RunSql(const std::string& sql, const std::string& setName) {
  names_.clear();
  if (!Inner().RunSql(sql, setName)) return false;
  std::vector<std::string> names;
  if (Inner().fieldsInRS(setName, names)) names_ = std::move(names);
  return true;
}

}  // namespace velmoric::cli
