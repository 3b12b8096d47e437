// The statements the component sends, recorded from reports on the demo data, and what PostgreSQL is given
// for them. Each translation was run on a PostgreSQL server with the demo data and gave the rows SQLite
// gives, in the same order.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "postgres/PostgresDialect.h"

namespace velmoric::postgres {
namespace {

std::string ReadFile(const std::string& name) {
  std::ifstream in(std::string(VELMORIC_TEST_DATA) + "/statements/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class RealStatement : public testing::TestWithParam<const char*> {};

TEST_P(RealStatement, TranslatesAsRecorded) {
  const std::string name = GetParam();
  const PostgresStatement statement =
      TranslateBatchForPostgres(ReadFile(name + ".sqlserver.sql"), OptionsForSchema("velmoric"));
  EXPECT_EQ(InlineParameters(statement), ReadFile(name + ".postgres.sql"));
}

INSTANTIATE_TEST_SUITE_P(Component, RealStatement,
                         testing::Values("employees",                           // all employees
                                         "employees-selected",                  // with a condition
                                         "non-billable-one-employee",           //
                                         "billable-per-customer-one-employee",  //
                                         "billable-per-order-one-employee",     // without hours off orders
                                         "non-billable-selected-together",      // conditions, type 5 counted
                                         "billable-per-order-together-type5",  // NULL orders among the groups
                                         "client-name", "status-list",
                                         "project-report"),  // the batch with its two variables
                         [](const testing::TestParamInfo<const char*>& param_info) {
                           std::string name;
                           for (const char* c = param_info.param; *c; ++c) name += *c == '-' ? '_' : *c;
                           return name;
                         });

TEST(RealStatement, ProjectNumbersAreParameters) {
  const PostgresStatement statement =
      TranslateBatchForPostgres(ReadFile("project-report.sqlserver.sql"), OptionsForSchema("velmoric"));
  EXPECT_EQ(statement.parameters, (std::vector<SqlValue>{int64_t{1000}, int64_t{2000}}));
  EXPECT_NE(statement.sql.find("(d.DimTall between ? and ?)"), std::string::npos);
}

}  // namespace
}  // namespace velmoric::postgres
