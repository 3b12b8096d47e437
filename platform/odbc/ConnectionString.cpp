#include "odbc/ConnectionString.h"

#include "sqlite/SqlTokens.h"

namespace velmoric::odbc {
namespace {

std::string Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return "";
  return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

}  // namespace

std::vector<ConnectionAttribute> ParseConnectionString(std::string_view text) {
  std::vector<ConnectionAttribute> attributes;
  std::size_t at = 0;
  while (at < text.size()) {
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
      attribute.value = Trimmed(text.substr(equals + 1, end - equals - 1));
      at = end + 1;
    }
    attributes.push_back(std::move(attribute));
  }
  return attributes;
}

bool HoldsPassword(std::string_view text) {
  for (const ConnectionAttribute& attribute : ParseConnectionString(text)) {
    const std::string key = sqlite::LowerAscii(attribute.key);
    if (key == "pwd" || key == "password") return true;
  }
  return false;
}

std::string WithPassword(const std::string& text, const std::string& password) {
  std::string escaped;
  for (char c : password) {
    escaped += c;
    if (c == '}') escaped += '}';
  }
  std::string result = text;
  if (!result.empty() && result.back() != ';') result += ';';
  return result + "PWD={" + escaped + "}";
}

std::string AttributeValue(std::string_view text, std::string_view key) {
  const std::string wanted = sqlite::LowerAscii(key);
  for (const ConnectionAttribute& attribute : ParseConnectionString(text)) {
    if (sqlite::LowerAscii(attribute.key) == wanted) return attribute.value;
  }
  return "";
}

std::string ServerName(std::string_view text) {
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
  if (secret.empty()) return text;
  for (std::size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at + 3))
    text.replace(at, secret.size(), "***");
  return text;
}

}  // namespace velmoric::odbc
