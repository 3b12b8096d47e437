/*
 * Sends the library's minizip writes and closes through this program's own zipWriteInFileInZip and
 * zipCloseFileInZip, which pass them on to minizip found with RTLD_NEXT. When OpenPackedEntry
 * matches this thread's PackedEntryScope, a per-thread Splice takes over that part. It deflates
 * everything up to <sheetData> and flushes it to a byte boundary, copies the pre-deflated rows in
 * raw, then deflates the tail as a new stream. On close it hands minizip the combined length and
 * CRC-32. The calls must come in order: open, then writes, then close.
 */
#include "xlsx/PackedEntry.h"

#include <dlfcn.h>
#include <xlsxwriter/third_party/zip.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string_view>

#include "xlsx/PackedEntryHooks.h"

namespace velmoric::workbook {
namespace {

// Scopes nest per thread: each one saves the previous pointer and restores it on destruction, so
// they must end in reverse order.
thread_local PackedEntryScope* currentScope = nullptr;

}  // namespace

PackedEntryScope::PackedEntryScope(std::string part, const PackedPart& rows)
    : part_(std::move(part)), rows_(rows), previous_(currentScope) {
  currentScope = this;
}

PackedEntryScope::~PackedEntryScope() {
  currentScope = previous_;
}

PackedEntryScope* CurrentPackedEntry() {
  return currentScope;
}

bool DeflateInto(z_stream& zip, const unsigned char* data, std::size_t size, int flush,
                 const std::function<bool(const unsigned char*, unsigned)>& write) {
  // The 64 KiB output buffer is on the stack.
  unsigned char out[1 << 16];
  zip.next_in = const_cast<unsigned char*>(data);
  zip.avail_in = static_cast<uInt>(size);
  do {
    zip.next_out = out;
    zip.avail_out = sizeof out;
    if (deflate(&zip, flush) == Z_STREAM_ERROR) return false;
    const auto made = static_cast<unsigned>(sizeof out - zip.avail_out);
    if (made > 0 && !write(out, made)) return false;
  } while (zip.avail_out == 0);
  return zip.avail_in == 0;
}

}  // namespace velmoric::workbook

#ifdef VELMORIC_ZIP_LEVEL_OVERRIDE

namespace velmoric::workbook {
namespace {

// minizip's own definitions: the next ones after this program's in the order the linker searches.
template <typename Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

int WriteRaw(zipFile file, const void* data, unsigned size) {
  static const auto write = Next<decltype(&zipWriteInFileInZip)>("zipWriteInFileInZip");
  // If minizip's definition cannot be found, every forwarded write fails instead of calling null.
  return write == nullptr ? ZIP_INTERNALERROR : write(file, data, size);
}

constexpr std::string_view kRowsStart = "<sheetData>";
// What comes before the rows is the sheet's settings: a part that holds no rows within this much is deflated
// whole.
constexpr std::size_t kLongestHead = std::size_t{1} << 20;

// The part being written raw: its head and tail deflated here, the rows copied in deflated already.
class Splice {
 public:
  Splice(zipFile file, PackedEntryScope& scope, int level, int memLevel, int strategy)
      : file_(file), scope_(scope) {
    // Negative window bits give raw deflate with no zlib header, matching the raw data minizip
    // expects for a part opened raw. If init fails, every Write and Finish returns an error.
    open_ = deflateInit2(&zip_, level, Z_DEFLATED, -MAX_WBITS, memLevel, strategy) == Z_OK;
  }
  ~Splice() {
    if (open_) deflateEnd(&zip_);
  }
  Splice(const Splice&) = delete;
  Splice& operator=(const Splice&) = delete;

  zipFile File() const { return file_; }

  int Write(const unsigned char* data, std::size_t size) {
    if (!open_) return ZIP_INTERNALERROR;
    switch (stage_) {
      case Stage::Head:
        return Head(data, size);
      case Stage::Tail:
      case Stage::Whole:
        crc_ = crc32_z(crc_, data, size);
        length_ += size;
        return Deflate(data, size, Z_NO_FLUSH);
    }
    return ZIP_INTERNALERROR;
  }

  // The rest deflated; the part's length and CRC-32 in the clear, for minizip to close it with.
  int Finish(ZPOS64_T& length, uLong& crc) {
    if (!open_) return ZIP_INTERNALERROR;
    // Still in Head at Finish means <sheetData> never appeared. The buffered bytes are then
    // deflated as the whole part.
    if (stage_ == Stage::Head) {
      stage_ = Stage::Whole;
      const std::string head = std::move(head_);
      if (const int error = Write(reinterpret_cast<const unsigned char*>(head.data()), head.size()))
        return error;
    }
    // Z_FINISH writes the final block that ends the part's deflate data.
    if (const int error = Deflate(nullptr, 0, Z_FINISH)) return error;
    if (stage_ == Stage::Whole) {
      length = length_;
      crc = crc_;
      return ZIP_OK;
    }
    const PackedPart& rows = scope_.Rows();
    scope_.MarkUsed();
    // For example, a 1,000-byte head, 50,000 bytes of rows and a 200-byte tail give a length of
    // 51,200. crc32_combine needs the length of each piece it appends.
    length = headLength_ + rows.Length() + length_;
    crc = crc32_combine(crc32_combine(headCrc_, rows.Crc(), static_cast<z_off_t>(rows.Length())), crc_,
                        static_cast<z_off_t>(length_));
    return ZIP_OK;
  }

 private:
  enum class Stage { Head, Tail, Whole };

  // Up to the start of the rows: deflated and flushed to a full byte, then the deflated rows, then the
  // tail in a stream of its own (the library's copy of the rows is empty: see PackedRows).
  int Head(const unsigned char* data, std::size_t size) {
    head_.append(reinterpret_cast<const char*>(data), size);
    // The whole buffer is searched, so a tag split across two library writes is still found.
    const std::size_t at = head_.find(kRowsStart);
    if (at == std::string::npos) {
      // Up to 1 MiB is held while waiting for the rows to start.
      if (head_.size() <= kLongestHead) return ZIP_OK;
      stage_ = Stage::Whole;
      const std::string head = std::move(head_);
      return Write(reinterpret_cast<const unsigned char*>(head.data()), head.size());
    }
    const std::size_t end = at + kRowsStart.size();
    const auto* bytes = reinterpret_cast<const unsigned char*>(head_.data());
    headCrc_ = crc32_z(crc32(0, nullptr, 0), bytes, end);
    headLength_ = end;
    // The sync flush ends the head on a full byte with no final block, so the packed rows can
    // follow it directly.
    if (const int error = Deflate(bytes, end, Z_SYNC_FLUSH)) return error;
    const bool copied = scope_.Rows().CopyPacked([this](const unsigned char* packed, unsigned length) {
      return WriteRaw(file_, packed, length) == ZIP_OK;
    });
    if (!copied) return ZIP_INTERNALERROR;
    // The reset clears the head's history. Tail back-references then cannot reach across rows this
    // compressor never saw.
    deflateReset(&zip_);
    stage_ = Stage::Tail;
    // The rest goes through Write in the Tail stage, so it counts toward crc_ and length_.
    const std::string rest = head_.substr(end);
    head_.clear();
    return Write(reinterpret_cast<const unsigned char*>(rest.data()), rest.size());
  }

  int Deflate(const unsigned char* data, std::size_t size, int flush) {
    const bool deflated = DeflateInto(
        zip_, data, size, flush,
        [this](const unsigned char* out, unsigned made) { return WriteRaw(file_, out, made) == ZIP_OK; });
    return deflated ? ZIP_OK : ZIP_INTERNALERROR;
  }

  zipFile file_;
  PackedEntryScope& scope_;
  z_stream zip_{};
  bool open_ = false;
  Stage stage_ = Stage::Head;
  std::string head_;
  uLong headCrc_ = 0;
  std::uint64_t headLength_ = 0;
  uLong crc_ = crc32(0, nullptr, 0);  // of the tail, or of the whole part
  std::uint64_t length_ = 0;
};

thread_local std::unique_ptr<Splice> splice;
// This counter is shared by all threads; relaxed order is enough for a count.
std::atomic<unsigned long> writesSeen{0};

}  // namespace

unsigned long ZipWritesSeen() {
  return writesSeen.load();
}

bool OpenPackedEntry(zipFile file, const char* filename, int level, int memLevel, int strategy) {
  // A splice left from an earlier part that was never closed is dropped first.
  splice.reset();
  PackedEntryScope* scope = CurrentPackedEntry();
  if (scope == nullptr || filename == nullptr || scope->Part() != filename || !scope->Rows().Complete())
    return false;
  splice = std::make_unique<Splice>(file, *scope, level, memLevel, strategy);
  return true;
}

void AbandonPackedEntry() {
  splice.reset();
}

}  // namespace velmoric::workbook

using velmoric::workbook::splice;

extern "C" int zipWriteInFileInZip(zipFile file, const void* buf, unsigned len) {
  velmoric::workbook::writesSeen.fetch_add(1, std::memory_order_relaxed);
  // Without a splice for this file, the write passes through unchanged.
  if (!splice || splice->File() != file) return velmoric::workbook::WriteRaw(file, buf, len);
  return splice->Write(static_cast<const unsigned char*>(buf), len);
}

extern "C" int zipCloseFileInZip(zipFile file) {
  using velmoric::workbook::Next;
  if (!splice || splice->File() != file) {
    static const auto close = Next<decltype(&zipCloseFileInZip)>("zipCloseFileInZip");
    return close == nullptr ? ZIP_INTERNALERROR : close(file);
  }
  static const auto closeRaw = Next<decltype(&zipCloseFileInZipRaw64)>("zipCloseFileInZipRaw64");
  ZPOS64_T length = 0;
  uLong crc = 0;
  const int finished = splice->Finish(length, crc);
  // The splice is dropped before the raw close, so no error path leaves it for the next part.
  splice.reset();
  if (closeRaw == nullptr) return ZIP_INTERNALERROR;
  const int closed = closeRaw(file, length, crc);
  // minizip still closes the entry when Finish failed, but Finish's error is the one reported.
  return finished != ZIP_OK ? finished : closed;
}

#endif
