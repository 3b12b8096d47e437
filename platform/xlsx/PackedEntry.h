#pragma once

#include <zlib.h>

#include <cstdint>
#include <functional>
#include <string>

// A part of the package written with rows deflated beforehand (see PackedRows, a PackedPart). While the
// scope lasts, the part of that name that the spreadsheet library adds on this thread is written raw: what
// the library gives before the rows (up to and including <sheetData>) is deflated here, then the deflated
// rows are copied in as they are, and what follows is deflated here again in a stream of its own that ends
// the part; the part's CRC-32 is combined from the three. Where the part holds no <sheetData> with rows, all
// of it is deflated here.
//
// Like the compression level (ZipLevelScope), this reaches the library only where the build's probe found
// that the library's minizip calls reach the program; elsewhere a scope changes nothing and the whole part is
// compressed by minizip.
namespace velmoric::workbook {

// Rows deflated beforehand: a raw deflate stream without a final block, ending on a full byte.
class PackedPart {
 public:
  virtual ~PackedPart() = default;
  virtual bool Complete() const = 0;
  virtual std::uint64_t Length() const = 0;  // of the rows in the clear
  virtual uLong Crc() const = 0;             // CRC-32 of the rows in the clear
  // Hands the deflated rows to write in pieces, from the start; false when reading or write failed.
  virtual bool CopyPacked(const std::function<bool(const unsigned char*, unsigned)>& write) const = 0;
};

class PackedEntryScope {
 public:
  // rows must be complete when the library adds the part.
  PackedEntryScope(std::string part, const PackedPart& rows);
  ~PackedEntryScope();
  PackedEntryScope(const PackedEntryScope&) = delete;
  PackedEntryScope& operator=(const PackedEntryScope&) = delete;

  // Whether the part was written with the rows as they were deflated (for tests and diagnosis).
  bool Used() const { return used_; }

  const std::string& Part() const { return part_; }
  const PackedPart& Rows() const { return rows_; }
  void MarkUsed() { used_ = true; }

 private:
  std::string part_;
  const PackedPart& rows_;
  PackedEntryScope* previous_;
  bool used_ = false;
};

// The scope of this thread, if any.
PackedEntryScope* CurrentPackedEntry();

// Deflates size bytes of data into zip with flush, handing each piece made to write; false when zlib or
// write fails.
bool DeflateInto(z_stream& zip, const unsigned char* data, std::size_t size, int flush,
                 const std::function<bool(const unsigned char*, unsigned)>& write);

}  // namespace velmoric::workbook
