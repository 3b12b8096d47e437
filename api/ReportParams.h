#pragma once

#include <string>

#include "cli/ReportOptions.h"
#include "velmoric/Report.h"

// The library's report settings as the report object takes them: the same checks and the same parameter
// string as the command line's options.
namespace velmoric::api {

// The command line's settings that the library's options stand for.
cli::ReportOptions CommandLineOptions(const ReportOptions& options);

// The parameter string of the request: its own when given (checked for its number of fields), else that of
// its options. Raises cli::UsageError, naming the command line's option, for a setting that is refused.
std::string ReportParams(const ReportRequest& request);

}  // namespace velmoric::api
