/*
 * Tests the ODBC connection-string helpers: parsing into key and value pairs, finding which key
 * holds a secret, adding a password, naming the server for messages, masking a secret in error
 * text, and wiping a secret's memory. Braces matter throughout: inside braces a semicolon does not
 * end the value, and a doubled closing brace stands for one brace. So a key written inside a
 * braced value is never taken for a real one.
 */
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
  // Blanks around keys and values are trimmed, and in {a;b}}c} the doubled brace gives one }.
  // "Flag" with no = still counts as a pair.
  EXPECT_EQ(pairs[2].value, "a;b}c");
  EXPECT_EQ(pairs[3].key, "Flag");
}

TEST(ConnectionString, FindsAPasswordUnderAnyOfItsNames) {
  struct Case {
    const char* text;
    const char* key;  // "" when the string holds no secret
  } cases[] = {
      {"DSN=x;PWD=secret", "PWD"},
      {"DSN=x;pwd={se;cret}", "pwd"},
      {"Server=h; Password = p", "Password"},
      {"DSN=x;UID=pwd", ""},
      {"Driver={PWD=1};DSN=x", ""},
      {"DSN=x;PWDX=1", ""},
      {"Opt={;PWD=hidden};DSN=x", ""},
      // SQL Server's driver: Always Encrypted's secret, and a client key's password after its file.
      {"Driver={ODBC Driver 18 for SQL Server};KeyStoreSecret=s", "KeyStoreSecret"},
      {"Driver=x;ClientKey=file:/k.pem,hunter2", "ClientKey"},
      {"Driver=x;ClientKey=file:/k.pem;ClientCertificate=file:/c.pem", ""},
      {"Driver=x;sslpassword=s", "sslpassword"},
  };
  // Keys match without regard to case but only as whole keys. PWDX, a value that merely reads pwd,
  // and PWD inside another key's braces do not count. ClientKey counts only when a password
  // follows its file after a comma.
  for (const Case& c : cases) EXPECT_EQ(SecretKey(c.text), c.key) << c.text;
}

TEST(ConnectionString, FindsAPasswordInThePostgreSqlDriversPassThroughSettings) {
  struct Case {
    const char* text;
    const char* key;
  } cases[] = {
      {"Driver={PostgreSQL Unicode};pqopt={password=hunter2}", "pqopt password"},
      {"Driver=x;PQOPT={sslmode=require  PassWord = 'a b'}", "PQOPT password"},
      {"Driver=x;pqopt={sslpassword=k}", "pqopt sslpassword"},
      {"Driver=x;D5={password=k}", "D5 password"},
      {"Driver=x;pqopt={postgresql://u:hunter2@h/db}", "pqopt password"},
      {"Driver=x;pqopt={postgres://u@h/db?sslmode=require&pass%77ord=k}", "pqopt password"},
      // A file holding passwords is not one; a quoted value that only reads like a setting is not either.
      {"Driver=x;pqopt={passfile=/home/u/.pgpass}", ""},
      {"Driver=x;pqopt={options='-c x=password=1' sslkey=/k}", ""},
      {"Driver=x;pqopt={application_name=a\\ password=1}", ""},
      {"Driver=x;pqopt={postgresql://u@h:5432/db?sslmode=require}", ""},
      {"Driver=x;pqopt={}", ""},
  };
  // A braced value is read as PostgreSQL settings or a URI, and the result names the outer key and
  // the setting. A URI password and a percent-encoded query key count. A passfile, a quoted
  // options text and a setting after an escaped blank do not.
  for (const Case& c : cases) EXPECT_EQ(SecretKey(c.text), c.key) << c.text;
}

TEST(ConnectionString, AddsThePasswordBracedSoThatNothingInItEndsTheValue) {
  const std::string text = WithPassword("DSN=x", "a;b}c");
  // The value is braced with each } doubled, and AttributeValue, given the key in another case,
  // reads back the original.
  EXPECT_EQ(text, "DSN=x;PWD={a;b}}c}");
  EXPECT_EQ(AttributeValue(text, "pwd"), "a;b}c");
}

TEST(ConnectionString, NamesTheServerAndNeverThePassword) {
  // Server and Port join as host:port. Without a server the name falls back to the DSN, then to
  // the driver, then to a generic phrase.
  EXPECT_EQ(ServerName("Driver={X};Server=127.0.0.1;Port=5432;Uid=u"), "127.0.0.1:5432");
  EXPECT_EQ(ServerName("Driver={FreeTDS};Servername=mssql1;Database=t"), "mssql1");
  EXPECT_EQ(ServerName("DSN=timer"), "DSN timer");
  EXPECT_EQ(ServerName("Driver={PostgreSQL Unicode}"), "driver PostgreSQL Unicode");
  EXPECT_EQ(ServerName(""), "the ODBC data source");
  // Every occurrence is masked, and an empty secret leaves the text as it was.
  EXPECT_EQ(Redacted("failed for PWD=s3cret; again s3cret", "s3cret"), "failed for PWD=***; again ***");
  EXPECT_EQ(Redacted("nothing", ""), "nothing");
}

TEST(ConnectionString, RedactsThePasswordOnlyWhereItStandsAsAValue) {
  struct Case {
    const char* text;
    const char* secret;
    const char* redacted;
  } cases[] = {
      {"connection refused for PWD=e;", "e", "connection refused for PWD=***;"},
      {"password \"e\" rejected", "e", "password \"***\" rejected"},
      {"e", "e", "***"},
      {"session reset", "se", "session reset"},
      {"PWD={a;b}}c}", "a;b}c", "PWD={***}"},
      {"PWD={a;b}c}", "a;b}c", "PWD={***}"},
      {"user=\u00e5e", "e", "user=\u00e5e"},
      {"key -x and a-x", "-x", "key *** and a***"},
  };
  // A match is kept when a word character at its edge touches a word character beside it: se in
  // session and e after å stay. -x after a is masked because its edge is "-". A braced secret is
  // masked in both its escaped and its raw form.
  for (const Case& c : cases) EXPECT_EQ(Redacted(c.text, c.secret), c.redacted) << c.text;
}

TEST(ConnectionString, WipesASecretInPlace) {
  // The secret is longer than a short-string buffer, so its characters sit in their own
  // allocation. The test reads that allocation after Wipe to see it zeroed.
  std::string secret = "hunter2-and-more-than-the-short-string-buffer";
  const char* storage = secret.data();
  const std::size_t size = secret.size();
  Wipe(secret);
  EXPECT_TRUE(secret.empty());
  EXPECT_EQ(std::string(storage, size), std::string(size, '\0'));
}

}  // namespace
}  // namespace velmoric::odbc
