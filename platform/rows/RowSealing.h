#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "sheet/MemoryWorkbook.h"
#include "sheet/SealedRows.h"

// The sealing of a sheet's finished rows: the members of Worksheet that seal and unseal (MemoryWorkbook.h,
// "Sealed rows") are defined here, beside the resolving of what a seal took out into final rows.
namespace velmoric::workbook {

// Each distinct style once, numbered in the order first met.
class StyleTable {
 public:
  // The style's number; a style met for the first time is appended to added as well.
  int32_t IndexOf(const CellStyle& style, std::vector<CellStyle>& added);

 private:
  std::map<CellStyle, int32_t> index_;
  std::map<CellStyle, int32_t>::const_iterator last_ = index_.end();
};

// The final rows of what a seal took out: every cell with a value or a style, its style numbered in styles,
// a formula with its result (a formula reads only rows of its own seal).
SealedBatch ResolveRows(const RawRows& raw, StyleTable& styles);

}  // namespace velmoric::workbook
