/*
 * Unpacks a zip package into a map from part name to uncompressed bytes. ZipParts locates the end
 * record, walks each central directory entry, reads its little-endian fields through ReadLittle
 * and expands deflated parts with Inflate; method 0 parts are kept as stored. A read past the
 * input, a bad entry signature or a part that does not inflate throws std::runtime_error.
 */
#pragma once

#include <zlib.h>

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>

// The parts of a zip package (an .xlsx file) by name, uncompressed: two workbooks saved at different times
// differ in their time stamps only, which this leaves out. Reads the central directory; stored and deflated
// parts.
namespace velmoric::api::testing {

// Reads bytes least significant first: bytes 0x34 0x12 with bytes = 2 give 0x1234. The bounds
// check comes before any read, so a truncated package throws instead of reading past the string.
inline uint32_t ReadLittle(const std::string& zip, size_t at, int bytes) {
  if (at + static_cast<size_t>(bytes) > zip.size()) throw std::runtime_error("zip: cut short");
  uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(zip[at + i]);
  return value;
}

inline std::string Inflate(const std::string& compressed, size_t size) {
  std::string out(size, '\0');
  z_stream stream{};
  // Negative window bits select raw deflate data with no zlib header; the output is sized to the
  // directory's uncompressed size, so one Z_FINISH call must reach the stream's end.
  if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) throw std::runtime_error("zip: inflateInit2");
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
  stream.avail_in = static_cast<uInt>(compressed.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int status = inflate(&stream, Z_FINISH);
  inflateEnd(&stream);
  if (status != Z_STREAM_END) throw std::runtime_error("zip: a part does not inflate");
  return out;
}

inline std::map<std::string, std::string> ZipParts(const std::string& zip) {
  const size_t end = zip.rfind(std::string("PK\x05\x06", 4));
  if (end == std::string::npos) throw std::runtime_error("zip: no end of the central directory");
  const uint32_t count = ReadLittle(zip, end + 10, 2);
  size_t entry = ReadLittle(zip, end + 16, 4);
  std::map<std::string, std::string> parts;
  for (uint32_t i = 0; i < count; ++i) {
    if (ReadLittle(zip, entry, 4) != 0x02014b50) throw std::runtime_error("zip: bad central directory entry");
    const uint32_t method = ReadLittle(zip, entry + 10, 2);
    const uint32_t compressedSize = ReadLittle(zip, entry + 20, 4);
    const uint32_t size = ReadLittle(zip, entry + 24, 4);
    const uint32_t nameLength = ReadLittle(zip, entry + 28, 2);
    const uint32_t extraLength = ReadLittle(zip, entry + 30, 2);
    const uint32_t commentLength = ReadLittle(zip, entry + 32, 2);
    const uint32_t local = ReadLittle(zip, entry + 42, 4);
    const std::string name = zip.substr(entry + 46, nameLength);
    // Data starts after the local header's fixed 30 bytes plus its own name and extra fields,
    // whose lengths come from that header at local + 26 and + 28, not from the central directory
    // entry.
    const size_t data = local + 30 + ReadLittle(zip, local + 26, 2) + ReadLittle(zip, local + 28, 2);
    const std::string stored = zip.substr(data, compressedSize);
    parts[name] = method == 0 ? stored : Inflate(stored, size);
    entry += 46 + nameLength + extraLength + commentLength;
  }
  return parts;
}

}  // namespace velmoric::api::testing
