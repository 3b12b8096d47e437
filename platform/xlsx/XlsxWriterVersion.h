#pragma once

#include <string>

namespace velmoric::workbook {

// The version of the libxlsxwriter library the program runs with ("1.1.4").
std::string XlsxWriterVersion();

}  // namespace velmoric::workbook
