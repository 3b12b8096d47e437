#pragma once

namespace velmoric::workbook {

// The zlib level of the saved workbooks. A report's sheet is most of the file: that of 500 employees (12.5 MB
// of XML) takes 0.08 s at this level for 2.2 MB, and 0.28 s at zlib's default for 1.7 MB.
inline constexpr int kPackageLevel = 2;

// The zlib level at which the spreadsheet library compresses the parts of the files saved on this thread
// while the scope lasts. The library has no setting of its own for it and always asks for zlib's default
// (level 6). The level belongs to the thread: a save made on another thread opens its own scope there.
//
// The library opens each part of the package through minizip's zipOpenNewFileInZip4_64. Where the build's
// probe found that the library's calls reach the program (cmake/ZipLevelCheck.cmake), the program defines
// that function itself, so the dynamic linker binds the library's call to it; it passes the call on to
// minizip with the level of the scope. Outside a scope the call goes on unchanged. Where the probe found
// otherwise, nothing is defined, a scope changes nothing, and every file is compressed at the library's
// default.
class ZipLevelScope {
 public:
  explicit ZipLevelScope(int level);
  ~ZipLevelScope();
  ZipLevelScope(const ZipLevelScope&) = delete;
  ZipLevelScope& operator=(const ZipLevelScope&) = delete;

 private:
  int previous_;
};

// True when a scope's level reaches the files saved (the build's probe found that it does).
bool ZipLevelTakesEffect();

}  // namespace velmoric::workbook
