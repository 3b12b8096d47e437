#pragma once

#include <cstdint>
#include <string>

#include "host/TextTable.h"

// Cells of text tables by column header and key: labels by name, data cells by field name through a
// field-info table, and SELECT statements assembled from a layout table. Nothing is reported: a missing
// column, key or layout gives an empty text, row 0 or no write.
namespace velmoric::ctext {

std::string GetCellByKey(const std::string& keyHeader, const std::string& key, const std::string& valueHeader,
                         const host::TextTable& table);
void SetCellByKey(const std::string& keyHeader, const std::string& key, const std::string& valueHeader,
                  host::TextTable& table, const std::string& text);
std::string GetCellByHeader(const std::string& header, int16_t row, const host::TextTable& table);
int16_t FindKeyRow(const std::string& header, const std::string& key, const host::TextTable& table);
std::string GetLabel(const std::string& name, const host::TextTable& table);
std::string GetDataCell(const std::string& header, const std::string& key, int16_t row,
                        const host::TextTable& fieldInfo, const host::TextTable& data);
void SetDataCell(const std::string& header, const std::string& key, int16_t row, const std::string& text,
                 const host::TextTable& fieldInfo, host::TextTable& data);
std::string BuildSelectList(const host::TextTable& layout);
std::string BuildSelect(const host::TextTable& layout, const std::string& fromText,
                        const std::string& whereText, const std::string& orderText);

}  // namespace velmoric::ctext
