#pragma once

#include "cli/CommonOptions.h"

// The `report` command's options: a friendly option for every report setting, or --params with the host's
// own parameter string in their place.
namespace velmoric::cli {

Subcommand AddReportCommand(CLI::App& app, CommonOptions& common);
// The `hours` command: the report's selection options (or --params), the format and the output file.
Subcommand AddHoursCommand(CLI::App& app, CommonOptions& common);

}  // namespace velmoric::cli
