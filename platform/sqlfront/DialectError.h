#pragma once

#include <stdexcept>
#include <string>

namespace velmoric::sqlfront {

// A statement that the front end cannot read or a database cannot be given; its message is the failure
// reason the database object reports.
class DialectError : public std::runtime_error {
 public:
  explicit DialectError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace velmoric::sqlfront
