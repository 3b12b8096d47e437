/*
 * Drives the command line end to end through RunCommandLine, with string streams in place of the
 * console, and checks exit codes and the exact text on standard output and standard error.
 * Velmoric builds argv and collects an Outcome; the CommandLineRun fixture first writes a small
 * demo database with demo-db, which the other commands then read. FullDisk stands for an output
 * stream that accepts nothing, and Outputs gathers every command's output and file so the locale
 * test can compare two runs byte for byte.
 */
#include "cli/CommandLine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <utility>
#include <vector>

#include "api/ZipParts.h"
#include "fakes/HostLocale.h"
#include "fakes/TempFolder.h"

namespace velmoric::cli {
namespace {

struct Outcome {
  int code;
  std::string out;
  std::string err;
};

// Puts the program name first as argv[0]; the pointers in argv point into args, which lives until
// RunCommandLine returns. errIsTerminal tells the console that standard error is a terminal, which
// turns the progress lines into a bar.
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
  // Every command's --help succeeds, carries its own exit code line and leaves out the program's
  // general pointer to COMMAND --help.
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
    // Three employees over one month keep the database small; --quiet keeps setup from printing,
    // and a failed ASSERT here stops the test before its body runs.
    ASSERT_EQ(Velmoric({"demo-db", db, "--employees", "3", "--months", "1", "--quiet"}).code, kSuccess);
  }
  fakes::TempFolder folder;
  // Members are built in declaration order, so folder exists before db and output take file names
  // from it.
  std::string db = folder.File("demo.db");
  std::string output = folder.File("report.xlsx");
};

TEST_F(CommandLineRun, ProgressGoesToTheErrorStreamAsLinesOrABarOrNotAtAll) {
  const std::vector<std::string> report = {"report",  "--db", db,   "--year", "2024",
                                           "--month", "1",    "-o", output};
  const Outcome lines = Velmoric(report);
  ASSERT_EQ(lines.code, kSuccess) << lines.err;
  EXPECT_EQ(lines.out, "Report written to " + output + "\n");
  // Without a terminal each progress step is a line of its own: rfind at position 0 checks that
  // standard error starts with exactly these lines.
  EXPECT_EQ(lines.err.rfind("Legger til eget rapportark.\n5%\nHenter data...\n1%\n2%\n", 0), 0u) << lines.err;
  EXPECT_NE(lines.err.find("\n100%\n"), std::string::npos) << lines.err;

  const Outcome bar = Velmoric(report, true);
  // On a terminal the bar is redrawn with its percentage and step text, and the last line still
  // ends in a newline.
  EXPECT_NE(bar.err.find("] 100% Henter data..."), std::string::npos) << bar.err;
  EXPECT_EQ(bar.err.back(), '\n');

  std::vector<std::string> quiet = report;
  quiet.push_back("--quiet");
  // --quiet silences both the progress and the "Report written to" line, yet the workbook is still
  // written.
  const Outcome silent = Velmoric(quiet);
  EXPECT_EQ(silent.code, kSuccess);
  EXPECT_EQ(silent.out + silent.err, "");
  EXPECT_TRUE(std::filesystem::exists(output));
}

TEST(CommandLine, DemoDbShowsItsProgressAsTheReportDoes) {
  fakes::TempFolder folder;
  const std::vector<std::string> demo = {"demo-db", "", "--employees", "2", "--months", "2"};
  std::vector<std::string> args = demo;
  // Each run gets a file name of its own in the same folder; the empty second argument is replaced
  // before every run.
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
  // Returning eof from overflow and 0 from xsputn makes every write fail, so the ostream sets
  // badbit, which the command must turn into kFailed and a message.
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
  // args is a copy per pass, so inserting the program name leaves commands unchanged.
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
  // --csv ends each line with CR LF and puts the column name first; the three demo employees are
  // numbered 101 to 103.
  EXPECT_EQ(rows.out, "EmployeeNumber\r\n101\r\n102\r\n103\r\n");
  const Outcome aligned =
      Velmoric({"sql", "--db", db, "SELECT EmployeeNumber AS Nr, 'x' AS T FROM c..tl_Employee WHERE 1=0"});
  EXPECT_EQ(aligned.code, kSuccess) << aligned.err;
  // Columns are padded to width, here that of their names Nr and T, with two spaces between them
  // and dashes under each name.
  EXPECT_EQ(aligned.out, "Nr  T\n--  -\n") << "a header row also when there is no row";

  const Outcome version = Velmoric({"--version"});
  EXPECT_EQ(version.code, kSuccess);
  EXPECT_EQ(version.out.rfind("velmoric ", 0), 0u) << version.out;
}

// What the commands write into files and on standard output, each under its name: a workbook as its parts
// but the one holding the save time, a PDF without its creation date.
std::map<std::string, std::string> Outputs(const std::string& db, const fakes::TempFolder& folder) {
  const std::vector<std::string> month = {"--db", db, "--year", "2024", "--month", "1", "--quiet"};
  const auto with = [&month](std::vector<std::string> args) {
    // Inserts the month options right after the command name, so {"report", "-o", x} becomes
    // {"report", "--db", db, "--year", "2024", "--month", "1", "--quiet", "-o", x}.
    args.insert(args.begin() + 1, month.begin(), month.end());
    return args;
  };
  // The first command also writes both SQL logs, so the folder holds them beside the workbooks,
  // the PDF and the hours files; the last three commands take no month and print to standard
  // output.
  const std::vector<std::vector<std::string>> commands = {
      with({"report", "-o", folder.File("report.xlsx"), "--sql-log", folder.File("sent.sql"),
            "--sql-log-adapted", folder.File("adapted.sql")}),
      with({"report", "-o", folder.File("together.xlsx"), "--all-together", "--group", "order"}),
      with({"report", "-o", folder.File("report.pdf")}),
      with({"hours", "-o", folder.File("hours.csv")}),
      with({"hours", "-o", folder.File("hours-excel.csv"), "--format", "csv-excel"}),
      with({"hours", "-o", folder.File("hours.json")}),
      with({"hours", "-o", folder.File("hours.jsonl")}),
      {"sql", "--db", db, "--csv",
       "SELECT TOP 20 Amount / 3.0 AS third, Amount * 1e20 AS big FROM ty..TransMain"},
      {"project-report", "--db", db, "--from", "1", "--to", "99999", "--format", "csv"},
      {"project-report", "--db", db, "--from", "1", "--to", "99999", "--format", "csv-excel"},
  };
  std::map<std::string, std::string> outputs;
  for (std::size_t i = 0; i < commands.size(); ++i) {
    const Outcome run = Velmoric(commands[i]);
    EXPECT_EQ(run.code, kSuccess) << commands[i][0] << ": " << run.err;
    // Standard output is keyed by the command's position, 1 to 10; the empty outputs of --quiet
    // runs are kept and compared too.
    outputs["standard output of command " + std::to_string(i + 1)] = run.out;
  }
  // Every file in the folder is read in binary, so line ends and bytes are compared as written.
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() == ".xlsx") {
      auto parts = api::testing::ZipParts(bytes);
      // The part holding the save time is dropped; every other part becomes its own entry, named
      // file:part.
      parts.erase("docProps/core.xml");
      for (const auto& [part, text] : parts) outputs[name + ":" + part] = text;
    } else if (entry.path().extension() == ".pdf") {
      outputs[name] = std::regex_replace(bytes, std::regex("/CreationDate \\(D:[^)]*\\)"), "");
    } else {
      outputs[name] = bytes;
    }
  }
  return outputs;
}

// A program may set the process's locale before it runs the commands' code (a host with a user interface
// calls setlocale(LC_ALL, "")): under a decimal comma every file and every output is still, byte for byte,
// the one written under the C locale (the save time aside), the workbook written by its writer thread too.
TEST_F(CommandLineRun, AHostsLocaleReachesNoFileAndNoOutput) {
  fakes::TempFolder underC;
  const auto expected = Outputs(db, underC);
  // More than ten entries shows the commands wrote their files and outputs, and a 0.5 written with
  // a point in the first sheet gives a decimal comma something to change.
  ASSERT_GT(expected.size(), 10u);
  EXPECT_NE(expected.at("report.xlsx:xl/worksheets/sheet1.xml").find("<v>0.5</v>"), std::string::npos);
  fakes::UnderEachHostLocale([&] {
    // A fresh folder per locale keeps one run's files from mixing with another's.
    fakes::TempFolder underLocale;
    const auto outputs = Outputs(db, underLocale);
    // Each expected entry must exist and match, and equal sizes then rule out an extra entry under
    // the locale.
    for (const auto& [written, text] : expected) {
      const auto found = outputs.find(written);
      ASSERT_NE(found, outputs.end()) << written;
      EXPECT_TRUE(found->second == text) << written << " differs";
    }
    EXPECT_EQ(outputs.size(), expected.size());
  });
}

}  // namespace
}  // namespace velmoric::cli
