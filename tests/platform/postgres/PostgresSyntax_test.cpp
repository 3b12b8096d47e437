// The front end's PostgreSQL text is the rewriter's, byte for byte, for every statement the component sends
// and for each report setting, and for the SQLite dialect's cases that are whole statements.
#include "postgres/PostgresSyntax.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/sqlite/DialectCases.h"
#include "postgres/PostgresRewriter.h"
#include "sqlfront/Parser.h"
#include "sqlite/SqlBatch.h"

namespace velmoric::postgres {
namespace {

namespace fs = std::filesystem;

// Reading in binary mode keeps \r\n line ends intact, which the GO\r\n split below relies on.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Gathers one whole statement file, every .sqlserver.sql file under statements, and each report
// log under reports cut into pieces at each GO\r\n marker. Text after a log's last marker is not
// taken.
std::vector<std::string> Corpus() {
  const fs::path data(VELMORIC_TEST_DATA);
  std::vector<std::string> statements = {ReadFile(data / "../../data/BillablePerOrder.sql")};
  for (const auto& entry : fs::directory_iterator(data / "statements")) {
    if (entry.path().string().find(".sqlserver.sql") != std::string::npos)
      statements.push_back(ReadFile(entry.path()));
  }
  for (const auto& entry : fs::directory_iterator(data / "../sqlfront/reports")) {
    if (entry.path().extension() != ".sql") continue;
    std::string log = ReadFile(entry.path());
    // at moves four bytes past each marker found, so the pieces exclude the GO\r\n itself.
    for (std::size_t at = 0, end; (end = log.find("GO\r\n", at)) != std::string::npos; at = end + 4)
      statements.push_back(log.substr(at, end - at));
  }
  return statements;
}

// A refusal is turned into text carrying its message, so both paths must refuse the same
// statements with the same message, not merely both throw.
std::string Outcome(const std::function<std::string()>& translate) {
  try {
    return translate();
  } catch (const DialectError& e) {
    return std::string("refused: ") + e.what();
  }
}

TEST(PostgresSyntax, WritesTheComponentsStatementsAsTheRewriterDoes) {
  const std::vector<std::string> corpus = Corpus();
  // Keeps a missing or misplaced data folder from letting the loops pass with nothing compared.
  ASSERT_GT(corpus.size(), 20u);
  for (bool ranges : {true, false}) {
    PostgresOptions options = OptionsForSchema("velmoric");
    options.dateRanges = ranges;
    for (const std::string& sql : corpus) {
      // Both translators get the same single statement taken out of its batch.
      const std::string statement = sqlite::SplitBatch(sql).statement;
      const std::string old =
          Outcome([&] { return RewriteForPostgres(sqlite::Tokenize(statement), options); });
      const std::string front = Outcome([&] { return EmitForPostgres(statement, options); });
      EXPECT_EQ(front, old) << statement.substr(0, 300);
    }
  }
}

TEST(PostgresSyntax, WritesTheDialectsCasesAsTheRewriterDoes) {
  const PostgresOptions options = OptionsForSchema("velmoric");
  int compared = 0;
  for (const auto& c : sqlite::dialect_cases::kCases) {
    try {
      // Only cases the parser accepts as a whole statement are compared.
      sqlfront::Parse(c.sql);
    } catch (const DialectError&) {
      continue;  // a piece of a statement
    }
    const std::string old = Outcome([&] { return RewriteForPostgres(sqlite::Tokenize(c.sql), options); });
    EXPECT_EQ(Outcome([&] { return EmitForPostgres(c.sql, options); }), old) << c.name;
    ++compared;
  }
  // Ensures enough cases parse for the comparison to mean something.
  EXPECT_GT(compared, 10);
}

}  // namespace
}  // namespace velmoric::postgres
