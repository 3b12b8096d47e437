/*
 * Works out which format a run writes from the -o name and --format, and where a failed run's file
 * goes. The extension of the name decides the format, and --format may only agree with it, or fill
 * in where the name has none. Each refusal is a UsageError that ends with the same list of
 * formats.
 */
#include "cli/OutputFormat.h"

#include <filesystem>

#include "cli/Console.h"
#include "sqlfront/SqlTokens.h"

namespace velmoric::cli {

namespace {

constexpr const char* kFormats = "the formats are xlsx (.xlsx) and pdf (.pdf)";

OutputFormat FormatNamed(const std::string& name) {
  const std::string lower = sqlfront::LowerAscii(name);
  if (lower == "xlsx") return OutputFormat::Xlsx;
  if (lower == "pdf") return OutputFormat::Pdf;
  throw UsageError("--format: unknown format \"" + name + "\"; " + kFormats);
}

}  // namespace

std::string ExtensionOf(OutputFormat format) {
  return format == OutputFormat::Pdf ? ".pdf" : ".xlsx";
}

OutputFormat ResolveOutputFormat(const std::string& output, const std::string& format) {
  const std::string extension =
      output == "-" ? "" : sqlfront::LowerAscii(std::filesystem::path(output).extension().string());
  // With no extension, or with "-", "report" plus --format pdf gives Pdf, and no --format gives
  // Xlsx; an unknown --format still throws through FormatNamed.
  if (extension.empty()) return format.empty() ? OutputFormat::Xlsx : FormatNamed(format);
  OutputFormat named = OutputFormat::Xlsx;
  if (extension == ".pdf") {
    named = OutputFormat::Pdf;
  } else if (extension != ".xlsx") {
    throw UsageError("-o: " + output + ": unknown extension " + extension + "; " + kFormats);
  }
  if (!format.empty() && FormatNamed(format) != named)
    throw UsageError("--format " + format + " contradicts the extension of -o " + output);
  return named;
}

std::string FailedOutputPath(const std::string& output, OutputFormat format) {
  std::filesystem::path failed(output);
  const std::string extension = ExtensionOf(format);
  // The comparison ignores case, so out.XLSX with Xlsx becomes out.failed.xlsx, while out.pdf with
  // Xlsx gets the suffix added and becomes out.pdf.failed.xlsx.
  if (sqlfront::LowerAscii(failed.extension().string()) == extension) {
    failed.replace_extension(".failed" + extension);
  } else {
    failed += ".failed" + extension;
  }
  return failed.string();
}

}  // namespace velmoric::cli
