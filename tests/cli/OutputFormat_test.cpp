/*
 * Tests ResolveOutputFormat, which chooses xlsx or pdf from the extension of -o and from --format,
 * and FailedOutputPath, which names the file a failed run leaves behind. The letter case of an
 * extension or of a format name does not matter.
 */
#include "cli/OutputFormat.h"

#include <gtest/gtest.h>

#include "cli/Console.h"

namespace velmoric::cli {
namespace {

TEST(OutputFormatTest, TheExtensionDecidesAndFormatOnlyFillsIn) {
  struct Case {
    const char* output;
    const char* format;
    OutputFormat expected;
  };
  // Without an extension, or with "-", --format decides, and xlsx is the default. The dot in
  // "dir.d" is part of a folder name, not an extension.
  const Case cases[] = {
      {"mars.xlsx", "", OutputFormat::Xlsx},  {"mars.PDF", "", OutputFormat::Pdf},
      {"mars.pdf", "pdf", OutputFormat::Pdf}, {"mars", "", OutputFormat::Xlsx},
      {"mars", "pdf", OutputFormat::Pdf},     {"-", "", OutputFormat::Xlsx},
      {"-", "PDF", OutputFormat::Pdf},        {"dir.d/mars", "xlsx", OutputFormat::Xlsx},
  };
  for (const Case& c : cases) EXPECT_EQ(ResolveOutputFormat(c.output, c.format), c.expected) << c.output;
}

TEST(OutputFormatTest, UnknownOrContradictingFormatsAreUsageErrors) {
  struct Case {
    const char* output;
    const char* format;
    const char* says;
  };
  // An unknown extension is refused even when --format names a known format; a known extension and
  // a different format contradict each other.
  const Case cases[] = {
      {"mars.csv", "", "unknown extension .csv; the formats are xlsx (.xlsx) and pdf (.pdf)"},
      {"mars.xls", "xlsx", "unknown extension .xls"},
      {"mars", "csv", "unknown format \"csv\"; the formats are xlsx (.xlsx) and pdf (.pdf)"},
      {"mars.xlsx", "pdf", "--format pdf contradicts the extension of -o mars.xlsx"},
      {"mars.pdf", "xlsx", "--format xlsx contradicts the extension of -o mars.pdf"},
  };
  for (const Case& c : cases) {
    try {
      ResolveOutputFormat(c.output, c.format);
      ADD_FAILURE() << c.output << " " << c.format << " is taken";
    } catch (const UsageError& error) {
      EXPECT_NE(std::string(error.what()).find(c.says), std::string::npos) << error.what();
    }
  }
}

TEST(OutputFormatTest, AFailedRunsFileKeepsItsFormatsExtension) {
  // ".failed" goes before the extension, which is written in lower case from the format, or added
  // when the name has none.
  EXPECT_EQ(FailedOutputPath("a/mars.pdf", OutputFormat::Pdf), "a/mars.failed.pdf");
  EXPECT_EQ(FailedOutputPath("a/mars.XLSX", OutputFormat::Xlsx), "a/mars.failed.xlsx");
  EXPECT_EQ(FailedOutputPath("a/mars", OutputFormat::Pdf), "a/mars.failed.pdf");
  EXPECT_EQ(FailedOutputPath("a/mars", OutputFormat::Xlsx), "a/mars.failed.xlsx");
}

}  // namespace
}  // namespace velmoric::cli
