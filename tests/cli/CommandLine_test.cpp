#include "cli/CommandLine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <utility>
#include <vector>

#include "fakes/TempFolder.h"

namespace velmoric::cli {
namespace {

struct Outcome {
  int code;
  std::string out;
  std::string err;
};

Outcome Velmoric(std::vector<std::string> args, bool errIsTerminal = false) {
  args.insert(args.begin(), "velmoric");
  std::vector<const char*> argv;
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  std::ostringstream out;
  std::ostringstream err;
  const int code =
      RunCommandLine(static_cast<int>(argv.size()), argv.data(), Console{out, err, errIsTerminal});
  return {code, out.str(), err.str()};
}

TEST(CommandLine, HelpOnEveryLevelNamesWhatIsThere) {
  const Outcome top = Velmoric({"--help"});
  EXPECT_EQ(top.code, kSuccess);
  for (const char* command : {"demo-db", "report", "client-name", "project-report", "sql", "hours"}) {
    EXPECT_NE(top.out.find(command), std::string::npos) << command;
  }
  const Outcome report = Velmoric({"report", "--help"});
  EXPECT_EQ(report.code, kSuccess);
  for (const char* option : {"--db",
                             "--year",
                             "--month",
                             "--employees",
                             "--activities",
                             "--activity-types",
                             "--customer-from",
                             "--order-to",
                             "--group",
                             "--all-together",
                             "--shading",
                             "--include-type5",
                             "--include-without-order",
                             "--params",
                             "--client-year",
                             "--client-number",
                             "--sql-log",
                             "--locale",
                             "--quiet",
                             "-o"}) {
    EXPECT_NE(report.out.find(option), std::string::npos) << option;
  }
  EXPECT_EQ(report.err, "");
  EXPECT_EQ(report.out.find("Excludes"), std::string::npos) << "what --params excludes is said once";
  EXPECT_EQ(report.out.find("--dialect TEXT"), std::string::npos) << report.out;

  // Each command's help ends in the exit codes of that command, not in the program's footer.
  const std::pair<const char*, const char*> footers[] = {
      {"demo-db", "1 writing it failed"},    {"report", "1 the report failed"},
      {"client-name", "1 the query failed"}, {"project-report", "1 the query failed"},
      {"sql", "1 the query failed"},         {"hours", "1 the query failed"},
  };
  for (const auto& [command, exitCode] : footers) {
    const Outcome help = Velmoric({command, "--help"});
    EXPECT_EQ(help.code, kSuccess) << command;
    EXPECT_NE(help.out.find(exitCode), std::string::npos) << command << ": " << help.out;
    EXPECT_EQ(help.out.find("velmoric COMMAND --help"), std::string::npos) << command;
  }
}

class CommandLineRun : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(Velmoric({"demo-db", db, "--employees", "3", "--months", "1", "--quiet"}).code, kSuccess);
  }
  fakes::TempFolder folder;
  std::string db = folder.File("demo.db");
  std::string output = folder.File("report.xlsx");
};

TEST_F(CommandLineRun, ProgressGoesToTheErrorStreamAsLinesOrABarOrNotAtAll) {
  const std::vector<std::string> report = {"report",  "--db", db,   "--year", "2024",
                                           "--month", "1",    "-o", output};
  const Outcome lines = Velmoric(report);
  ASSERT_EQ(lines.code, kSuccess) << lines.err;
  EXPECT_EQ(lines.out, "Report written to " + output + "\n");
  EXPECT_EQ(lines.err.rfind("Legger til eget rapportark.\n5%\nHenter data...\n1%\n2%\n", 0), 0u) << lines.err;
  EXPECT_NE(lines.err.find("\n100%\n"), std::string::npos) << lines.err;

  const Outcome bar = Velmoric(report, true);
  EXPECT_NE(bar.err.find("] 100% Henter data..."), std::string::npos) << bar.err;
  EXPECT_EQ(bar.err.back(), '\n');

  std::vector<std::string> quiet = report;
  quiet.push_back("--quiet");
  const Outcome silent = Velmoric(quiet);
  EXPECT_EQ(silent.code, kSuccess);
  EXPECT_EQ(silent.out + silent.err, "");
  EXPECT_TRUE(std::filesystem::exists(output));
}

TEST(CommandLine, DemoDbShowsItsProgressAsTheReportDoes) {
  fakes::TempFolder folder;
  const std::vector<std::string> demo = {"demo-db", "", "--employees", "2", "--months", "2"};
  std::vector<std::string> args = demo;
  args[1] = folder.File("lines.db");
  const Outcome lines = Velmoric(args);
  ASSERT_EQ(lines.code, kSuccess) << lines.err;
  EXPECT_EQ(lines.err.rfind("Writing the transactions\n0%\n2%\n", 0), 0u) << lines.err;
  EXPECT_NE(lines.err.find("\nMaking the indexes\n100%\n"), std::string::npos) << lines.err;

  args[1] = folder.File("bar.db");
  const Outcome bar = Velmoric(args, true);
  EXPECT_NE(bar.err.find("] 100% Making the indexes"), std::string::npos) << bar.err;
  EXPECT_EQ(bar.err.back(), '\n');

  args[1] = folder.File("quiet.db");
  args.push_back("--quiet");
  const Outcome quiet = Velmoric(args);
  EXPECT_EQ(quiet.code, kSuccess);
  EXPECT_EQ(quiet.out + quiet.err, "");
}

// A stream buffer that takes nothing, as a file on a full disk does.
class FullDisk : public std::streambuf {
 protected:
  int_type overflow(int_type) override { return traits_type::eof(); }
  std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

TEST(CommandLine, HelpAndVersionThatCannotBeWrittenFail) {
  for (const char* option : {"--version", "--help"}) {
    const char* argv[] = {"velmoric", option};
    FullDisk full;
    std::ostream out(&full);
    std::ostringstream err;
    EXPECT_EQ(RunCommandLine(2, argv, Console{out, err, false}), kFailed) << option;
    EXPECT_NE(err.str().find("velmoric: cannot write the output"), std::string::npos) << option;
  }
}

TEST_F(CommandLineRun, OutputThatCannotBeWrittenFailsTheCommandWithAMessage) {
  const std::vector<std::vector<std::string>> commands = {
      {"client-name", "--db", db},
      {"project-report", "--db", db, "--from", "1", "--to", "99999"},
      {"sql", "--db", db, "SELECT EmployeeNumber FROM c..tl_Employee"},
  };
  for (std::vector<std::string> args : commands) {
    const std::string name = args[0];
    args.insert(args.begin(), "velmoric");
    std::vector<const char*> argv;
    for (const std::string& arg : args) argv.push_back(arg.c_str());
    FullDisk full;
    std::ostream out(&full);
    std::ostringstream err;
    EXPECT_EQ(RunCommandLine(static_cast<int>(argv.size()), argv.data(), Console{out, err, false}), kFailed)
        << name;
    EXPECT_NE(err.str().find("velmoric: cannot write the output"), std::string::npos) << name << err.str();
  }
}

TEST_F(CommandLineRun, DbCommandsPrintTheirAnswers) {
  const Outcome name = Velmoric({"client-name", "--db", db});
  EXPECT_EQ(name.code, kSuccess);
  EXPECT_EQ(name.out, "Fjordlys Rådgivning AS\n");

  const Outcome rows = Velmoric({"sql", "--db", db, "SELECT EmployeeNumber FROM c..tl_Employee", "--csv"});
  EXPECT_EQ(rows.code, kSuccess) << rows.err;
  EXPECT_EQ(rows.out, "EmployeeNumber\r\n101\r\n102\r\n103\r\n");
  const Outcome aligned =
      Velmoric({"sql", "--db", db, "SELECT EmployeeNumber AS Nr, 'x' AS T FROM c..tl_Employee WHERE 1=0"});
  EXPECT_EQ(aligned.code, kSuccess) << aligned.err;
  EXPECT_EQ(aligned.out, "Nr  T\n--  -\n") << "a header row also when there is no row";

  const Outcome version = Velmoric({"--version"});
  EXPECT_EQ(version.code, kSuccess);
  EXPECT_EQ(version.out.rfind("velmoric ", 0), 0u) << version.out;
}

}  // namespace
}  // namespace velmoric::cli
