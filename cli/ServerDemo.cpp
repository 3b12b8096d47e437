/*
 * Loads the demo schema and rows into a PostgreSQL server. CreateServerDemoDatabase connects
 * writable and refuses a non-PostgreSQL server, or one already holding schema tables unless
 * replace is set. Load then runs everything in one transaction: optional drops, table creation,
 * rows written through ServerWriter's bulk inserts, then keys, references and indexes, and a
 * commit. ServerWriter maps each demo INSERT text to a schema table and keeps one BulkInsert per
 * prepared insert until Flush sends them.
 */
#include "cli/ServerDemo.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "cli/Console.h"
#include "cli/DemoWriter.h"
#include "cli/ServerDatabase.h"
#include "odbc/BulkInsert.h"
#include "odbc/PgSchema.h"
#include "sqlfront/SqlTokens.h"

namespace velmoric::cli {
namespace {

namespace PgSchema = odbc::PgSchema;

// The demo's inserts read "INSERT INTO Table (a, b) VALUES (?, ?)": the table and its columns.
struct InsertTarget {
  std::string table;
  std::vector<std::string> columns;
};

// Example: "INSERT INTO Employee (a, b) VALUES (?, ?)" gives table "Employee" and columns "a",
// "b". Only the first parenthesised list is read.
InsertTarget ParseInsert(const std::string& sql) {
  const std::string lead = "INSERT INTO ";
  const std::size_t open = sql.find('(');
  const std::size_t close = sql.find(')', open);
  if (sql.rfind(lead, 0) != 0 || open == std::string::npos || close == std::string::npos)
    throw std::logic_error("not a demo insert: " + sql);
  // The table name runs from after "INSERT INTO " to the next space.
  InsertTarget target{sql.substr(lead.size(), sql.find(' ', lead.size()) - lead.size()), {}};
  std::string list = sql.substr(open + 1, close - open - 1);
  // The loop runs once past the last comma, with comma clamped to the list's end, so the last
  // column is taken. Leading spaces are dropped from each column, trailing ones are not.
  for (std::size_t at = 0; at <= list.size();) {
    const std::size_t comma = std::min(list.find(',', at), list.size());
    std::string column = list.substr(at, comma - at);
    column.erase(0, column.find_first_not_of(' '));
    target.columns.push_back(column);
    at = comma + 1;
  }
  return target;
}

// Rows go to bulk inserts the writer owns, sent in the order the inserts were made when the load ends.
class ServerWriter : public DemoWriter {
 public:
  explicit ServerWriter(odbc::OdbcDatabase& db) : db_(db) {}

  // The table name is matched against the schema ignoring ASCII case. The bulk insert's target is
  // the schema-qualified name, not the text from the statement.
  Insert Prepare(const std::string& insertSql) override {
    const InsertTarget target = ParseInsert(insertSql);
    const auto& tables = PgSchema::Tables();
    const auto table = std::find_if(tables.begin(), tables.end(), [&](const PgSchema::Table& t) {
      return sqlfront::LowerAscii(t.name) == sqlfront::LowerAscii(target.table);
    });
    if (table == tables.end()) throw std::logic_error("no such demo table: " + target.table);
    inserts_.push_back(std::make_unique<odbc::BulkInsert>(db_, PgSchema::QualifiedName(*table, db_.Schemas()),
                                                          target.columns));
    // ServerRows holds a reference into inserts_, so the writer must outlive every Insert it
    // returns.
    return Insert(std::make_unique<ServerRows>(*inserts_.back()));
  }

  // Sends each bulk insert in the order Prepare made them.
  void Flush() {
    for (const auto& insert : inserts_) insert->Flush();
  }

 private:
  class ServerRows : public Rows {
   public:
    explicit ServerRows(odbc::BulkInsert& insert) : insert_(insert) {}
    void Row(const std::vector<SqlValue>& values) override { insert_.Row(values); }

   private:
    odbc::BulkInsert& insert_;
  };

  odbc::OdbcDatabase& db_;
  std::vector<std::unique_ptr<odbc::BulkInsert>> inserts_;
};

// The tables of the schema that the server already has.
std::vector<std::string> ExistingTables(odbc::OdbcDatabase& db) {
  std::vector<std::string> existing;
  for (const PgSchema::Table& table : PgSchema::Tables()) {
    const std::string name = PgSchema::QualifiedName(table, db.Schemas());
    // to_regclass yields NULL for a relation that does not exist. A table counts as present only
    // when the single result reads "1".
    const resultset::ResultSet found = db.QueryNative("SELECT to_regclass('" + name + "') IS NOT NULL");
    if (found.Rows() == 1 && resultset::ValueText(found.Cell(1, 0)) == "1") existing.push_back(name);
  }
  return existing;
}

void ExecAll(odbc::OdbcDatabase& db, const std::vector<std::string>& statements) {
  for (const std::string& statement : statements) db.ExecNative(statement);
}

DemoSummary Load(odbc::OdbcDatabase& db, const DemoOptions& options, bool replace) {
  // With autocommit off, everything up to Commit is one transaction, so the rollback below undoes
  // drops, tables and rows alike.
  db.SetAutoCommit(false);
  try {
    if (replace) ExecAll(db, PgSchema::DropStatements(db.Schemas()));
    ExecAll(db, PgSchema::TableStatements(db.Schemas()));
    ServerWriter writer(db);
    const DemoSummary summary = WriteDemoRows(writer, options);
    writer.Flush();
    DemoStep(options, "Making the indexes");
    // The keys, references and indexes over the loaded rows, each made in one pass; sorting for the
    // indexes may take more memory than a session's default while the load's transaction lasts.
    db.ExecNative("SET LOCAL maintenance_work_mem = '256MB'");
    // Keys come before references, because PostgreSQL needs a unique key on the columns a
    // reference points to. All three are built after the rows are loaded.
    ExecAll(db, PgSchema::KeyStatements(db.Schemas()));
    ExecAll(db, PgSchema::ReferenceStatements(db.Schemas()));
    ExecAll(db, PgSchema::IndexStatements(db.Schemas()));
    db.Commit();
    db.SetAutoCommit(true);
    return summary;
  } catch (...) {
    // Any failure, including one from the rows or Flush, rolls the whole load back before
    // rethrowing.
    db.Rollback();
    throw;
  }
}

}  // namespace

DemoSummary CreateServerDemoDatabase(const DatabaseFile& target, const DemoOptions& options, bool replace) {
  const auto db = OpenServerDatabase(target, true);
  if (db->Dialect() != odbc::ServerDialect::PostgreSql)
    throw UsageError("demo-db: " + db->ServerName() +
                     " is not a PostgreSQL server; demo data goes to PostgreSQL");
  const std::vector<std::string> existing = ExistingTables(*db);
  if (!existing.empty() && !replace) {
    std::string names;
    // The existing tables are joined with ", " for the message, such as "a, b".
    for (const std::string& name : existing) names += (names.empty() ? "" : ", ") + name;
    throw UsageError("demo-db: the database on " + db->ServerName() + " already holds " + names +
                     "; use --force to replace them");
  }
  try {
    const DemoSummary summary = Load(*db, options, replace);
    // ANALYZE runs after the commit, outside the load's transaction, and refreshes the planner's
    // statistics for the new rows.
    db->ExecNative("ANALYZE");
    return summary;
  } catch (const odbc::OdbcError& e) {
    throw std::runtime_error("demo-db: writing to " + db->ServerName() + " failed: " + e.what());
  }
}

}  // namespace velmoric::cli
