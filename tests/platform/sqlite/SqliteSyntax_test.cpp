// What SQLite is given for every statement the component sends, for each report setting, with and without
// date ranges: recorded (as a 64-bit FNV-1a digest per statement) when the front end replaced the token
// rewriter, whose texts it matched byte for byte. A change of any of them shows here first.
#include "sqlite/SqliteSyntax.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <map>

#include "platform/sqlfront/Corpus.h"
#include "platform/sqlite/DialectCases.h"
#include "sqlfront/SqlBatch.h"

namespace velmoric::sqlite {
namespace {

namespace fs = std::filesystem;

std::string Digest(const std::string& text) {
  uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  return hex;
}

TEST(SqliteSyntax, WritesTheComponentsStatementsAsRecorded) {
  const fs::path data(VELMORIC_TEST_DATA);
  const fs::path recordFile = data / "adapted-corpus.txt";
  std::map<std::string, std::string> recorded;
  std::istringstream lines(testing_support::ReadWhole(recordFile));
  for (std::string name, digest; lines >> name >> digest;) recorded[name] = digest;
  std::string record;
  int compared = 0;
  for (const auto& [name, sql] : testing_support::ComponentStatements(data / "../..")) {
    const std::string statement = sqlfront::SplitBatch(sql).statement;
    for (bool ranges : {true, false}) {
      const std::string key = name + (ranges ? "/ranges" : "/plain");
      const std::string digest = Digest(EmitForSqlite(statement, dialect_cases::Options(ranges)));
      record += key + " " + digest + "\n";
      EXPECT_EQ(digest, recorded[key]) << key;
      ++compared;
    }
  }
  EXPECT_GT(compared, 40);
  if (std::getenv("VELMORIC_RECORD")) std::ofstream(recordFile, std::ios::binary) << record;
}

}  // namespace
}  // namespace velmoric::sqlite
