#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "api/ZipParts.h"
#include "fakes/HostLocale.h"
#include "velmoric/Report.h"

// The library on a server database; run by e2e/test_server.py, which starts the server and loads the same
// demo data into it and into a SQLite file. Skipped when run without it.
namespace velmoric {
namespace {

std::map<std::string, std::string> TimelessParts(const std::vector<unsigned char>& xlsx) {
  auto parts = api::testing::ZipParts(std::string(xlsx.begin(), xlsx.end()));
  parts.erase("docProps/core.xml");
  return parts;
}

class ServerReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* server = std::getenv("VELMORIC_TEST_SERVER");
    const char* secret = std::getenv("VELMORIC_TEST_SERVER_PASSWORD");
    const char* file = std::getenv("VELMORIC_TEST_SQLITE");
    if (!server || !secret || !file) GTEST_SKIP() << "run by e2e/test_server.py, with its server";
    connection = server;
    password = secret;
    sqlite = file;
    request.options.year = 2024;
    request.options.month = 3;
  }

  std::string connection;
  std::string password;
  std::string sqlite;
  ReportRequest request;
};

TEST_F(ServerReportTest, TheServersReportWithThePasswordGivenApartIsTheSqliteFilesReport) {
  request.database = Database::Odbc(connection, password);
  const ReportResult onServer = MakeReport(request);
  ASSERT_TRUE(onServer.Succeeded()) << onServer.message;
  request.database = Database::Sqlite(sqlite);
  const ReportResult onFile = MakeReport(request);
  ASSERT_TRUE(onFile.Succeeded()) << onFile.message;
  EXPECT_TRUE(TimelessParts(onServer.workbook) == TimelessParts(onFile.workbook));
}

// The driver's values under a host's locale with a decimal comma: the server's workbook is still the SQLite
// file's made under the C locale.
TEST_F(ServerReportTest, AHostsLocaleReachesNoValueReadFromTheServer) {
  request.database = Database::Sqlite(sqlite);
  const ReportResult onFile = MakeReport(request);
  ASSERT_TRUE(onFile.Succeeded()) << onFile.message;
  request.database = Database::Odbc(connection, password);
  fakes::UnderEachHostLocale([&] {
    const ReportResult onServer = MakeReport(request);
    ASSERT_TRUE(onServer.Succeeded()) << onServer.message;
    EXPECT_TRUE(TimelessParts(onServer.workbook) == TimelessParts(onFile.workbook));
  });
}

TEST_F(ServerReportTest, AWrongPasswordIsRefusedNamingTheServerAndNotThePassword) {
  request.database = Database::Odbc(connection, "not-the-password");
  const ReportResult result = MakeReport(request);
  EXPECT_EQ(result.outcome, Outcome::Refused);
  EXPECT_NE(result.message.find("password authentication failed"), std::string::npos) << result.message;
  EXPECT_NE(result.message.find("127.0.0.1"), std::string::npos) << result.message;
  EXPECT_EQ(result.message.find("not-the-password"), std::string::npos) << result.message;
}

}  // namespace
}  // namespace velmoric
