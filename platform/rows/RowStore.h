#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rows/RowSealing.h"
#include "sheet/SealedRows.h"

// A sheet's sealed rows, compactly in an unnamed temporary file in row order, with the styles they use in
// memory. The file has no name from the start, so it goes with the store, and with the process however that
// ends. It is the one source of finished rows for the workbook's writers and for the sheet itself when it
// takes its rows back.
namespace velmoric::workbook {

class RowStore {
 public:
  // Error 1004 when no temporary file can be made.
  RowStore();
  ~RowStore();
  RowStore(const RowStore&) = delete;
  RowStore& operator=(const RowStore&) = delete;

  // Keeps the batch's rows and styles. Error 1004 when the file does not take them.
  void Append(const SealedBatch& batch);

  const std::vector<CellStyle>& Styles() const { return styles_; }
  std::size_t CellCount() const { return cells_; }
  bool Empty() const { return rows_ == 0; }

  // Hands out the kept rows in row order, one at a time.
  void ForEachRow(const std::function<void(const SealedRow& row)>& visit);

  // The kept rows read one at a time from the first, for a reader that asks for them as it goes. The store
  // must take no more rows while it is read.
  class Rows {
   public:
    explicit Rows(RowStore& store);
    ~Rows();
    Rows(const Rows&) = delete;
    Rows& operator=(const Rows&) = delete;
    // The next row into row; false at the end.
    bool Next(SealedRow& row);

   private:
    class Bytes;
    std::unique_ptr<Bytes> in_;
  };
  // The value of one kept cell; nothing when the store does not hold it. Reads from the first row on until
  // the row is passed.
  std::optional<runtime::Variant> Find(int32_t row, int32_t column);

 private:
  void Flush();
  void Read(const std::function<bool(const SealedRow& row)>& visit);

  int fd_ = -1;
  std::string pending_;  // written but not yet in the file
  std::size_t rows_ = 0;
  std::size_t cells_ = 0;
  std::vector<CellStyle> styles_;
};

// The sink that only keeps the rows: a sheet's own unless it is given another.
class StoredRows final : public RowSink {
 public:
  void Take(RawRows raw) override { store_.Append(ResolveRows(raw, styles_)); }
  RowStore& Finished() override { return store_; }
  std::optional<runtime::Variant> FinishedValue(int32_t row, int32_t column) override {
    return store_.Find(row, column);
  }

 private:
  StyleTable styles_;
  RowStore store_;
};

}  // namespace velmoric::workbook
