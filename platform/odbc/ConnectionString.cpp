/*
 * Parses ODBC connection strings, finds and masks the secrets they carry, and adds or wipes a
 * password. ParseConnectionString feeds SecretKey, AttributeValue and ServerName; SecretKey also
 * looks inside the PostgreSQL driver's pass-through setting, which has its own syntax. Redacted
 * masks a known secret in any text, both as written and in the doubled-brace form WithPassword
 * produces.
 */
#include "odbc/ConnectionString.h"

#include <string.h>

#include <algorithm>
#include <cctype>

#include "sqlfront/SqlTokens.h"

namespace velmoric::odbc {
namespace {

// Only spaces and tabs are trimmed; an all-blank part gives "", which the parser then skips.
std::string Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return "";
  return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

// Expects an already lowercased key, so matching ignores case.
bool IsSecretName(const std::string& lowerKey) {
  return lowerKey == "pwd" || lowerKey == "password" || lowerKey == "sslpassword" ||
         lowerKey == "keystoresecret";
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Only "%" followed by two hex digits is decoded: "pass%77ord" gives "password", while a lone or
// malformed "%" stays as it is.
std::string PercentDecoded(std::string_view text) {
  std::string decoded;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
      decoded += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
      i += 2;
    } else {
      decoded += text[i];
    }
  }
  return decoded;
}

// A postgresql:// address: a password after the user name ("user:secret@host"), or one among the settings
// after "?" (names percent-encoded or not).
std::string AddressSecret(std::string_view address) {
  // Its only caller checks the scheme first, so "://" is always found here.
  address.remove_prefix(address.find("://") + 3);
  const std::size_t userEnd = address.find_first_of("@/");
  if (userEnd != std::string_view::npos && address[userEnd] == '@' &&
      address.substr(0, userEnd).find(':') != std::string_view::npos)
    return "password";
  const std::size_t query = address.find('?');
  if (query == std::string_view::npos) return "";
  std::string_view settings = address.substr(query + 1);
  while (!settings.empty()) {
    // Each setting runs to "&"; its name is what precedes "=", decoded and lowercased, so
    // "?sslmode=require&Password=x" yields "password".
    const std::size_t end = std::min(settings.find('&'), settings.size());
    const std::string key = sqlfront::LowerAscii(PercentDecoded(settings.substr(0, settings.find('='))));
    if (IsSecretName(key)) return key;
    settings.remove_prefix(std::min(end + 1, settings.size()));
  }
  return "";
}

// The PostgreSQL client library's settings, as its driver passes them through: an address, or words
// "key=value" (blanks around "=" allowed) with the value in single quotes or up to the next blank, a
// backslash taking the next character as it is. The key of a secret among them, "" when there is none.
std::string PassThroughSecret(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\n\r\f\v");
  if (first == std::string_view::npos) return "";
  const std::string lower = sqlfront::LowerAscii(text.substr(first));
  if (lower.rfind("postgresql://", 0) == 0 || lower.rfind("postgres://", 0) == 0)
    return AddressSecret(text.substr(first));
  // Each pass reads a key, an optional "=" and a value; a quoted value ends at its closing quote,
  // an unquoted one at a blank, and a backslash skips the next character so an escaped quote or
  // blank does not end it.
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && IsBlank(text[at])) ++at;
    const std::size_t keyStart = at;
    while (at < text.size() && text[at] != '=' && !IsBlank(text[at])) ++at;
    const std::string key = sqlfront::LowerAscii(text.substr(keyStart, at - keyStart));
    if (IsSecretName(key)) return key;
    while (at < text.size() && IsBlank(text[at])) ++at;
    if (at < text.size() && text[at] == '=') ++at;
    while (at < text.size() && IsBlank(text[at])) ++at;
    const bool quoted = at < text.size() && text[at] == '\'';
    if (quoted) ++at;
    for (; at < text.size(); ++at) {
      if (text[at] == '\\') {
        ++at;
      } else if (quoted ? text[at] == '\'' : IsBlank(text[at])) {
        ++at;
        break;
      }
    }
  }
  return "";
}

// A byte of a word: a letter, a digit, "_", or part of a character beyond ASCII.
bool IsWordByte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return std::isalnum(byte) || c == '_' || byte >= 0x80;
}

// An occurrence is masked only when neither neighbour continues a word the secret's edge begins:
// with secret "on", "connection" stays whole while "PWD={on}" becomes "PWD={***}".
std::string RedactedAsValue(std::string text, const std::string& secret) {
  if (secret.empty()) return text;
  for (std::size_t at = text.find(secret); at != std::string::npos;) {
    const std::size_t end = at + secret.size();
    const bool glued = (at > 0 && IsWordByte(text[at - 1]) && IsWordByte(secret.front())) ||
                       (end < text.size() && IsWordByte(text[end]) && IsWordByte(secret.back()));
    if (glued) {
      at = text.find(secret, at + 1);
      continue;
    }
    text.replace(at, secret.size(), "***");
    at = text.find(secret, at + 3);
  }
  return text;
}

}  // namespace

std::vector<ConnectionAttribute> ParseConnectionString(std::string_view text) {
  std::vector<ConnectionAttribute> attributes;
  std::size_t at = 0;
  while (at < text.size()) {
    // Whichever of "=" and ";" comes first decides whether this part has a value at all.
    const std::size_t equals = text.find_first_of("=;", at);
    if (equals == std::string_view::npos || text[equals] == ';') {
      const std::size_t end = equals == std::string_view::npos ? text.size() : equals;
      if (!Trimmed(text.substr(at, end - at)).empty())
        attributes.push_back({Trimmed(text.substr(at, end - at)), ""});
      at = end + 1;
      continue;
    }
    ConnectionAttribute attribute{Trimmed(text.substr(at, equals - at)), ""};
    std::size_t value = text.find_first_not_of(" \t", equals + 1);
    // Inside braces ";" is plain text and "}}" stands for one "}": "PWD={a;}}b}" gives the value
    // "a;}b". Anything between the closing brace and the next ";" is dropped.
    if (value != std::string_view::npos && text[value] == '{') {
      std::size_t i = value + 1;
      for (; i < text.size(); ++i) {
        if (text[i] != '}') {
          attribute.value += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == '}') {
          attribute.value += '}';
          ++i;
        } else {
          break;
        }
      }
      const std::size_t semicolon = text.find(';', i);
      at = semicolon == std::string_view::npos ? text.size() : semicolon + 1;
    } else {
      const std::size_t semicolon = text.find(';', equals + 1);
      const std::size_t end = semicolon == std::string_view::npos ? text.size() : semicolon;
      // An unbraced value ends at the next ";" and loses surrounding spaces and tabs.
      attribute.value = Trimmed(text.substr(equals + 1, end - equals - 1));
      at = end + 1;
    }
    attributes.push_back(std::move(attribute));
  }
  return attributes;
}

// Returns the key as spelled in the string, not lowercased, so a message names it as it was
// written.
std::string SecretKey(std::string_view text) {
  for (const ConnectionAttribute& attribute : ParseConnectionString(text)) {
    const std::string key = sqlfront::LowerAscii(attribute.key);
    if (IsSecretName(key)) return attribute.key;
    // SQL Server's driver: ClientKey=file:PATH[,PASSWORD].
    if (key == "clientkey" && attribute.value.find(',') != std::string::npos) return attribute.key;
    // The pass-through value is a string of its own; a secret inside it is reported as the outer
    // key followed by the inner one, such as "PQOPT password".
    if (key == "pqopt" || key == "d5") {
      if (const std::string inner = PassThroughSecret(attribute.value); !inner.empty())
        return attribute.key + " " + inner;
    }
  }
  return "";
}

// Built in one buffer of its final size: no copy of the password is left behind in a freed, grown one.
std::string WithPassword(const std::string& text, const std::string& password) {
  std::string result;
  // Room for ";", "PWD={", "}" and the password with every character a doubled "}", so the buffer
  // is never outgrown.
  result.reserve(text.size() + 2 * password.size() + 8);
  result += text;
  if (!result.empty() && result.back() != ';') result += ';';
  result += "PWD={";
  for (char c : password) {
    result += c;
    // Doubling "}" makes the braced value end only at the final "}", as ParseConnectionString
    // reads it.
    if (c == '}') result += '}';
  }
  result += '}';
  return result;
}

std::string AttributeValue(std::string_view text, std::string_view key) {
  const std::string wanted = sqlfront::LowerAscii(key);
  for (const ConnectionAttribute& attribute : ParseConnectionString(text)) {
    if (sqlfront::LowerAscii(attribute.key) == wanted) return attribute.value;
  }
  return "";
}

std::string ServerName(std::string_view text) {
  // The first of these keys with a non-empty value wins, with any port appended:
  // "Server=db1;Port=5432" gives "db1:5432".
  for (const char* key : {"server", "servername", "host", "address"}) {
    const std::string server = AttributeValue(text, key);
    if (server.empty()) continue;
    const std::string port = AttributeValue(text, "port");
    return port.empty() ? server : server + ":" + port;
  }
  if (const std::string dsn = AttributeValue(text, "dsn"); !dsn.empty()) return "DSN " + dsn;
  if (const std::string driver = AttributeValue(text, "driver"); !driver.empty()) return "driver " + driver;
  return "the ODBC data source";
}

std::string Redacted(std::string text, const std::string& secret) {
  text = RedactedAsValue(std::move(text), secret);
  // Quoted back in braces, a "}" of the password stands doubled.
  if (secret.find('}') == std::string::npos) return text;
  std::string braced;
  for (char c : secret) braced += c == '}' ? "}}" : std::string(1, c);
  // A password holding "}" reaches the driver doubled by WithPassword, so a driver message quoting
  // it shows that form, which is masked too.
  return RedactedAsValue(std::move(text), braced);
}

void Wipe(std::string& text) {
  // explicit_bzero is a write the optimiser may not drop even though the memory is about to be
  // given up; clearing afterwards sets the length to zero.
  explicit_bzero(text.data(), text.size());
  text.clear();
}

}  // namespace velmoric::odbc
