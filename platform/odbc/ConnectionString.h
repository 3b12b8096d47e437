#pragma once

#include <string>
#include <string_view>
#include <vector>

// ODBC connection strings: KEY=value pairs separated by ";", a value in braces when it holds ";" or "}"
// (a "}" inside braces written twice). The password never travels in the string a person types: it is added
// from the environment just before connecting, and only the server's name appears in messages.
namespace velmoric::odbc {

struct ConnectionAttribute {
  std::string key;
  std::string value;
};

// The pairs in order. A part without "=" is kept with an empty value; an unclosed brace runs to the end.
std::vector<ConnectionAttribute> ParseConnectionString(std::string_view text);

// True when the string holds a password (PWD or PASSWORD, in any letter case).
bool HoldsPassword(std::string_view text);

// The string with PWD={password} added; braces inside the password are escaped.
std::string WithPassword(const std::string& text, const std::string& password);

// What a person recognises the connection by: "SERVER:PORT" (or SERVER, HOST, SERVERNAME), else "DSN NAME",
// else the driver, else "the ODBC data source". Never the password.
std::string ServerName(std::string_view text);

// The value of key (any letter case), "" when it is not there.
std::string AttributeValue(std::string_view text, std::string_view key);

// text with every occurrence of secret replaced by "***" (a driver may quote its connection string back).
std::string Redacted(std::string text, const std::string& secret);

}  // namespace velmoric::odbc
