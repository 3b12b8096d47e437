#include "xlsx/PackedRows.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "process/TemporaryFile.h"
#include "runtime/Error.h"

namespace velmoric::workbook {
namespace {

constexpr std::size_t kChunk = 1 << 16;

FILE* UnnamedFile() {
  const int fd = process::OpenUnnamedFile();
  FILE* file = fd < 0 ? nullptr : ::fdopen(fd, "w+b");
  if (file == nullptr) {
    if (fd >= 0) ::close(fd);
    runtime::Raise(process::kFileError, "The rows of the sheet: cannot make a temporary file in " +
                                            process::TemporaryFolder().string() + ": " +
                                            std::strerror(errno));
  }
  return file;
}

}  // namespace

PackedRows::PackedRows(int level) {
  packed_ = UnnamedFile();
  // Raw deflate with minizip's own settings, so that the rows are deflated as the rest of the part is.
  zipOpen_ = deflateInit2(&zip_, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK;
  failed_ = !zipOpen_;
  crc_ = crc32(0, nullptr, 0);
  const cookie_io_functions_t functions{&PackedRows::ReadFrom, &PackedRows::WriteTo, &PackedRows::SeekIn,
                                        &PackedRows::CloseStream};
  stream_ = fopencookie(this, "w+", functions);
  if (stream_ == nullptr) {
    std::fclose(packed_);
    if (zipOpen_) deflateEnd(&zip_);
    runtime::Raise(process::kFileError, "The rows of the sheet: cannot open their stream");
  }
}

PackedRows::~PackedRows() {
  // The library closes the stream at the save; a sheet never saved leaves it to this object.
  if (stream_ != nullptr) std::fclose(stream_);
  std::fclose(packed_);
  if (zipOpen_) deflateEnd(&zip_);
}

ssize_t PackedRows::WriteTo(void* self, const char* data, size_t size) {
  auto& rows = *static_cast<PackedRows*>(self);
  if (rows.complete_) {
    rows.failed_ = true;
    return -1;
  }
  const auto* bytes = reinterpret_cast<const unsigned char*>(data);
  rows.crc_ = crc32_z(rows.crc_, bytes, size);
  rows.length_ += size;
  if (!rows.failed_) rows.failed_ = !rows.Deflate(bytes, size, Z_NO_FLUSH);
  return static_cast<ssize_t>(size);
}

// The library reads the rows back only to copy them into the sheet's part, where the save puts them
// deflated: it reads none.
ssize_t PackedRows::ReadFrom(void* self, char* /*data*/, size_t /*size*/) {
  static_cast<PackedRows*>(self)->readBack_ = true;
  return 0;
}

// The library seeks only to read the rows back: the rows are complete.
int PackedRows::SeekIn(void* self, off64_t* offset, int /*whence*/) {
  auto& rows = *static_cast<PackedRows*>(self);
  if (!rows.complete_) {
    rows.complete_ = true;
    if (!rows.failed_)
      rows.failed_ = !rows.Deflate(nullptr, 0, Z_SYNC_FLUSH) || std::fflush(rows.packed_) != 0;
  }
  *offset = 0;
  return 0;
}

int PackedRows::CloseStream(void* self) {
  static_cast<PackedRows*>(self)->stream_ = nullptr;
  return 0;
}

bool PackedRows::Deflate(const unsigned char* data, std::size_t size, int flush) {
  return DeflateInto(zip_, data, size, flush, [this](const unsigned char* out, unsigned made) {
    return std::fwrite(out, 1, made, packed_) == made;
  });
}

bool PackedRows::CopyPacked(const std::function<bool(const unsigned char*, unsigned)>& write) const {
  if (std::fseek(packed_, 0, SEEK_SET) != 0) return false;
  unsigned char chunk[kChunk];
  for (std::size_t read; (read = std::fread(chunk, 1, sizeof chunk, packed_)) > 0;) {
    if (!write(chunk, static_cast<unsigned>(read))) return false;
  }
  return !std::ferror(packed_);
}

}  // namespace velmoric::workbook
