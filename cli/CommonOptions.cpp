#include "cli/CommonOptions.h"

#include <CLI/CLI.hpp>

#include "runtime/Regional.h"

namespace velmoric::cli {

void AddDatabaseOptions(CLI::App& command, CommonOptions& common) {
  command.add_option("--db", common.database.path, "The database file (SQLite)")->required();
  command.add_option("--attach", common.attachments,
                     "PREFIX=FILE: a separate file holding database c, t, ty or y (repeatable); prefixes not "
                     "given are the --db file");
}

void AddLocaleOption(CLI::App& command, CommonOptions& common) {
  command.add_option("--locale", common.locale, "Regional number and date format")
      ->check(CLI::IsMember(runtime::RegionalNames()))
      ->capture_default_str();
}

void AddQuietOption(CLI::App& command, CommonOptions& common, const std::string& description) {
  command.add_flag("--quiet", common.quiet, description);
}

void ApplyCommonOptions(CommonOptions& common) {
  for (const std::string& item : common.attachments) {
    const size_t equals = item.find('=');
    const std::string prefix = item.substr(0, equals);
    if (equals == std::string::npos || equals + 1 == item.size() ||
        (prefix != "c" && prefix != "t" && prefix != "ty" && prefix != "y")) {
      throw UsageError("--attach: \"" + item + "\" is not PREFIX=FILE with PREFIX c, t, ty or y");
    }
    common.database.attachments[prefix] = item.substr(equals + 1);
  }
  runtime::SetRegional(runtime::RegionalByName(common.locale).value_or(runtime::Norwegian()));
}

}  // namespace velmoric::cli
