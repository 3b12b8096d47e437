#include "odbc/ConnectionString.h"

#include <gtest/gtest.h>

namespace velmoric::odbc {
namespace {

TEST(ConnectionString, ParsesPairsAndBracedValues) {
  const auto pairs =
      ParseConnectionString("Driver={PostgreSQL Unicode};Server = db.local ;Opt={a;b}}c};Flag");
  ASSERT_EQ(pairs.size(), 4u);
  EXPECT_EQ(pairs[0].key, "Driver");
  EXPECT_EQ(pairs[0].value, "PostgreSQL Unicode");
  EXPECT_EQ(pairs[1].value, "db.local");
  EXPECT_EQ(pairs[2].value, "a;b}c");
  EXPECT_EQ(pairs[3].key, "Flag");
}

TEST(ConnectionString, FindsAPasswordUnderAnyOfItsNames) {
  struct Case {
    const char* text;
    bool holds;
  } cases[] = {
      {"DSN=x;PWD=secret", true},         {"DSN=x;pwd={se;cret}", true},   {"Server=h; Password = p", true},
      {"DSN=x;UID=pwd", false},           {"Driver={PWD=1};DSN=x", false}, {"DSN=x;PWDX=1", false},
      {"Opt={;PWD=hidden};DSN=x", false},
  };
  for (const Case& c : cases) EXPECT_EQ(HoldsPassword(c.text), c.holds) << c.text;
}

TEST(ConnectionString, AddsThePasswordBracedSoThatNothingInItEndsTheValue) {
  const std::string text = WithPassword("DSN=x", "a;b}c");
  EXPECT_EQ(text, "DSN=x;PWD={a;b}}c}");
  EXPECT_EQ(AttributeValue(text, "pwd"), "a;b}c");
}

TEST(ConnectionString, NamesTheServerAndNeverThePassword) {
  EXPECT_EQ(ServerName("Driver={X};Server=127.0.0.1;Port=5432;Uid=u"), "127.0.0.1:5432");
  EXPECT_EQ(ServerName("Driver={FreeTDS};Servername=mssql1;Database=t"), "mssql1");
  EXPECT_EQ(ServerName("DSN=timer"), "DSN timer");
  EXPECT_EQ(ServerName("Driver={PostgreSQL Unicode}"), "driver PostgreSQL Unicode");
  EXPECT_EQ(ServerName(""), "the ODBC data source");
  EXPECT_EQ(Redacted("failed for PWD=s3cret; again s3cret", "s3cret"), "failed for PWD=***; again ***");
  EXPECT_EQ(Redacted("nothing", ""), "nothing");
}

}  // namespace
}  // namespace velmoric::odbc
