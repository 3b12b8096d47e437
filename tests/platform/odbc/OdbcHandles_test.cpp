#include "odbc/OdbcHandles.h"

#include <gtest/gtest.h>

namespace velmoric::odbc {
namespace {

using host::DatabaseErrorKind;

TEST(OdbcErrorTest, TheSqlStateSaysWhatKindOfFailureItIs) {
  const struct {
    const char* state;
    DatabaseErrorKind kind;
  } cases[] = {
      {"08001", DatabaseErrorKind::Connection},  // cannot connect
      {"08S01", DatabaseErrorKind::Connection},  // the link broke
      {"28000", DatabaseErrorKind::Access},      // the login was refused
      {"42501", DatabaseErrorKind::Access},      // no right to the table
      {"22P02", DatabaseErrorKind::Conversion},  // a text that is no number
      {"42P01", DatabaseErrorKind::Statement},   // no such table
      {"25006", DatabaseErrorKind::Statement},   // a write in a read-only transaction
      {"", DatabaseErrorKind::Statement},        // the driver gave no state
  };
  for (const auto& c : cases) {
    const OdbcError error("[" + std::string(c.state) + "] reason", c.state);
    EXPECT_EQ(error.Kind(), c.kind) << c.state;
    EXPECT_STREQ(error.what(), ("[" + std::string(c.state) + "] reason").c_str());
  }
}

}  // namespace
}  // namespace velmoric::odbc
