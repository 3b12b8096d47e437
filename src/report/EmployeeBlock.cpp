#include "report/MainClass.h"

namespace velmoric {

void MainClass::p_WriteEmployeeBlock(host::IWorksheet&, const std::string&, host::TextTable&,
                                     host::TextTable&, const std::array<int16_t, 32>&, int16_t, int16_t&,
                                     bool, host::TextTable&, host::TextTable&, int16_t) {}

}  // namespace velmoric
