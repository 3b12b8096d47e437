/*
 * Tests how literal values compared in a WHERE clause become numbered $n parameters, and how a
 * cache of prepared shapes handles each statement. The cache sends PREPARE once per shape and
 * returns an EXECUTE carrying the values as literals. When it is full it sends DEALLOCATE for the
 * least recently used shape. A Recorder captures what the cache sends through its callback, kept
 * apart from the text Executable returns.
 */
#include "odbc/PreparedStatements.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmoric::odbc {
namespace {

TEST(PreparedStatements, ComparedValuesBecomeNumberedParameters) {
  // Only compared values are lifted: the selected 5 and the quoted alias stay, and so does the
  // typed DATE literal even though it is compared; the doubled quote in 'x''y' is read as one
  // quote in the value.
  const PostgresShape shape = ShapeForPostgres(
      "SELECT a AS \"A\", 5 FROM \"public\".t WHERE a = 12 AND b <> 'x''y' AND d >= DATE '2024-03-01'");
  EXPECT_EQ(shape.sql,
            "SELECT a AS \"A\", 5 FROM \"public\".t WHERE a = $1 AND b <> $2 AND d >= DATE '2024-03-01'");
  ASSERT_EQ(shape.values.size(), 2u);
  EXPECT_EQ(shape.values[0], resultset::SqlValue(int64_t{12}));
  EXPECT_EQ(shape.values[1], resultset::SqlValue(std::string("x'y")));
}

// Records only what the cache sends itself (PREPARE, DEALLOCATE); the EXECUTE text returned by
// Executable is never added here.
class Recorder {
 public:
  std::vector<std::string> sent;
  PreparedStatements Make(std::size_t capacity) {
    // The lambda captures this, so the Recorder must outlive the PreparedStatements it makes.
    return PreparedStatements([this](const std::string& sql) { sent.push_back(sql); }, capacity);
  }
};

TEST(PreparedStatements, EachShapeIsPreparedOnceAndExecutedWithItsValuesAsLiterals) {
  Recorder recorder;
  PreparedStatements prepared = recorder.Make(2);
  EXPECT_EQ(prepared.Executable("SELECT 1 FROM t WHERE e = 101"), "EXECUTE velmoric_shape1 (101)");
  // Same shape as the line above, so shape1 is reused and no second PREPARE is sent.
  EXPECT_EQ(prepared.Executable("SELECT 1 FROM t WHERE e = 102"), "EXECUTE velmoric_shape1 (102)");
  EXPECT_EQ(prepared.Executable("SELECT 1 FROM t WHERE n = 'O''Brien'"),
            "EXECUTE velmoric_shape2 ('O''Brien')");
  EXPECT_EQ(recorder.sent,
            (std::vector<std::string>{"PREPARE velmoric_shape1 AS SELECT 1 FROM t WHERE e = $1",
                                      "PREPARE velmoric_shape2 AS SELECT 1 FROM t WHERE n = $1"}));
}

TEST(PreparedStatements, TheLeastRecentlyUsedShapeMakesRoom) {
  Recorder recorder;
  PreparedStatements prepared = recorder.Make(2);
  prepared.Executable("SELECT 1 FROM a WHERE x = 1");
  prepared.Executable("SELECT 1 FROM b WHERE x = 1");
  prepared.Executable("SELECT 1 FROM a WHERE x = 2");  // a is now the most recent
  // With capacity 2 and a touched last, c evicts b: sent holds PREPARE shape1, PREPARE shape2,
  // DEALLOCATE shape2 and PREPARE shape3.
  prepared.Executable("SELECT 1 FROM c WHERE x = 1");
  ASSERT_EQ(recorder.sent.size(), 4u);
  EXPECT_EQ(recorder.sent[2], "DEALLOCATE velmoric_shape2");
  // a survived the eviction, so it still runs as shape1 with no new PREPARE.
  EXPECT_EQ(prepared.Executable("SELECT 1 FROM a WHERE x = 3"), "EXECUTE velmoric_shape1 (3)");
}

TEST(PreparedStatements, StatementsWithoutValuesAndAfterAFailureRunAsGiven) {
  Recorder recorder;
  PreparedStatements prepared = recorder.Make(4);
  // With no compared values the statement comes back unchanged and nothing is prepared.
  EXPECT_EQ(prepared.Executable("SELECT Navn FROM y.Bedrift"), "SELECT Navn FROM y.Bedrift");
  EXPECT_EQ(prepared.Executable("SELECT 1 FROM a WHERE x = 1"), "EXECUTE velmoric_shape1 (1)");
  prepared.Forget();
  EXPECT_EQ(prepared.Executable("SELECT 1 FROM a WHERE x = 1"), "EXECUTE velmoric_shape2 (1)");
  // Only the two PREPAREs went out: Forget sent no DEALLOCATE, and the shape prepared again took
  // the next number, shape2.
  EXPECT_EQ(recorder.sent.size(), 2u);
}

}  // namespace
}  // namespace velmoric::odbc
