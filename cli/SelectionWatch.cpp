#include "cli/SelectionWatch.h"

namespace velmoric::cli {

SelectionWatch::SelectionWatch(std::shared_ptr<host::IDatabase> inner)
    : DatabaseDecorator(std::move(inner)) {}

// The report reads the employee list from c..tl_Employee and each table of hours from ty..TransMain; the
// hours statements group the month's transactions, so a row means hours were found.
bool SelectionWatch::RunSql(const std::string& sql, const std::string& setName) {
  if (sql.find("FROM ty..TransMain AS tm") != std::string::npos) {
    lastStatement_ = Reads::Hours;
  } else if (sql.find("FROM c..tl_Employee") != std::string::npos) {
    lastStatement_ = Reads::Employees;
  } else {
    lastStatement_ = Reads::Other;
  }
  return Inner().RunSql(sql, setName);
}

std::string SelectionWatch::getString(const std::string& setName, const std::string& columnSeparator,
                                      const std::string& rowSeparator,
                                      const std::optional<runtime::Variant>& start, int32_t count) {
  std::string rows = Inner().getString(setName, columnSeparator, rowSeparator, start, count);
  if (!rows.empty()) {
    if (lastStatement_ == Reads::Employees) foundEmployees_ = true;
    if (lastStatement_ == Reads::Hours) foundHours_ = true;
  }
  return rows;
}

}  // namespace velmoric::cli
