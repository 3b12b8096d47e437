// Writes the March 2024 hours report of a time-registration database into a workbook file, through the
// library rather than the command line:
//
//     march_report DATABASE OUTPUT.xlsx      (a SQLite file, or odbc:CONNECTION-STRING with the password
//                                             in VELMORIC_DB_PASSWORD)
#include <velmoric/Report.h>

#include <cstdlib>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: march_report DATABASE OUTPUT.xlsx\n";
    return 2;
  }
  const std::string location = argv[1];
  const std::string server = "odbc:";
  velmoric::ReportRequest request;
  if (location.rfind(server, 0) == 0) {
    const char* password = std::getenv("VELMORIC_DB_PASSWORD");
    request.database = velmoric::Database::Odbc(location.substr(server.size()), password ? password : "");
  } else {
    request.database = velmoric::Database::Sqlite(location);
  }
  request.options.year = 2024;
  request.options.month = 3;
  int shown = -10;
  request.progress = [&shown](const std::string& information, double percent) {
    if (static_cast<int>(percent) / 10 == shown / 10) return;
    shown = static_cast<int>(percent);
    std::cerr << shown << "% " << information << '\n';
  };

  const velmoric::ReportResult result = velmoric::WriteReport(request, argv[2]);
  if (!result.Succeeded()) {
    std::cerr << "march_report: " << result.message << '\n';
    return 1;
  }
  std::cout << "March 2024 written to " << argv[2] << " (libvelmoric " << velmoric::LibraryVersion() << ")\n";
  return 0;
}
