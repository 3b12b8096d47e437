#include "sqlite/Dialect.h"

#include <gtest/gtest.h>

#include "platform/sqlite/DialectCases.h"

namespace velmoric::sqlite {
namespace {

using dialect_cases::Case;
using dialect_cases::kCases;
using dialect_cases::Options;

class DialectTranslation : public testing::TestWithParam<Case> {};

TEST_P(DialectTranslation, Translates) {
  EXPECT_EQ(TranslateStatement(GetParam().sql, Options()), GetParam().expected) << GetParam().sql;
}

INSTANTIATE_TEST_SUITE_P(Cases, DialectTranslation, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& param_info) {
                           return std::string(param_info.param.name);
                         });

TEST(DialectTest, PlainTranslationKeepsEveryDatePart) {
  EXPECT_EQ(TranslateStatement("WHERE DATEPART(YEAR, d) = 2024 AND DATEPART(MONTH, d) = 2", Options(false)),
            "WHERE CAST(strftime('%Y', d) AS INTEGER) = 2024 AND CAST(strftime('%m', d) AS INTEGER) = 2");
}

TEST(DialectTest, RefusesWhatItCannotTranslate) {
  for (const dialect_cases::Refusal& r : dialect_cases::kRefusals) {
    try {
      TranslateStatement(r.sql, Options());
      ADD_FAILURE() << "translated: " << r.sql;
    } catch (const DialectError& e) {
      EXPECT_EQ(std::string(e.what()), r.message) << r.sql;
    }
  }
}

TEST(DialectTest, ResolvePrefixesKeepsTheServerForm) {
  EXPECT_EQ(ResolvePrefixes("select top 1 * from c..sysfiles", Options()),
            "select top 1 * from main..sysfiles");
  EXPECT_EQ(ResolvePrefixes("select top 1 * from ty..sysfiles -- c..x", Options()),
            "select top 1 * from ty..sysfiles -- c..x");
  EXPECT_THROW(ResolvePrefixes("select * from zz..T", Options()), DialectError);
}

}  // namespace
}  // namespace velmoric::sqlite
