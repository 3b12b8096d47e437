/*
 * Tests SealingProgress, a progress sink that passes every call on to another sink. On each
 * progress call it seals the active worksheet above the rows written since the call before. Both
 * tests run once without StreamOptions and once with them. The second test shows that without a
 * usable temporary folder, sealing stops and every row stays in memory.
 */
#include "cli/SealingProgress.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "fakes/FakeHost.h"
#include "fakes/TempFolder.h"

namespace velmoric::cli {
namespace {

using runtime::Variant;

// ReportRun adds one workbook and then takes its active sheet, which the progress object watches.
struct ReportRun {
  std::shared_ptr<workbook::Application> excel = std::make_shared<workbook::Application>();
  std::shared_ptr<fakes::FakeProgressSink> shown = std::make_shared<fakes::FakeProgressSink>();
  SealingProgress progress;
  std::shared_ptr<workbook::Worksheet> sheet;

  explicit ReportRun(std::optional<workbook::StreamOptions> xlsx) : progress(shown, excel, xlsx) {
    excel->Workbooks().Add();
    sheet = excel->ActiveWorksheet();
  }
  void Write(int32_t first, int32_t last) {
    for (int32_t row = first; row <= last; ++row) sheet->Cells(row, 1)->Value(Variant(row));
  }
};

// Each progress call seals what lies above the rows written since the call before, and is passed on.
TEST(SealingProgressTest, EachCallSealsTheRowsAboveThoseWrittenSinceTheLast) {
  for (const std::optional<workbook::StreamOptions>& xlsx :
       {std::optional<workbook::StreamOptions>(), std::optional(workbook::StreamOptions{})}) {
    ReportRun run(xlsx);
    // The Variant values reach the inner sink unchanged, type included, as the Progress check
    // shows.
    run.progress.setProgress(Variant(int16_t{2}));  // nothing written yet
    run.Write(1, 3);
    run.progress.setProgress(Variant(10.0));
    // Rows 1 to 3 were new and nothing lies above row 1, so sealing stops before row 1.
    EXPECT_EQ(run.sheet->SealedBefore(), 1);
    run.Write(5, 7);
    run.progress.setProgress(Variant(20.0));
    EXPECT_EQ(run.sheet->SealedBefore(), 5);
    run.progress.setProgress(Variant(30.0));  // nothing written since
    EXPECT_EQ(run.sheet->SealedBefore(), 5);
    run.progress.setInformation("ferdig");
    EXPECT_EQ(run.shown->Progress(), (std::vector<Variant>{int16_t{2}, 10.0, 20.0, 30.0}));
    EXPECT_EQ(run.shown->Information(), std::vector<std::string>{"ferdig"});
    // Sealed rows can still be read back.
    EXPECT_EQ(run.sheet->Value(2, 1), Variant(int32_t{2}));
    EXPECT_NO_THROW(run.progress.RaiseFailure());
  }
}

// Without a temporary folder to keep rows in, the sheet stays in memory, as it always did.
TEST(SealingProgressTest, WithoutATemporaryFolderTheSheetStaysInMemory) {
  fakes::TempFolder temp;
  // TMPDIR is saved and restored, or unset again, so later tests see the environment they started
  // with.
  const char* before = getenv("TMPDIR");
  const std::string saved = before != nullptr ? before : "";
  setenv("TMPDIR", (temp.Path() / "missing").c_str(), 1);
  for (const std::optional<workbook::StreamOptions>& xlsx :
       {std::optional<workbook::StreamOptions>(), std::optional(workbook::StreamOptions{})}) {
    ReportRun run(xlsx);
    run.Write(1, 3);
    run.progress.setProgress(Variant(10.0));
    run.Write(5, 7);
    run.progress.setProgress(Variant(20.0));
    // The missing folder keeps sealing from moving past row 1, and all six written values stay in
    // memory.
    EXPECT_EQ(run.sheet->SealedBefore(), 1);
    EXPECT_EQ(run.sheet->Values().size(), 6u);
    EXPECT_NO_THROW(run.progress.RaiseFailure());
  }
  if (before != nullptr) {
    setenv("TMPDIR", saved.c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
}

}  // namespace
}  // namespace velmoric::cli
