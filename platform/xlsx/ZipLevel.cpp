/*
 * Lets a thread choose the zlib level of each deflated entry that the spreadsheet library writes,
 * when VELMORIC_ZIP_LEVEL_OVERRIDE is defined. A ZipLevelScope sets the thread's level and puts
 * the previous one back when it is destroyed. The replacement zipOpenNewFileInZip4_64 reads that
 * level and offers deflated, non-raw, unencrypted entries to OpenPackedEntry. It then forwards the
 * call to the next definition found through dlsym, and opens a claimed entry as raw.
 */
#include "xlsx/ZipLevel.h"

#include <dlfcn.h>
#include <xlsxwriter/third_party/zip.h>

#include "xlsx/PackedEntryHooks.h"

namespace velmoric::workbook {
namespace {

// Z_DEFAULT_COMPRESSION: pass the library's own choice on.
constexpr int kLibraryLevel = -1;
// Each thread starts at -1, so calls made outside any scope keep the library's level.
thread_local int currentLevel = kLibraryLevel;

}  // namespace

// Keeping the old value lets scopes nest, since the destructor restores the outer level.
ZipLevelScope::ZipLevelScope(int level) : previous_(currentLevel) {
  currentLevel = level;
}

ZipLevelScope::~ZipLevelScope() {
  currentLevel = previous_;
}

bool ZipLevelTakesEffect() {
#ifdef VELMORIC_ZIP_LEVEL_OVERRIDE
  return true;
#else
  return false;
#endif
}

}  // namespace velmoric::workbook

#ifdef VELMORIC_ZIP_LEVEL_OVERRIDE

extern "C" int zipOpenNewFileInZip4_64(zipFile file, const char* filename, const zip_fileinfo* zipfi,
                                       const void* extrafield_local, uInt size_extrafield_local,
                                       const void* extrafield_global, uInt size_extrafield_global,
                                       const char* comment, int method, int level, int raw, int windowBits,
                                       int memLevel, int strategy, const char* password, uLong crcForCrypting,
                                       uLong versionMadeBy, uLong flagBase, int zip64) {
  using Open = decltype(&zipOpenNewFileInZip4_64);
  // minizip's own definition: the next one after this program's in the order the linker searches.
  static const auto minizip = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "zipOpenNewFileInZip4_64"));
  if (minizip == nullptr) return ZIP_INTERNALERROR;
  const int chosen = velmoric::workbook::currentLevel;
  // Stored or raw entries keep their level, and only a level set by a scope replaces the one the
  // library asked for.
  if (chosen != velmoric::workbook::kLibraryLevel && method == Z_DEFLATED && raw == 0) level = chosen;
  // The packed part is deflated by the program (see PackedEntry.h): minizip writes it raw.
  const bool packed = method == Z_DEFLATED && raw == 0 && password == nullptr &&
                      velmoric::workbook::OpenPackedEntry(file, filename, level, memLevel, strategy);
  const int opened =
      minizip(file, filename, zipfi, extrafield_local, size_extrafield_local, extrafield_global,
              size_extrafield_global, comment, method, level, packed ? 1 : raw, windowBits, memLevel,
              strategy, password, crcForCrypting, versionMadeBy, flagBase, zip64);
  // When minizip refuses the entry, the entry that OpenPackedEntry claimed is released.
  if (packed && opened != ZIP_OK) velmoric::workbook::AbandonPackedEntry();
  return opened;
}
#endif
