#include "cli/SealingProgress.h"

#include "runtime/Error.h"

namespace velmoric::cli {

SealingProgress::SealingProgress(std::shared_ptr<host::IProgressSink> next,
                                 std::shared_ptr<workbook::Application> excel,
                                 std::optional<workbook::StreamOptions> xlsx)
    : next_(std::move(next)), excel_(std::move(excel)), xlsx_(xlsx) {}

void SealingProgress::setInformation(const std::string& text) {
  next_->setInformation(text);
}

void SealingProgress::setProgress(const runtime::Variant& value) {
  next_->setProgress(value);
  Seal();
}

// The active sheet seals from the first call that finds one; a sheet made active later is not sealed. A
// failure stops the sealing: before any row left the sheet (no temporary file to be had) the sheet simply
// stays in memory; after, it is kept for the save. The report's own steps never see it.
void SealingProgress::Seal() {
  if (stopped_) return;
  std::shared_ptr<workbook::Worksheet> sheet;
  try {
    sheet = excel_->ActiveWorksheet();
    if (!sheet) return;
    if (streamed_ == nullptr && sheet->Sink() == nullptr) {
      if (xlsx_) sheet->StreamTo(std::make_shared<workbook::XlsxStream>(excel_->ActiveWorkbook(), *xlsx_));
      streamed_ = sheet.get();
    }
    if (sheet.get() == streamed_) sheet->SealRowsAboveWriting();
  } catch (...) {
    stopped_ = true;
    if (sheet && sheet->SealedBefore() > 1) failure_ = std::current_exception();
  }
}

void SealingProgress::RaiseFailure() const {
  if (failure_) std::rethrow_exception(failure_);
}

}  // namespace velmoric::cli
