#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// The statements the component sends: tests/data/BillablePerOrder.sql, the recorded statements of
// tests/platform/postgres/statements and the --sql-log of each report setting in
// tests/platform/sqlfront/reports. Each as (name, SQL Server text).
namespace velmoric::testing_support {

inline std::string ReadWhole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// tests is the tests folder of the source tree.
inline std::vector<std::pair<std::string, std::string>> ComponentStatements(
    const std::filesystem::path& tests) {
  namespace fs = std::filesystem;
  std::vector<std::pair<std::string, std::string>> statements = {
      {"BillablePerOrder.sql", ReadWhole(tests / "data/BillablePerOrder.sql")}};
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(tests / "platform/postgres/statements"))
    files.push_back(entry.path());
  for (const auto& entry : fs::directory_iterator(tests / "platform/sqlfront/reports"))
    files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    const std::string name = file.filename().string();
    if (name.find(".sqlserver.sql") != std::string::npos) {
      statements.emplace_back(name, ReadWhole(file));
    } else if (file.parent_path().filename() == "reports" && file.extension() == ".sql") {
      const std::string log = ReadWhole(file);
      int k = 0;
      for (std::size_t at = 0, end; (end = log.find("GO\r\n", at)) != std::string::npos; at = end + 4)
        statements.emplace_back(name + "#" + std::to_string(++k), log.substr(at, end - at));
    }
  }
  return statements;
}

}  // namespace velmoric::testing_support
