#include "report/MainClass.h"

namespace velmoric {

bool MainClass::p_GetData() {
  return p_Step("p_GetData - ", [] { return true; });
}

runtime::Variant MainClass::p_FormatCells() {
  return runtime::Variant(true);
}

}  // namespace velmoric
