#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "pages/PageLayout.h"
#include "process/TemporaryFile.h"
#include "rows/RowStore.h"
#include "sheet/SealedRows.h"

// A sheet's sealed rows written into the .xlsx while the sheet is still being written: the sink a sheet
// streams to (Worksheet::StreamTo). Each batch is resolved (styles, formula results), kept in a RowStore and
// written into a libxlsxwriter workbook in constant-memory mode, on a writer thread of its own: the sheet's
// thread hands a batch over and goes on, and waits only when a few batches are waiting already, so that
// memory stays flat when the writer is slower. At the save (SaveXlsx, through SaveStreamed) the rest of the
// sheet is sealed, the writer finishes, and the other sheets, the column widths, gridlines and printed page
// are written and the file closed on the saving thread: the same file the save of the whole sheet in memory
// makes.
//
// The rows are written as the printed sheet's (the save must give a print setup for the sheet, as the
// report's host does). Where the save cannot use what was written (the sheet was touched late, the sheets
// were added or renamed since the first seal, the sheet is not the active one, or a merged area spans rows)
// the save takes the sealed rows back into the sheet and writes it whole.
namespace velmoric::workbook {

struct StreamOptions {
  bool writerThread = true;  // false: each batch is written on the sheet's thread as it comes
  std::size_t waitingBatches = 4;
  std::chrono::milliseconds delayPerBatch{0};  // for tests: a slow writer
};

class XlsxStream final : public RowSink {
 public:
  // The book the sheet belongs to; the stream goes to one of its sheets with StreamTo.
  explicit XlsxStream(std::weak_ptr<Workbook> book, StreamOptions options = {});
  ~XlsxStream() override;
  XlsxStream(const XlsxStream&) = delete;
  XlsxStream& operator=(const XlsxStream&) = delete;

  void Take(RawRows raw) override;
  // Raises the failure of the writer thread to keep a batch.
  RowStore& Finished() override;
  std::optional<runtime::Variant> FinishedValue(int32_t row, int32_t column) override;

  // Writes the workbook, with sheet (the one streamed) sealed to its end, into file. False, with nothing
  // written, when the rows written cannot make it. Raises runtime error 1004 when writing failed.
  bool Save(const Workbook& book, Worksheet& sheet, const PrintSetup* print, const std::string& file);
  // Whether the last save put the rows into the file as the writer thread deflated them.
  bool SavedPacked() const { return packedUsed_; }

 private:
  bool Usable(const Workbook& book, const Worksheet& sheet, const PrintSetup* print) const;
  void Run();
  void Process(RawRows& raw);
  void Start(const std::vector<std::string>& names);
  void Write(SealedBatch& batch);
  void WriteHeld(std::size_t count, int32_t lastPrinted);
  void Stop();

  std::weak_ptr<Workbook> book_;
  StreamOptions options_;
  process::TemporaryFile output_;
  StyleTable styles_;  // the writer's
  RowStore store_;

  // Set on the first batch, on the sheet's thread.
  bool started_ = false;
  std::vector<std::string> names_;  // the sheets in tab order then
  std::size_t streamed_ = 0;        // the place of the streamed sheet among them
  bool writable_ = false;           // the streamed sheet was found in the book: its rows are written
  bool consumed_ = false;
  bool packedUsed_ = false;

  // The writer's, until it has stopped.
  struct Library;
  std::unique_ptr<Library> library_;
  std::deque<SealedRow> held_;  // rows that print nothing yet, waiting to learn whether they are printed

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<RawRows> waiting_;
  bool busy_ = false;
  bool stopping_ = false;
  std::exception_ptr keepFailure_;   // a batch that the store did not take
  std::exception_ptr writeFailure_;  // a batch that the workbook did not take
  std::thread writer_;
};

}  // namespace velmoric::workbook
