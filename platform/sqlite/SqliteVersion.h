#pragma once

#include <string>

namespace velmoric::sqlite {

// The version of the SQLite library the program runs with ("3.40.1").
std::string SqliteVersion();

}  // namespace velmoric::sqlite
