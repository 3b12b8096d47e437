#pragma once

#include <xlsxwriter/third_party/zip.h>

// Between the program's minizip calls: zipOpenNewFileInZip4_64 (ZipLevel.cpp) asks whether the part it opens
// is the packed one of this thread's PackedEntryScope; if so the part is opened raw and its writes and close
// go through the splice (PackedEntry.cpp).
namespace velmoric::workbook {

// True when the part is the scope's and its rows are complete: it is then to be opened raw.
bool OpenPackedEntry(zipFile file, const char* filename, int level, int memLevel, int strategy);
// minizip did not open the part after all.
void AbandonPackedEntry();
// How many writes into parts reached the program's zipWriteInFileInZip: the build's probe checks that the
// library's writes reach it as its opens do, for a part opened raw must be written by the program.
unsigned long ZipWritesSeen();

}  // namespace velmoric::workbook
