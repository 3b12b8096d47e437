#pragma once

#include <memory>
#include <string>

#include "host/DatabaseDecorator.h"

// A database object that notices, as the report reads its results, whether its selection found any employee
// and any hours, so that the command line can say so when a report comes out empty. It changes nothing: every
// call passes through, with the same result.
namespace velmoric::cli {

class SelectionWatch : public host::DatabaseDecorator {
 public:
  explicit SelectionWatch(std::shared_ptr<host::IDatabase> inner);

  bool RunSql(const std::string& sql, const std::string& setName) override;
  std::string getString(const std::string& setName, const std::string& columnSeparator,
                        const std::string& rowSeparator, const std::optional<runtime::Variant>& start,
                        int32_t count) override;

  // True once the employee list, or an hours statement, gave a row.
  bool FoundEmployees() const { return foundEmployees_; }
  bool FoundHours() const { return foundHours_; }

 private:
  enum class Reads { Other, Employees, Hours };

  Reads lastStatement_ = Reads::Other;
  bool foundEmployees_ = false;
  bool foundHours_ = false;
};

}  // namespace velmoric::cli
