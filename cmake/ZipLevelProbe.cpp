// The build's probe of the workbook compression level (cmake/ZipLevelCheck.cmake): the override compiled as
// the program compiles it, a workbook saved by the spreadsheet library at level 1, and the level read back
// from the package's central directory (bits 1 and 2 of each entry's flags: 3 for the fastest levels). Exit
// code 0 when every entry was compressed at the level asked for and the library's writes reached the program
// as well (see workbook/PackedEntry.h).
#include <xlsxwriter.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "xlsx/PackedEntry.cpp"
#include "xlsx/ZipLevel.cpp"

namespace {

uint32_t Number(const std::string& zip, std::size_t at, int bytes) {
  uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(zip.at(at + i));
  return value;
}

bool EveryEntryAtFastestLevel(const std::string& zip) {
  if (zip.size() < 22) return false;
  const std::size_t end = zip.size() - 22;
  if (Number(zip, end, 4) != 0x06054b50u) return false;
  std::size_t entry = Number(zip, end + 16, 4);
  for (uint32_t n = Number(zip, end + 10, 2); n > 0; --n) {
    if (Number(zip, entry, 4) != 0x02014b50u || (Number(zip, entry + 8, 2) >> 1 & 3) != 3) return false;
    entry += 46 + Number(zip, entry + 28, 2) + Number(zip, entry + 30, 2) + Number(zip, entry + 32, 2);
  }
  return true;
}

}  // namespace

int main() {
  const char* file = "zip-level-probe.xlsx";
  {
    const velmoric::workbook::ZipLevelScope level(1);
    lxw_workbook* book = workbook_new(file);
    if (book == nullptr) return 1;
    worksheet_write_string(workbook_add_worksheet(book, nullptr), 0, 0, "probe", nullptr);
    if (workbook_close(book) != LXW_NO_ERROR) {
      std::puts("the save failed");
      return 1;
    }
  }
  std::ifstream in(file, std::ios::binary);
  const std::string zip{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::remove(file);
  if (!EveryEntryAtFastestLevel(zip)) {
    std::puts("the level did not reach the file");
    return 2;
  }
  if (velmoric::workbook::ZipWritesSeen() == 0) {
    std::puts("the library's writes did not reach the program");
    return 3;
  }
  return 0;
}
