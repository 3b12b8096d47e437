/*
 * Writes sealed rows as fixed-layout binary records to an unnamed temporary file and reads them
 * back. Append encodes rows into pending_ and writes them out once they reach 64 KiB. Each record
 * is the row number, the largest font and the cell count, then per cell the column, the style
 * number, a type tag with its payload and, for a formula, its result. Reading always starts with a
 * Flush, then uses Bytes, which reads with pread from offset 0. Find and ForEachRow both scan from
 * the first row.
 */
#include "rows/RowStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "process/TemporaryFile.h"
#include "runtime/Error.h"
#include "sheet/Formula.h"

namespace velmoric::workbook {

using runtime::Variant;

namespace {

// Both the size at which pending bytes are written out and the smallest read buffer.
constexpr std::size_t kFlushSize = 1 << 16;

[[noreturn]] void Fail(const std::string& what) {
  // errno is read here, so this must follow the failing call before anything else changes it.
  runtime::Raise(kApplicationError, "The rows of the sheet: " + what + ": " + std::strerror(errno));
}

// A file without a name in the temporary folder.
int OpenUnnamed() {
  const int fd = process::OpenUnnamedFile();
  if (fd < 0) Fail("cannot make a temporary file in " + process::TemporaryFolder().string());
  return fd;
}

template <typename T>
void Put(std::string& out, const T& value) {
  // Raw bytes in the machine's own layout.
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

void PutText(std::string& out, const std::string& text) {
  Put(out, static_cast<uint32_t>(text.size()));
  out += text;
}

void PutValue(std::string& out, const Variant& value) {
  using Type = Variant::Type;
  // The width written for each tag must match what Bytes::Value reads for it, or every later field
  // shifts.
  Put(out, static_cast<uint8_t>(value.type()));
  switch (value.type()) {
    case Type::Boolean:
      return Put(out, static_cast<uint8_t>(value.AsBool()));
    case Type::Integer:
      return Put(out, value.AsInteger());
    case Type::Long:
      return Put(out, value.AsLong());
    case Type::Double:
      return Put(out, value.AsDouble());
    case Type::Currency:
      return Put(out, value.AsCurrency().Raw());
    case Type::Date:
      return Put(out, value.AsDate().serial);
    case Type::String:
      return PutText(out, value.AsString());
    default:
      return;  // Empty: a cell with a style alone
  }
}

void PutResult(std::string& out, const FormulaResult& result) {
  Put(out, static_cast<uint8_t>(result.kind));
  Put(out, result.number);
  PutText(out, result.error);
}

}  // namespace

// Reads the file from its start through a buffer of its own, so that it never moves the writer's place.
class RowStore::Rows::Bytes {
 public:
  explicit Bytes(int fd) : fd_(fd) {}

  // True when not even one more byte can be read.
  bool AtEnd() { return !Fill(1); }

  template <typename T>
  T Get() {
    T value;
    Take(&value, sizeof value);
    return value;
  }

  std::string Text() {
    // A 32-bit length, then that many bytes.
    std::string text(Get<uint32_t>(), '\0');
    Take(text.data(), text.size());
    return text;
  }

  Variant Value() {
    using Type = Variant::Type;
    switch (static_cast<Type>(Get<uint8_t>())) {
      case Type::Boolean:
        return Variant(Get<uint8_t>() != 0);
      case Type::Integer:
        return Variant(Get<int16_t>());
      case Type::Long:
        return Variant(Get<int32_t>());
      case Type::Double:
        return Variant(Get<double>());
      case Type::Currency:
        return Variant(runtime::Currency::FromRaw(Get<int64_t>()));
      case Type::Date:
        return Variant(runtime::Date{Get<double>()});
      case Type::String:
        return Variant(Text());
      default:
        return Variant();
    }
  }

  FormulaResult Result() {
    FormulaResult result;
    result.kind = static_cast<FormulaResult::Kind>(Get<uint8_t>());
    result.number = Get<double>();
    result.error = Text();
    return result;
  }

 private:
  bool Fill(std::size_t wanted) {
    // Keeps the unread bytes, moves them to the front of the buffer, then reads on from offset_
    // until wanted bytes are held. For example, at_ 65530 and end_ 65536 leave 6 bytes, and an
    // 8-byte Get reads more after them.
    if (end_ - at_ >= wanted) return true;
    buffer_.erase(0, at_);
    end_ -= at_;
    at_ = 0;
    buffer_.resize(std::max<std::size_t>(kFlushSize, wanted));
    while (end_ < wanted) {
      const ssize_t got = ::pread(fd_, buffer_.data() + end_, buffer_.size() - end_, offset_);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) Fail("reading them back failed");
      // The end of the file before wanted bytes gives false.
      if (got == 0) return false;
      end_ += static_cast<std::size_t>(got);
      offset_ += got;
    }
    return true;
  }

  void Take(void* to, std::size_t size) {
    if (!Fill(size)) {
      // A short read has no errno of its own, so EIO gives the message a reason.
      errno = EIO;
      Fail("the file ends early");
    }
    std::memcpy(to, buffer_.data() + at_, size);
    at_ += size;
  }

  int fd_;
  off_t offset_ = 0;
  std::string buffer_;
  std::size_t at_ = 0;
  std::size_t end_ = 0;
};

RowStore::RowStore() : fd_(OpenUnnamed()) {}

RowStore::~RowStore() {
  ::close(fd_);
}

void RowStore::Append(const SealedBatch& batch) {
  // newStyles arrive in the order StyleTable numbered them, so each style's number is its index
  // here.
  styles_.insert(styles_.end(), batch.newStyles.begin(), batch.newStyles.end());
  for (const SealedRow& row : batch.rows) {
    Put(pending_, row.row);
    Put(pending_, row.largestFont);
    Put(pending_, static_cast<uint32_t>(row.cells.size()));
    for (const SealedCell& cell : row.cells) {
      Put(pending_, cell.column);
      Put(pending_, cell.style);
      PutValue(pending_, cell.value);
      if (IsFormula(cell.value)) PutResult(pending_, cell.result);
    }
    ++rows_;
    cells_ += row.cells.size();
  }
  // Smaller batches accumulate and are written together later.
  if (pending_.size() >= kFlushSize) Flush();
}

void RowStore::Flush() {
  std::size_t done = 0;
  while (done < pending_.size()) {
    // write may take only part of the bytes, so the loop goes on from where it stopped.
    const ssize_t wrote = ::write(fd_, pending_.data() + done, pending_.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote < 0) Fail("writing them to the temporary file failed");
    done += static_cast<std::size_t>(wrote);
  }
  pending_.clear();
}

RowStore::Rows::Rows(RowStore& store) {
  // Without this, rows still in pending_ would be missing from the read.
  store.Flush();
  in_ = std::make_unique<Bytes>(store.fd_);
}

RowStore::Rows::~Rows() = default;

bool RowStore::Rows::Next(SealedRow& row) {
  if (in_->AtEnd()) return false;
  row.row = in_->Get<int32_t>();
  row.largestFont = in_->Get<double>();
  // Resizing reuses the row passed in across calls.
  row.cells.resize(in_->Get<uint32_t>());
  for (SealedCell& cell : row.cells) {
    cell.column = in_->Get<int32_t>();
    cell.style = in_->Get<int32_t>();
    cell.value = in_->Value();
    // A result is read only after a formula, matching PutResult.
    cell.result = IsFormula(cell.value) ? in_->Result() : FormulaResult{};
  }
  return true;
}

void RowStore::Read(const std::function<bool(const SealedRow& row)>& visit) {
  Rows rows(*this);
  SealedRow row;
  while (rows.Next(row)) {
    if (!visit(row)) return;
  }
}

void RowStore::ForEachRow(const std::function<void(const SealedRow& row)>& visit) {
  Read([&visit](const SealedRow& row) {
    visit(row);
    return true;
  });
}

std::optional<Variant> RowStore::Find(int32_t wantedRow, int32_t column) {
  std::optional<Variant> found;
  Read([&](const SealedRow& row) {
    // Rows are in ascending order, so the scan stops at the first row at or past the wanted one.
    if (row.row < wantedRow) return true;
    if (row.row == wantedRow) {
      for (const SealedCell& cell : row.cells) {
        // A style-only cell gives no value.
        if (cell.column == column && cell.value.type() != Variant::Type::Empty) found = cell.value;
      }
    }
    return false;
  });
  return found;
}

}  // namespace velmoric::workbook
