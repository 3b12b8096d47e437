#pragma once

#include <functional>
#include <string>
#include <vector>

#include "cli/Console.h"
#include "cli/DatabaseFile.h"

namespace CLI {
class App;
}

// The options several commands share, and the shape every command takes on the command line.
namespace velmoric::cli {

// What a command runs once its options are parsed.
using Command = std::function<int(const Console&)>;

struct Subcommand {
  CLI::App* app = nullptr;
  Command run;
};

struct CommonOptions {
  DatabaseFile database;
  std::vector<std::string> attachments;  // "PREFIX=FILE" as given
  std::vector<std::string> schemas;      // "PREFIX=SCHEMA" as given (server databases)
  std::string locale = "nb-NO";
  bool quiet = false;
};

void AddDatabaseOptions(CLI::App& command, CommonOptions& common);
// --dialect and --schema, which --db adds as well.
void AddServerOptions(CLI::App& command, CommonOptions& common);
void AddLocaleOption(CLI::App& command, CommonOptions& common);
void AddQuietOption(CLI::App& command, CommonOptions& common, const std::string& description);

// Turns the --attach and --schema items into the database's prefix maps (UsageError for a malformed item,
// an unknown prefix, or an option that does not fit the kind of database) and puts the chosen regional
// settings in force.
void ApplyCommonOptions(CommonOptions& common);

}  // namespace velmoric::cli
