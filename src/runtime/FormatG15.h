#pragma once

#include <string>

// Numbers are written with at most 15 significant digits, as printf's "%.15G" writes them. Result texts hold
// hundreds of thousands of numbers; most need none of printf's machinery.
namespace velmoric::runtime {

// Exactly what std::snprintf(buffer, size, "%.15G", value) writes in the C locale, whatever the process's.
std::string FormatG15(double value);

}  // namespace velmoric::runtime
