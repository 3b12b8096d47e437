#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace velmoric::resultset {

// Bytes of a BLOB value, kept apart from text.
struct Blob {
  std::string bytes;
  bool operator==(const Blob&) const = default;
};

// One value of a database row: NULL, a whole number, a real number, text or bytes.
using SqlValue = std::variant<std::monostate, int64_t, double, std::string, Blob>;

}  // namespace velmoric::resultset
