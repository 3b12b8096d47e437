// The front end reads every statement the component sends and every form a `sql` user may write in SQL
// Server's dialect, and refuses anything else whole, with the reason.
#include "sqlfront/Parser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace velmoric::sqlfront {
namespace {

namespace fs = std::filesystem;

// The file is read in binary mode so carriage returns stay as written. If it cannot be opened, a
// failure naming the path is recorded and the result is an empty string.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The statements of a log written by --sql-log: each one ends with a line "GO".
std::vector<std::string> LoggedStatements(const std::string& log) {
  // getline strips only the "\n", so a log with CRLF endings keeps "\r" at the end of each
  // statement line. That is why "GO\r" also ends a statement. Text after the last GO is dropped.
  std::vector<std::string> statements;
  std::string current;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) {
    if (line == "GO\r" || line == "GO") {
      statements.push_back(current);
      current.clear();
    } else {
      current += line + "\n";
    }
  }
  return statements;
}

// Every node's tokens lie inside its parent's, children in order and apart.
void ExpectNested(const Node& node) {
  // Each child must start no earlier than the previous child's last token, the first child no
  // earlier than the parent's first, and end no later than the parent's last. The recursion
  // applies this at every level.
  std::size_t at = node.first;
  for (const Node& child : node.children) {
    EXPECT_LE(at, child.first);
    EXPECT_LE(child.first, child.last);
    EXPECT_LE(child.last, node.last);
    at = child.last;
    ExpectNested(child);
  }
}

// Parses, checks the tree's shape, and writes the tree back: the text must come back exactly.
void ExpectParses(const std::string& sql, const std::string& where) {
  SCOPED_TRACE(where);
  // The round trip needs every byte, including comments and spacing, to be held by some token
  // under the root.
  try {
    const SyntaxTree tree = Parse(sql);
    EXPECT_EQ(Written(tree, tree.root), sql);
    ExpectNested(tree.root);
    // tree.values holds token indexes of the places whose value can vary. Each must be a number,
    // string or variable.
    for (std::size_t value : tree.values) {
      const TokenKind kind = tree.tokens[value].kind;
      EXPECT_TRUE(kind == TokenKind::Number || kind == TokenKind::String || kind == TokenKind::Variable);
    }
  } catch (const DialectError& e) {
    // Only the first 400 characters are shown, so a refused long logged statement does not flood
    // the output.
    ADD_FAILURE() << e.what() << "\n" << sql.substr(0, 400);
  }
}

TEST(Parser, ReadsTheComponentsOwnStatements) {
  // VELMORIC_TEST_DATA is a path fixed at build time, and the other data directories are reached
  // relative to it.
  const fs::path data = fs::path(VELMORIC_TEST_DATA);
  ExpectParses(ReadFile(data / "../../data/BillablePerOrder.sql"), "BillablePerOrder.sql");
  int files = 0;
  for (const auto& entry : fs::directory_iterator(data / "../postgres/statements")) {
    const std::string name = entry.path().filename().string();
    // Only files whose names contain ".sqlserver.sql" are read, and every other file there is
    // skipped.
    if (name.find(".sqlserver.sql") == std::string::npos) continue;
    ExpectParses(ReadFile(entry.path()), name);
    ++files;
  }
  // Without this, a renamed or empty directory would let the test pass having read nothing.
  EXPECT_GT(files, 0);
}

// The --sql-log of the report for every setting the end-to-end tests use (see reports/collect.py).
TEST(Parser, ReadsEveryStatementOfTheReportsLogs) {
  int statements = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(VELMORIC_TEST_DATA) / "reports")) {
    if (entry.path().extension() != ".sql") continue;
    // Each .sql file under reports is a log whose statements end with a GO line, and every one of
    // them must parse and round-trip.
    for (const std::string& sql : LoggedStatements(ReadFile(entry.path()))) {
      ExpectParses(sql, entry.path().filename().string());
      ++statements;
    }
  }
  EXPECT_GT(statements, 0);
}

TEST(Parser, ReadsTheSubset) {
  const char* const statements[] = {
      "select [Amount] as it from ty..TransMain",
      "SELECT TOP 5 a, t.*, * FROM [c]..[c_Name] AS n WITH (NOLOCK) ORDER BY a DESC, 2",
      "SELECT DISTINCT TOP (3) b FROM (SELECT b FROM t ORDER BY b /* c */) AS q -- n",
      "SELECT x AS 'Kari''s', N'Grüße' g, 'v' \"w\", Total = a * -b % 3 FROM t",
      "SELECT a FROM t1 INNER JOIN t2 ON t1.x = t2.x LEFT OUTER JOIN (t3 CROSS JOIN t4) ON 1 = 1, t5",
      "SELECT CASE WHEN a IS NOT NULL THEN 'y' WHEN a IN (1, 2) THEN 'z' ELSE NULL END, CASE a WHEN 1 THEN 2 "
      "END",
      "SELECT COUNT(*), COUNT(DISTINCT a), CAST(a AS numeric(18, 2)), CONVERT(varchar(max), a, 104) FROM t",
      "SELECT DATEPART(YEAR, d), DATEADD(day, 1, d), DATEDIFF(dd, d, e), LEFT(a, 3) FROM t",
      "SELECT a FROM t WHERE NOT a BETWEEN 1 AND @To AND b NOT LIKE 'x%' ESCAPE '!' OR c NOT IN (SELECT c "
      "FROM u)",
      "SELECT a FROM t WHERE EXISTS (SELECT 1 FROM u WHERE u.a = t.a) AND (a > 1 OR a !< 2)",
      "SELECT a FROM t UNION ALL SELECT b FROM u EXCEPT SELECT c FROM v ORDER BY 1",
      "DECLARE @From numeric;DECLARE @To numeric(18,2) = 2; SELECT @From = 1000; SET @To = 'x'; select @From",
      "DECLARE @a int, @b varchar(10) = N'z'\nSELECT @a, @b",
      "INSERT INTO y..Comments (Employee, Text) VALUES (101, 'x'), (102, NULL)",
      "INSERT Comments SELECT a, b FROM t",
      "UPDATE y..Comments SET Text = 'y', Seen = Seen + 1 WHERE Employee = 101",
      "DELETE FROM y..Comments WHERE Employee = 101; DELETE Comments",
      "SELECT 0x1F, 1e3, .5, 1.5, ~a, a & b | c ^ d, a + ' - ' + b FROM t",
      "SELECT ROW_NUMBER() OVER (PARTITION BY a, b ORDER BY c DESC) AS n, COUNT(*) OVER () FROM t",
      "  -- only a comment before\nSELECT 1;\n",
  };
  // Each statement doubles as its own trace label, so a failure names the text that broke.
  for (const char* sql : statements) ExpectParses(sql, sql);
}

TEST(Parser, KeepsLiteralKindsAndValuePlaces) {
  const std::string sql = "SELECT 'a', N'b', 1, 2.5, 1e2, 0x1F, @v FROM t WHERE x = 3";
  const SyntaxTree tree = Parse(sql);
  std::vector<LiteralKind> kinds;
  std::vector<std::string> texts;
  // Visits nodes parent first, left to right. For each literal or variable, node.value must index
  // a tree.values entry that points back at the node's first token.
  std::function<void(const Node&)> visit = [&](const Node& node) {
    if (node.kind == NodeKind::Literal || node.kind == NodeKind::Variable) {
      kinds.push_back(node.literal);
      texts.push_back(Written(tree, node));
      EXPECT_EQ(tree.values.at(node.value), node.first);
    }
    for (const Node& child : node.children) visit(child);
  };
  visit(tree.root);
  // The variable's kind is None, and the 3 in WHERE counts as a whole number just like the 1.
  EXPECT_EQ(kinds,
            (std::vector<LiteralKind>{LiteralKind::String, LiteralKind::NationalString,
                                      LiteralKind::WholeNumber, LiteralKind::Decimal, LiteralKind::Real,
                                      LiteralKind::Binary, LiteralKind::None, LiteralKind::WholeNumber}));
  EXPECT_EQ(texts, (std::vector<std::string>{"'a'", "N'b'", "1", "2.5", "1e2", "0x1F", "@v", "3"}));
}

TEST(Parser, BindsOperatorsAsSqlServerDoes) {
  // Expected grouping: OR on top, its left side the AND of NOT (a = 1 + 2 * 3) and b = 1, its
  // right side the BETWEEN. NOT binds looser than = but tighter than AND, and * binds tighter than
  // +.
  const SyntaxTree tree = Parse("SELECT 1 FROM t WHERE NOT a = 1 + 2 * 3 AND b = 1 OR c BETWEEN 1 AND 2");
  // The path assumes the statement under the root, the query under it, and the WHERE clause as the
  // query's third child.
  const Node& query = tree.root.children.at(0).children.at(0);
  const Node& condition = query.children.at(2).children.at(0);
  ASSERT_EQ(condition.kind, NodeKind::Or);
  const Node& conjunction = condition.children.at(0);
  ASSERT_EQ(conjunction.kind, NodeKind::And);
  EXPECT_EQ(condition.children.at(1).kind, NodeKind::Between);
  const Node& negation = conjunction.children.at(0);
  ASSERT_EQ(negation.kind, NodeKind::Not);
  const Node& comparison = negation.children.at(0);
  ASSERT_EQ(comparison.kind, NodeKind::Comparison);
  const Node& sum = comparison.children.at(1);
  // The sum spans all of "1 + 2 * 3", and its right operand is the product, so the multiplication
  // was grouped first.
  EXPECT_EQ(Written(tree, sum), "1 + 2 * 3");
  EXPECT_EQ(Written(tree, sum.children.at(1)), "2 * 3");
}

TEST(Parser, RefusesWholeWithTheReason) {
  struct Case {
    const char* sql;
    const char* reason;  // a part of the message
  };
  // The cases cover unsupported statement kinds, syntax from other dialects, unclosed quotes and
  // brackets, input that stops early or runs on, and a GO inside the text.
  const Case cases[] = {
      {"CREATE TABLE t (a int)", "CREATE statements are not supported"},
      {"DROP TABLE t", "DROP statements are not supported"},
      {"EXEC sp_who", "EXEC statements are not supported"},
      {"WITH q AS (SELECT 1 AS a) SELECT a FROM q", "WITH statements are not supported"},
      {"SELECT a FROM t LIMIT 1", "LIMIT is not SQL Server's"},
      {"SELECT ?", "cannot hold \"?\""},
      {"SELECT 'open", "Unclosed quotation mark"},
      {"SELECT [open", "Unclosed bracketed name"},
      {"SELECT a FROM", "ends too soon"},
      {"SELECT (a FROM t", "\")\" expected"},
      {"SELECT a FROM t WHERE", "ends too soon"},
      {"SELECT a b c FROM t", "should end here"},
      {"SELECT TOP 10 PERCENT a FROM t", "TOP ... PERCENT is not supported"},
      {"SELECT TOP a FROM t", "TOP must be followed by a number"},
      {"SELECT a INTO u FROM t", "SELECT ... INTO is not supported"},
      {"SELECT SUM(a) OVER (ORDER BY a ROWS UNBOUNDED PRECEDING) FROM t",
       "OVER (... ROWS ...) is not supported"},
      {"SELECT a FROM t CROSS APPLY f(t.a)", "CROSS APPLY is not supported"},
      {"SELECT a FROM t ORDER BY a OFFSET 1 ROWS", "OFFSET is not supported"},
      {"SELECT a FROM t WHERE a > ALL (SELECT b FROM u)", "ALL are not supported"},
      {"SET NOCOUNT ON", "SET NOCOUNT is not supported"},
      {"DECLARE @t TABLE (a int)", "DECLARE ... TABLE is not supported"},
      {"DECLARE x int", "DECLARE must name a @variable"},
      {";;", "There is no statement to run"},
      {"SELECT a FROM t; GO", "GO statements are not supported"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    try {
      Parse(c.sql);
      ADD_FAILURE() << "read";
    } catch (const DialectError& e) {
      // A case passes if the message contains the reason anywhere.
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
  }
}

TEST(Parser, NestsToItsLimitAndNoDeeper) {
  const auto nested = [](std::size_t depth) {
    // For example, depth 2 gives "SELECT ((1))".
    return "SELECT " + std::string(depth, '(') + "1" + std::string(depth, ')');
  };
  // Exactly kMaxNesting levels must be read, and one more must be refused with a DialectError.
  EXPECT_NO_THROW(Parse(nested(kMaxNesting)));
  EXPECT_THROW(Parse(nested(kMaxNesting + 1)), DialectError);
}

}  // namespace
}  // namespace velmoric::sqlfront
