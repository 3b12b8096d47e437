#pragma once

namespace velmoric::workbook {

// The zlib level at which the spreadsheet library compresses the parts of the files saved on this thread
// while the scope lasts. The library has no setting of its own for it and always asks for zlib's default
// (level 6); the sheet of a large report is most of what a save writes, and at level 2 it is compressed
// about three times as fast for a file about a quarter larger.
//
// The library opens each part of the package through minizip's zipOpenNewFileInZip4_64. The program
// defines that function itself, so the dynamic linker binds the library's call to it; it passes the call
// on to minizip with the level of the scope. Outside a scope the call goes on unchanged.
class ZipLevelScope {
 public:
  explicit ZipLevelScope(int level);
  ~ZipLevelScope();
  ZipLevelScope(const ZipLevelScope&) = delete;
  ZipLevelScope& operator=(const ZipLevelScope&) = delete;

 private:
  int previous_;
};

}  // namespace velmoric::workbook
