#pragma once

#include <string>
#include <string_view>

// PostgreSQL's quoted forms, written so that they read the same whatever the server's settings.
namespace velmoric::postgres {

// An untyped string literal: apostrophes doubled; E'...' with backslashes doubled where the text holds one,
// as a plain literal's backslashes are escapes when standard_conforming_strings is off. Raises DialectError
// for a NUL character, which PostgreSQL text cannot hold and a driver would take for the end of the text.
std::string PostgresString(std::string_view text);

// A name in double quotes, its double quotes doubled; the letter case is kept as given.
std::string PostgresName(std::string_view name);

}  // namespace velmoric::postgres
