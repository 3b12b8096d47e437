#pragma once

#include <string>

// The tables the component reads, with their keys and the indexes its statements need, plus the host's
// user-settings and layout tables.
namespace velmoric::sqlite::Schema {

// The CREATE statements, in order; each can run on an empty database.
const std::string& Script();

}  // namespace velmoric::sqlite::Schema
