#pragma once

#include <string>

// The text table's default separators as the tests write them: character 6 between the cells of a row,
// character 7 between rows.
namespace velmoric::fakes {

inline const std::string C = "\x06";
inline const std::string R = "\x07";

}  // namespace velmoric::fakes
