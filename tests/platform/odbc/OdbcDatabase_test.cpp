/*
 * Tests OdbcDatabase without a server, and the helpers that fit statements to the server's
 * dialect. A failed connection must raise ConnectError naming the source and quoting the driver
 * manager's diagnostic, without the password. A dialect is picked by name or from what the driver
 * reports. SQL Server statements pass unchanged, while for PostgreSQL a name.. prefix is replaced
 * by its schema.
 */
#include "odbc/OdbcDatabase.h"

#include <gtest/gtest.h>

namespace velmoric::odbc {
namespace {

// Without a server: the driver manager itself refuses these, and the reason must name the source and keep
// the password out.
TEST(OdbcDatabase, AConnectionThatFailsNamesTheSourceAndNotThePassword) {
  struct Case {
    const char* connection;
    const char* named;
  } cases[] = {
      {"DSN=velmoric_no_such_dsn", "DSN velmoric_no_such_dsn"},
      {"Driver={Velmoric No Such Driver};Server=db.invalid;Port=1", "db.invalid:1"},
  };
  // Neither source can be opened, so the driver manager refuses before any server is reached. The
  // message names the source the way ServerName does, as "DSN x" or host:port.
  for (const Case& c : cases) {
    ConnectionOptions options;
    options.connectionString = c.connection;
    options.password = "Tr0ub4dor&3";
    try {
      OdbcDatabase database(options);
      ADD_FAILURE() << "connected to " << c.connection;
    } catch (const ConnectError& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find(c.named), std::string::npos) << message;
      EXPECT_NE(message.find("Driver Manager"), std::string::npos) << message;  // its diagnostic record
      EXPECT_EQ(message.find("Tr0ub4dor"), std::string::npos) << message;
    }
  }
}

TEST(ServerDialect, ChosenByNameOrFromWhatTheDriverReports) {
  EXPECT_EQ(DialectNamed("PostgreSQL"), ServerDialect::PostgreSql);
  EXPECT_EQ(DialectNamed("sqlserver"), ServerDialect::SqlServer);
  // An unknown name gives nullopt rather than a default dialect.
  EXPECT_EQ(DialectNamed("oracle"), std::nullopt);
  EXPECT_EQ(InferDialect("PostgreSQL", "psqlodbcw.so"), ServerDialect::PostgreSql);
  EXPECT_EQ(InferDialect("Microsoft SQL Server", "libtdsodbc.so"), ServerDialect::SqlServer);
  // With no DBMS name, the driver's file name still decides.
  EXPECT_EQ(InferDialect("", "psqlodbca.so"), ServerDialect::PostgreSql);
}

TEST(ServerDialect, SqlServerStatementsPassByteForByte) {
  const std::string sql = "SELECT TOP 3 ISNULL(a, 0) AS 'x'\r\nFROM ty..TransMain -- ?\r\n";
  // TOP, ISNULL, double-dot names, CR LF and the ? inside a comment are all left untouched.
  EXPECT_EQ(AdaptStatement(sql, ServerDialect::SqlServer, CompleteSchemas({})), sql);
  EXPECT_EQ(ResolveDatabaseNames(sql, ServerDialect::SqlServer, CompleteSchemas({})), sql);
}

TEST(ServerDialect, PrefixesResolveToTheirSchemas) {
  const SchemaMap schemas = CompleteSchemas({{"ty", "timedata"}});
  // CompleteSchemas fills in the prefixes that were not given, here c as public.
  EXPECT_EQ(schemas.at("c"), "public");
  // A prefix inside a string literal stays, and TOP is not rewritten; only the database names
  // change.
  EXPECT_EQ(ResolveDatabaseNames("select top 1 * from ty..sysfiles, c..x where s = 'ty..y'",
                                 ServerDialect::PostgreSql, schemas),
            "select top 1 * from timedata.sysfiles, public.x where s = 'ty..y'");
}

}  // namespace
}  // namespace velmoric::odbc
