// The front end's SQLite text is the dialect's, byte for byte: for every statement the component sends, for
// each report setting, and for the dialect's own table of cases and refusals.
#include "sqlite/SqliteSyntax.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/sqlite/DialectCases.h"
#include "sqlfront/Parser.h"
#include "sqlite/SqlBatch.h"

namespace velmoric::sqlite {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> Corpus() {
  const fs::path data(VELMORIC_TEST_DATA);
  std::vector<std::string> statements = {ReadFile(data / "../../data/BillablePerOrder.sql")};
  for (const auto& entry : fs::directory_iterator(data / "../postgres/statements")) {
    if (entry.path().string().find(".sqlserver.sql") != std::string::npos)
      statements.push_back(ReadFile(entry.path()));
  }
  for (const auto& entry : fs::directory_iterator(data / "../sqlfront/reports")) {
    if (entry.path().extension() != ".sql") continue;
    std::string log = ReadFile(entry.path());
    for (std::size_t at = 0, end; (end = log.find("GO\r\n", at)) != std::string::npos; at = end + 4)
      statements.push_back(log.substr(at, end - at));
  }
  return statements;
}

// The old translation and the front end's, or the messages they fail with.
std::pair<std::string, std::string> Both(const std::string& sql, const DialectOptions& options) {
  std::string old;
  std::string front;
  try {
    old = TranslateStatement(sql, options);
  } catch (const DialectError& e) {
    old = std::string("refused: ") + e.what();
  }
  try {
    front = EmitForSqlite(sql, options);
  } catch (const DialectError& e) {
    front = std::string("refused: ") + e.what();
  }
  return {old, front};
}

TEST(SqliteSyntax, WritesTheComponentsStatementsAsTheDialectDoes) {
  const std::vector<std::string> corpus = Corpus();
  ASSERT_GT(corpus.size(), 20u);
  for (bool ranges : {true, false}) {
    for (const std::string& sql : corpus) {
      const std::string statement = SplitBatch(sql).statement;
      const auto [old, front] = Both(statement, dialect_cases::Options(ranges));
      EXPECT_EQ(front, old) << statement.substr(0, 300);
    }
  }
}

bool Parses(const std::string& sql) {
  try {
    sqlfront::Parse(sql);
    return true;
  } catch (const DialectError&) {
    return false;
  }
}

// The cases that are whole statements; the others are pieces of one, which only a token rewrite reads.
TEST(SqliteSyntax, WritesTheDialectsCasesAsTheDialectDoes) {
  for (const dialect_cases::Case& c : dialect_cases::kCases) {
    if (!Parses(c.sql)) continue;
    const auto [old, front] = Both(c.sql, dialect_cases::Options());
    EXPECT_EQ(front, old) << c.name;
  }
  for (const dialect_cases::Refusal& r : dialect_cases::kRefusals) {
    const auto [old, front] = Both(r.sql, dialect_cases::Options());
    EXPECT_EQ(front, old) << r.sql;
  }
}

}  // namespace
}  // namespace velmoric::sqlite
