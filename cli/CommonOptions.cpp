/*
 * Adds the options several commands share to a CLI11 command, each bound to a field of
 * CommonOptions, and afterwards checks and converts what was parsed. The Add functions only
 * register options, so they must run before parsing. ApplyCommonOptions must run after parsing,
 * because it reads the raw "PREFIX=..." items and the locale the parser filled in. It checks the
 * --schema and --dialect use first, then the schemas, then the attachments, and it sets the
 * regional settings last, so a usage error leaves the settings unchanged.
 */
#include "cli/CommonOptions.h"

#include <CLI/CLI.hpp>

#include "cli/ServerDatabase.h"
#include "runtime/Regional.h"
#include "runtime/Strings.h"

namespace velmoric::cli {

// --db is required, so every command given these options names a database; the server options come
// with it.
void AddDatabaseOptions(CLI::App& command, CommonOptions& common) {
  command
      .add_option("--db", common.database.path,
                  "The database: a SQLite file, or odbc:CONNECTION for a server (DSN=NAME or DRIVER=...; the "
                  "password from VELMORIC_DB_PASSWORD)")
      ->required();
  command.add_option("--attach", common.attachments,
                     "PREFIX=FILE: a separate file holding database c, t, ty or y (repeatable); prefixes not "
                     "given are the --db file");
  AddServerOptions(command, common);
}

void AddServerOptions(CLI::App& command, CommonOptions& common) {
  command
      .add_option("--dialect", common.database.dialect,
                  "Server databases: sqlserver (statements unchanged) or postgresql; default: what the "
                  "driver reports")
      ->check(CLI::IsMember({"sqlserver", "postgresql"}, CLI::ignore_case).description(""))
      ->type_name("{sqlserver,postgresql}");
  // The items are kept as typed here; ApplySchemaOptions splits and checks them later.
  command.add_option("--schema", common.schemas,
                     "PREFIX=SCHEMA: the PostgreSQL schema holding database c, t, ty or y (repeatable); "
                     "prefixes not given are in public");
}

void AddLocaleOption(CLI::App& command, CommonOptions& common) {
  // The check limits values to the known regional names, and the default ("nb-NO") is shown in the
  // help.
  command.add_option("--locale", common.locale, "Regional number and date format")
      ->check(CLI::IsMember(runtime::RegionalNames()))
      ->capture_default_str();
}

void AddQuietOption(CLI::App& command, CommonOptions& common, const std::string& description) {
  command.add_flag("--quiet", common.quiet, description);
}

namespace {

// A schema name goes into statements as it stands: letters, digits and _ only, not starting with a digit.
bool IsPlainName(const std::string& name) {
  // "9sales" and "" are refused here; "sales_2" passes the loop below.
  if (name.empty() || (name[0] >= '0' && name[0] <= '9')) return false;
  for (char c : name) {
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
      return false;
  }
  return true;
}

bool IsPrefix(const std::string& prefix) {
  return prefix == "c" || prefix == "t" || prefix == "ty" || prefix == "y";
}

// This is checked before any item is read, so a --schema given to a SQLite file is refused even
// when the item itself is well formed.
void ApplySchemaOptions(CommonOptions& common) {
  const bool server = IsServerDatabase(common.database.path);
  if (!server && !common.schemas.empty())
    throw UsageError("--schema is for server databases (--db odbc:...)");
  if (!server && !common.database.dialect.empty())
    throw UsageError("--dialect is for server databases (--db odbc:...)");
  for (const std::string& item : common.schemas) {
    // "c" without "=" gives prefix "c" and an empty schema, which IsPlainName refuses.
    const size_t equals = item.find('=');
    const std::string prefix = item.substr(0, equals);
    const std::string schema = equals == std::string::npos ? "" : item.substr(equals + 1);
    if (!IsPrefix(prefix) || !IsPlainName(schema)) {
      throw UsageError(
          "--schema: \"" + item +
          "\" is not PREFIX=SCHEMA with PREFIX c, t, ty or y and a schema of letters, digits and _");
    }
    // Schemas are made without quotes, and PostgreSQL keeps such names in lower case.
    common.database.schemas[prefix] = runtime::LCase(schema);
  }
}

}  // namespace

void ApplyCommonOptions(CommonOptions& common) {
  ApplySchemaOptions(common);
  // A later item with the same prefix replaces an earlier one in the map.
  for (const std::string& item : common.attachments) {
    const size_t equals = item.find('=');
    const std::string prefix = item.substr(0, equals);
    // "ty=" (nothing after "=") and "x=a.db" are refused. "y=a=b.db" is accepted, with "a=b.db" as
    // the file, since only the first "=" splits.
    if (equals == std::string::npos || equals + 1 == item.size() ||
        (prefix != "c" && prefix != "t" && prefix != "ty" && prefix != "y")) {
      throw UsageError("--attach: \"" + item + "\" is not PREFIX=FILE with PREFIX c, t, ty or y");
    }
    common.database.attachments[prefix] = item.substr(equals + 1);
  }
  // A name that RegionalByName does not find falls back to the Norwegian settings.
  runtime::SetRegional(runtime::RegionalByName(common.locale).value_or(runtime::Norwegian()));
}

}  // namespace velmoric::cli
