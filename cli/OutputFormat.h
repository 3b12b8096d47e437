#pragma once

#include <string>

// The kinds of file `report` writes, told by the -o name's extension or by --format.
namespace velmoric::cli {

enum class OutputFormat { Xlsx, Pdf };

// The format of output ("-" for standard output) given --format's value ("" when not given): the extension
// decides, .xlsx or .pdf, letter case ignored; a name without one (and "-") is an .xlsx unless format says
// otherwise. Raises UsageError for an unknown format or extension, naming the formats there are, and for a
// format that contradicts the extension.
OutputFormat ResolveOutputFormat(const std::string& output, const std::string& format);

// ".xlsx" or ".pdf".
std::string ExtensionOf(OutputFormat format);

// NAME.failed.EXT beside output: where the file of a failed run goes when a file stands at output.
std::string FailedOutputPath(const std::string& output, OutputFormat format);

}  // namespace velmoric::cli
