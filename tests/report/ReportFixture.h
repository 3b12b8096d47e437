#pragma once

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fakes/FakeHost.h"
#include "report/MainClass.h"
#include "sheet/MemoryWorkbook.h"

namespace velmoric::testdata {

// A report object bound to recording fakes and an in-memory spreadsheet, all host calls in one log.
class ReportFixture : public ::testing::Test {
 protected:
  ReportFixture() {
    report.us = user;
    report.SetMother = mother;
    report.setExcelObj(excel);
  }

  std::vector<fakes::Call> DbCalls() const {
    std::vector<fakes::Call> calls;
    for (const auto& call : log->Calls())
      if (call.object == "db") calls.push_back(call);
    return calls;
  }

  std::shared_ptr<fakes::CallLog> log = std::make_shared<fakes::CallLog>();
  std::shared_ptr<fakes::FakeUserContext> user = std::make_shared<fakes::FakeUserContext>(log);
  std::shared_ptr<fakes::FakeProgressSink> mother = std::make_shared<fakes::FakeProgressSink>(log);
  std::shared_ptr<fakes::FakePlatformUi> ui = std::make_shared<fakes::FakePlatformUi>(log);
  fakes::ScopedPlatformUi scopedUi{ui};
  std::shared_ptr<workbook::Application> excel = std::make_shared<workbook::Application>();
  MainClass report;
};

// A parameter string of 15 fields: employees and activities open, March 2024, one block per employee, no
// shading, per customer, without type 5 and hours without order; overrides by position (1 to 15).
inline std::string Params(const std::map<int, std::string>& overrides = {}) {
  std::array<std::string, 15> fields = {"R", "",     "",      "",  "",  "",  "", "2024",
                                        "3", "True", "False", "1", "0", "0", ""};
  for (const auto& [position, text] : overrides) fields[position - 1] = text;
  std::string params;
  for (std::size_t i = 0; i < fields.size(); ++i) params += (i > 0 ? "|" : "") + fields[i];
  return params;
}

}  // namespace velmoric::testdata
