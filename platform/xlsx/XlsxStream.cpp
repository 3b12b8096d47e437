#include "xlsx/XlsxStream.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>

#include "process/CLocaleScope.h"
#include "runtime/Error.h"
#include "xlsx/PackedEntry.h"
#include "xlsx/PackedRows.h"
#include "xlsx/SheetWriter.h"
#include "xlsx/ZipLevel.h"

namespace velmoric::workbook {

namespace {

double HeightOf(const SealedRow& row) {
  return RowHeightForFont(row.largestFont > 0 ? row.largestFont : 11);
}

// Whether a row counts where the printed sheet ends: it has a value, a fill, a border or a merged area.
bool Prints(const SealedRow& row, const std::vector<CellStyle>& styles, const std::vector<Area>& merges) {
  for (const SealedCell& cell : row.cells) {
    if (cell.value.type() != runtime::Variant::Type::Empty) return true;
    if (cell.style == kNoStyle) continue;
    const CellStyle& style = styles[static_cast<std::size_t>(cell.style)];
    if (style.fillColor || style.borderWeight) return true;
  }
  for (const Area& area : merges) {
    if (area.firstRow == row.row) return true;
  }
  return false;
}

void CopyFile(const std::string& from, const std::string& to) {
  errno = 0;
  std::ifstream in(from, std::ios::binary);
  std::ofstream out(to, std::ios::binary | std::ios::trunc);
  if (!in || !out || !(out << in.rdbuf()) || !out.flush()) {
    const int reason = errno;
    FailSave("Writing the file failed" + (reason != 0 ? ": " + std::string(std::strerror(reason)) : ""));
  }
}

}  // namespace

// The library's workbook and a writer per sheet, made on the first batch. Where the program's minizip calls
// reach the library, the streamed sheet's rows are deflated as they are written (see PackedRows).
struct XlsxStream::Library {
  std::unique_ptr<PackedRows> packed;  // outlives the book, which may close its stream
  LibraryWorkbook book;
  FormatCache formats;
  std::vector<std::unique_ptr<SheetWriter>> sheets;

  Library(const std::string& path, const std::vector<std::string>& names, std::size_t streamed)
      : book(path, true), formats(book.Get()) {
    for (const std::string& name : names)
      sheets.push_back(std::make_unique<SheetWriter>(book.Get(), formats, name));
    if (!ZipLevelTakesEffect() || streamed >= sheets.size()) return;
    lxw_worksheet* sheet = sheets[streamed]->Target();
    if (sheet->optimize_tmpfile == nullptr || sheet->file != sheet->optimize_tmpfile) return;
    try {
      packed = std::make_unique<PackedRows>(kPackageLevel);
    } catch (const runtime::Error&) {
      return;  // the library keeps its own file, and the save deflates the rows
    }
    std::fclose(sheet->optimize_tmpfile);
    sheet->optimize_tmpfile = sheet->file = packed->Stream();
  }
};

XlsxStream::XlsxStream(std::weak_ptr<Workbook> book, StreamOptions options)
    : book_(std::move(book)),
      options_(options),
      output_(process::TemporaryFolder() / "velmoric-streamed.xlsx") {
  if (options_.writerThread) writer_ = std::thread([this] { Run(); });
}

XlsxStream::~XlsxStream() {
  Stop();
}

void XlsxStream::Stop() {
  if (!writer_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  writer_.join();
}

void XlsxStream::Take(RawRows raw) {
  if (!started_) {
    started_ = true;
    if (const std::shared_ptr<Workbook> book = book_.lock()) {
      for (const auto& sheet : book->Sheets()) {
        if (sheet->Sink() == this) {
          streamed_ = names_.size();
          writable_ = true;
        }
        names_.push_back(sheet->Name());
      }
    }
  }
  if (!options_.writerThread) return Process(raw);
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return waiting_.size() < options_.waitingBatches; });
  waiting_.push_back(std::move(raw));
  changed_.notify_all();
}

void XlsxStream::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return !waiting_.empty() || stopping_; });
    if (waiting_.empty()) return;
    RawRows raw = std::move(waiting_.front());
    waiting_.pop_front();
    busy_ = true;
    changed_.notify_all();
    lock.unlock();
    Process(raw);
    lock.lock();
    busy_ = false;
    changed_.notify_all();
  }
}

// Resolves the rows and keeps them, then writes them; a failure of either is kept for the sheet's thread.
void XlsxStream::Process(RawRows& raw) {
  if (options_.delayPerBatch.count() > 0) std::this_thread::sleep_for(options_.delayPerBatch);
  const process::CLocaleScope numbers;  // the library writes each finished row with printf
  SealedBatch batch;
  try {
    if (keepFailure_) return;
    batch = ResolveRows(raw, styles_);
    store_.Append(batch);
  } catch (...) {
    keepFailure_ = std::current_exception();
  }
  try {
    if (writable_ && !writeFailure_ && !keepFailure_) Write(batch);
  } catch (...) {
    writeFailure_ = std::current_exception();
  }
}

void XlsxStream::Write(SealedBatch& batch) {
  if (!library_) library_ = std::make_unique<Library>(output_.Path().string(), names_, streamed_);
  library_->sheets[streamed_]->AddMerges(batch.merges);
  // A row that prints nothing gets its height only when a row that prints follows it: until then it waits.
  std::size_t ready = held_.size();
  for (SealedRow& row : batch.rows) {
    const bool prints = Prints(row, store_.Styles(), batch.merges);
    held_.push_back(std::move(row));
    if (prints) ready = held_.size();
  }
  WriteHeld(ready, kMaxRows);
}

// Writes the first count rows that wait, with their heights where they lie within the printed sheet.
void XlsxStream::WriteHeld(std::size_t count, int32_t lastPrinted) {
  SheetWriter& sheet = *library_->sheets[streamed_];
  for (; count > 0; --count) {
    const SealedRow& row = held_.front();
    sheet.WriteRow(row, store_.Styles(),
                   row.row <= lastPrinted ? std::optional(HeightOf(row)) : std::nullopt);
    held_.pop_front();
  }
}

RowStore& XlsxStream::Finished() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return waiting_.empty() && !busy_; });
  if (keepFailure_) std::rethrow_exception(keepFailure_);
  return store_;
}

std::optional<runtime::Variant> XlsxStream::FinishedValue(int32_t row, int32_t column) {
  return Finished().Find(row, column);
}

bool XlsxStream::Usable(const Workbook& book, const Worksheet& sheet, const PrintSetup* print) const {
  if (consumed_ || (started_ && !writable_) || print == nullptr || book.ActiveSheet().get() != &sheet ||
      sheet.TouchedLate() || !RowByRow(book))
    return false;
  const auto& sheets = book.Sheets();
  if (started_) {
    if (sheets.size() != names_.size()) return false;
    for (std::size_t i = 0; i < sheets.size(); ++i) {
      if (sheets[i]->Name() != names_[i]) return false;
    }
  }
  // The formats are made in the order the cells first use them: the sheets before this one must use none.
  for (const auto& other : sheets) {
    if (other.get() == &sheet) break;
    if (!other->Values().empty() || !other->Settings().empty()) return false;
  }
  return true;
}

bool XlsxStream::Save(const Workbook& book, Worksheet& sheet, const PrintSetup* print,
                      const std::string& file) {
  if (!Usable(book, sheet, print)) return false;
  sheet.SealRowsBefore(kMaxRows + 1);
  if (sheet.SealedBefore() != kMaxRows + 1 || !writable_) return false;
  Finished();
  Stop();
  consumed_ = true;
  if (writeFailure_) std::rethrow_exception(writeFailure_);
  if (!library_) library_ = std::make_unique<Library>(output_.Path().string(), names_, streamed_);
  const PageLayout layout = LayOutPages(sheet, *print);
  WriteHeld(held_.size(), layout.lastRow);
  const auto& sheets = book.Sheets();
  for (std::size_t i = 0; i < sheets.size(); ++i) {
    if (i == streamed_) {
      library_->sheets[i]->Finish(sheet, print, &layout, true);
    } else {
      library_->sheets[i]->Write(*sheets[i], nullptr, false);
    }
  }
  {
    const ZipLevelScope level(kPackageLevel);
    std::optional<PackedEntryScope> packed;
    if (library_->packed)
      packed.emplace("xl/worksheets/sheet" + std::to_string(streamed_ + 1) + ".xml", *library_->packed);
    library_->book.Close();
    packedUsed_ = packed && packed->Used();
  }
  // The library took its copy of the rows from the packed stream, which gives none: the part holds them
  // only if the deflated rows went in.
  if (library_->packed && library_->packed->ReadBack() && !packedUsed_)
    FailSave("Writing the file failed: the sheet's rows did not reach it");
  library_.reset();
  CopyFile(output_.Path().string(), file);
  return true;
}

}  // namespace velmoric::workbook
