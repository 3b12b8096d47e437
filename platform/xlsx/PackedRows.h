#pragma once

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <functional>

#include "xlsx/PackedEntry.h"

// A streamed sheet's rows, deflated as they are written. In constant-memory mode the spreadsheet library
// writes each finished row's XML into a temporary file of the sheet's, and at the save copies that file into
// the sheet's part of the package and compresses the part whole, after the report has run. Given this
// stream in place of that file, the rows are deflated on the thread that writes them, while the report runs,
// and nothing else is kept of them: the save puts the deflated rows into the part (see PackedEntryScope) and
// compresses only what comes before and after them, and the library, reading the rows back to copy them,
// reads none.
//
// The library's first seek (to read back) marks the end of the rows: the deflated rows are then complete, a
// raw deflate stream that ends on a full byte with no final block, so that other deflated parts can follow.
// A save in which the library read the rows back but did not take the deflated rows would lack them: the
// save checks ReadBack() against what it put in and fails rather than write such a file.
namespace velmoric::workbook {

class PackedRows final : public PackedPart {
 public:
  // Raises runtime error 1004 when its temporary files cannot be made.
  explicit PackedRows(int level);
  ~PackedRows() override;
  PackedRows(const PackedRows&) = delete;
  PackedRows& operator=(const PackedRows&) = delete;

  // The stdio stream the library writes the rows into (and reads nothing back from).
  FILE* Stream() const { return stream_; }

  // Whether the deflated rows are complete and sound: the rows were written, the library sought to read them
  // back, and nothing failed.
  bool Complete() const override { return complete_ && !failed_; }
  std::uint64_t Length() const override { return length_; }  // of the rows as written
  uLong Crc() const override { return crc_; }                // CRC-32 of the rows as written
  // Hands the deflated rows to write in pieces, from the start; false when reading or write failed.
  bool CopyPacked(const std::function<bool(const unsigned char*, unsigned)>& write) const override;
  // The library read the rows back: its part holds them only where the save put the deflated rows in.
  bool ReadBack() const { return readBack_; }

 private:
  static ssize_t WriteTo(void* self, const char* data, size_t size);
  static ssize_t ReadFrom(void* self, char* data, size_t size);
  static int SeekIn(void* self, off64_t* offset, int whence);
  static int CloseStream(void* self);
  bool Deflate(const unsigned char* data, std::size_t size, int flush);

  FILE* packed_ = nullptr;  // the rows deflated
  FILE* stream_ = nullptr;
  z_stream zip_{};
  bool zipOpen_ = false;
  bool complete_ = false;
  bool failed_ = false;
  bool readBack_ = false;
  std::uint64_t length_ = 0;
  uLong crc_ = 0;
};

}  // namespace velmoric::workbook
