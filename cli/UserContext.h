#pragma once

#include <map>
#include <memory>
#include <string>

#include "host/HostServices.h"

// The logged-in user as the command line plays it: settings from the host's UserSettings table (or from
// options, which win), layouts from its Layouts table, and the database object the component talks to.
//
// The two tables are read with fixed statements and matched here, so no name a caller asks for ever becomes
// part of a statement. They are read through the settings database, which may differ from the database
// object handed to the component (the command line logs only the component's own statements).
namespace velmoric::cli {

// The host's layout store over the Layouts table (LayoutSet, LayoutName, Kind, Layout); set and name match
// without regard to case, as the table's collation does. "" when there is no such layout or no table; a
// table that cannot be read raises host::DatabaseFailure with the database's reason.
class DatabaseLayoutStore : public host::ILayoutStore {
 public:
  explicit DatabaseLayoutStore(std::shared_ptr<host::IDatabase> database);
  std::string getlayout(const std::string& layoutSet, const std::string& layoutName, int32_t kind) override;

 private:
  std::shared_ptr<host::IDatabase> database_;
};

class UserContext : public host::IUserContext {
 public:
  // settingsDatabase answers getprop and getlayout; componentDatabase is what db() gives the component.
  UserContext(std::shared_ptr<host::IDatabase> settingsDatabase,
              std::shared_ptr<host::IDatabase> componentDatabase);

  // A setting that takes the place of the table's value ("client_year" from --client-year, ...).
  void Override(const std::string& name, runtime::Variant value);

  // The override, else the UserSettings row of that name (Name matched without regard to case) as text,
  // else def: also when the table is missing. Raises host::DatabaseFailure with the database's reason when
  // the table is there but cannot be read.
  runtime::Variant getprop(const std::string& name, const runtime::Variant& def) override;
  std::shared_ptr<host::IDatabase> db() override;
  std::shared_ptr<host::ILayoutStore> stdlib() override;

 private:
  std::shared_ptr<host::IDatabase> settings_;
  std::shared_ptr<host::IDatabase> component_;
  std::shared_ptr<DatabaseLayoutStore> layouts_;
  std::map<std::string, runtime::Variant> overrides_;
};

}  // namespace velmoric::cli
