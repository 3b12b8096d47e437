/*
 * Returns the version text that the linked libxlsxwriter library reports.
 */
#include "xlsx/XlsxWriterVersion.h"

#include <xlsxwriter.h>

namespace velmoric::workbook {

std::string XlsxWriterVersion() {
  return lxw_version();
}

}  // namespace velmoric::workbook
