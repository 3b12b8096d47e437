#include "xlsx/PackedRows.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>

namespace velmoric::workbook {
namespace {

// A raw deflate stream inflated; "" when it is not one that ends with a final block.
std::string Inflate(const std::string& packed) {
  z_stream zip{};
  if (inflateInit2(&zip, -MAX_WBITS) != Z_OK) return "";
  std::string out;
  zip.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
  zip.avail_in = static_cast<uInt>(packed.size());
  int rc = Z_OK;
  while (rc == Z_OK) {
    char chunk[4096];
    zip.next_out = reinterpret_cast<Bytef*>(chunk);
    zip.avail_out = sizeof chunk;
    rc = inflate(&zip, Z_NO_FLUSH);
    out.append(chunk, sizeof chunk - zip.avail_out);
  }
  inflateEnd(&zip);
  return rc == Z_STREAM_END ? out : "";
}

// The tail of a part, deflated in a stream of its own that ends the part.
std::string Final(const std::string& tail) {
  std::string out(compressBound(static_cast<uLong>(tail.size())) + 64, '\0');
  z_stream zip{};
  deflateInit2(&zip, 2, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  zip.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(tail.data()));
  zip.avail_in = static_cast<uInt>(tail.size());
  zip.next_out = reinterpret_cast<Bytef*>(out.data());
  zip.avail_out = static_cast<uInt>(out.size());
  deflate(&zip, Z_FINISH);
  out.resize(out.size() - zip.avail_out);
  deflateEnd(&zip);
  return out;
}

// Rows written through the stream in pieces of every size are deflated as they come; the deflated rows,
// followed by a part deflated on its own, inflate to the rows and that part: what the package's sheet is made
// of. The library's read-back gets nothing (the save puts the deflated rows in its place).
TEST(PackedRowsTest, RowsAreDeflatedToJoinWhatFollowsAndReadBackAsNothing) {
  PackedRows rows(2);
  std::mt19937 random(7);
  std::string written;
  for (int row = 1; written.size() < 3'000'000; ++row) {
    const std::string line = "<row r=\"" + std::to_string(row) + "\"><c r=\"A" + std::to_string(row) +
                             "\" s=\"3\"><v>" + std::to_string(random() % 1000) + "</v></c></row>";
    ASSERT_GE(std::fputs(line.c_str(), rows.Stream()), 0);
    written += line;
  }
  EXPECT_FALSE(rows.Complete());
  std::fflush(rows.Stream());
  std::rewind(rows.Stream());
  ASSERT_TRUE(rows.Complete());
  EXPECT_FALSE(rows.ReadBack());
  char read[64];
  EXPECT_EQ(std::fread(read, 1, sizeof read, rows.Stream()), 0u);
  EXPECT_TRUE(rows.ReadBack());
  EXPECT_EQ(rows.Length(), written.size());
  EXPECT_EQ(rows.Crc(), crc32_z(0, reinterpret_cast<const Bytef*>(written.data()), written.size()));

  std::string packed;
  ASSERT_TRUE(rows.CopyPacked([&](const unsigned char* data, unsigned size) {
    packed.append(reinterpret_cast<const char*>(data), size);
    return true;
  }));
  EXPECT_LT(packed.size(), written.size() / 4);
  EXPECT_EQ(Inflate(packed + Final("</sheetData>")), written + "</sheetData>");
  EXPECT_EQ(std::fclose(rows.Stream()), 0);
}

// A write after the rows were read back breaks the deflated rows: they are no longer complete.
TEST(PackedRowsTest, AWriteAfterTheReadBackLeavesThemIncomplete) {
  PackedRows rows(2);
  std::fputs("<row r=\"1\"/>", rows.Stream());
  std::rewind(rows.Stream());
  ASSERT_TRUE(rows.Complete());
  std::fseek(rows.Stream(), 0, SEEK_END);
  std::fputs("<row r=\"2\"/>", rows.Stream());
  std::fflush(rows.Stream());
  EXPECT_FALSE(rows.Complete());
}

}  // namespace
}  // namespace velmoric::workbook
