#pragma once

#include <cstdint>
#include <string>

namespace velmoric::bench {

struct ServerBenchSettings {
  std::string server;  // odbc:CONNECTION, the password from VELMORIC_DB_PASSWORD
  int employees = 0;
  int64_t transactions = 0;
  int month = 0;
  std::string outputFolder;
};

struct HostTimes {
  double perEmployee = 0;
  double allTogether = 0;
};

// Times the two reports on the server database, after loading it with the benchmark's data when it holds no
// tables yet, and prints its figures beside the embedded host's from the same run. Raises on failure.
void RunServerBench(const ServerBenchSettings& settings, const HostTimes& embedded);

}  // namespace velmoric::bench
