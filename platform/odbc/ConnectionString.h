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

// The key that carries a secret in the string, "" when none does. Secrets are what the drivers we support
// take as a password or key: PWD and PASSWORD (every driver), SSLPASSWORD, KEYSTORESECRET (SQL Server's
// driver: Always Encrypted), CLIENTKEY with a password after its file (SQL Server's driver), and the
// pass-through settings of the PostgreSQL driver, PQOPT (abbreviated D5), when they hold password or
// sslpassword, as "key=value" words or in a postgresql:// address. Keys in any letter case; a setting that
// names a file (passfile, sslkey) is not a secret. A secret key is named like "PQOPT password".
std::string SecretKey(std::string_view text);

// The string with PWD={password} added; braces inside the password are escaped.
std::string WithPassword(const std::string& text, const std::string& password);

// What a person recognises the connection by: "SERVER:PORT" (or SERVER, HOST, SERVERNAME), else "DSN NAME",
// else the driver, else "the ODBC data source". Never the password.
std::string ServerName(std::string_view text);

// The value of key (any letter case), "" when it is not there.
std::string AttributeValue(std::string_view text, std::string_view key);

// text with the secret replaced by "***" wherever it stands as a value of its own (a driver may quote its
// connection string back): not where it is a piece of a longer word, so that a short password leaves
// "connection" whole.
std::string Redacted(std::string text, const std::string& secret);

// Overwrites the text's characters in place, so that no copy of a secret stays in memory, and empties it.
void Wipe(std::string& text);

}  // namespace velmoric::odbc
