/*
 * Tests BoundedCache, a cache of string keys and values kept in order of use, which hands each
 * value it gives up to a hook. Apply reads a short script of steps, so each case in kCases is a
 * bound, a script, the values the hook must see in order and the keys left over. The parameterized
 * test reads what remains through Find, which must not give anything up. Two further tests check
 * FindIf's order of search and a hook that throws.
 */
#include "sqlfront/BoundedCache.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace velmoric::sqlfront {
namespace {

using Cache = BoundedCache<std::string, std::string>;

// Steps, one after another: "+a1" keeps the value "a1" under "a", "?a" finds "a", "~" makes room, "!" clears,
// "0" forgets.
void Apply(Cache& cache, const std::vector<std::string>& steps) {
  for (const std::string& step : steps) {
    switch (step[0]) {
      case '+':
        // The key is the step's second character and the value is everything after the sign, so
        // "+a2" keeps "a2" under "a" and each value begins with its key.
        cache.Insert(step.substr(1, 1), step.substr(1));
        break;
      case '?':
        cache.Find(step.substr(1));
        break;
      case '~':
        cache.MakeRoom();
        break;
      case '!':
        cache.Clear();
        break;
      default:
        // Any step whose first character is not one of the four signs, as "0", forgets.
        cache.Forget();
    }
  }
}

struct Case {
  const char* name;
  std::size_t bound;
  std::vector<std::string> steps;
  std::vector<std::string> evicted;  // what the hook saw, in order
  std::string kept;                  // the keys among "abcd" still kept
};

class BoundedCacheTest : public testing::TestWithParam<Case> {};

TEST_P(BoundedCacheTest, GivesUpTheLeastRecentlyUsedThroughTheHook) {
  std::vector<std::string> evicted;
  // The hook records each value given up, in order; a Forget must not reach it.
  Cache cache(GetParam().bound, [&](std::string& value) { evicted.push_back(value); });
  Apply(cache, GetParam().steps);
  EXPECT_EQ(evicted, GetParam().evicted);
  std::string kept;
  for (const char* key : {"a", "b", "c", "d"}) {
    // The keys are read back through Find, and each value found must begin with its key, as Apply
    // stored them.
    if (const std::string* value = cache.Find(key)) {
      EXPECT_EQ(value->substr(0, 1), key);
      kept += key;
    }
  }
  EXPECT_EQ(kept, GetParam().kept);
  // Size must equal the number of keys found among abcd, so nothing else is kept.
  EXPECT_EQ(cache.Size(), kept.size());
  EXPECT_EQ(evicted, GetParam().evicted) << "finding gives up nothing";
}

// TheOldestGoesFirst with bound 2: adding c gives up a1 and adding d gives up b1, leaving cd. In
// ClearGivesUpEveryValueOldestFirst, "?a" makes a the most recent, so Clear gives up b1, c1, a1.
// BoundZeroKeepsOne: bound 0 still keeps the newest value, giving up a1 when b1 comes.
const Case kCases[] = {
    {"UnderTheBoundNothingGoes", 3, {"+a1", "+b1", "+c1"}, {}, "abc"},
    {"TheOldestGoesFirst", 2, {"+a1", "+b1", "+c1", "+d1"}, {"a1", "b1"}, "cd"},
    {"AHitMakesAValueRecent", 2, {"+a1", "+b1", "?a", "+c1"}, {"b1"}, "ac"},
    {"AMissChangesNothing", 2, {"+a1", "+b1", "?c", "+c1"}, {"a1"}, "bc"},
    {"AKeyKeptAgainReplacesItsValueOnly", 2, {"+a1", "+b1", "+a2", "+c1"}, {"a1", "b1"}, "ac"},
    {"RoomMadeBeforeTheNewValue", 2, {"+a1", "+b1", "~", "+c1"}, {"a1"}, "bc"},
    {"NoRoomNeeded", 3, {"+a1", "~", "+b1"}, {}, "ab"},
    {"ClearGivesUpEveryValueOldestFirst", 3, {"+a1", "+b1", "+c1", "?a", "!"}, {"b1", "c1", "a1"}, ""},
    {"ForgetDropsWithoutTheHook", 3, {"+a1", "+b1", "0", "+c1"}, {}, "c"},
    {"BoundZeroKeepsOne", 0, {"+a1", "+b1"}, {"a1"}, "b"},
};

INSTANTIATE_TEST_SUITE_P(Cases, BoundedCacheTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& caseInfo) {
                           return std::string(caseInfo.param.name);
                         });

TEST(BoundedCache, FindIfTriesTheMostRecentFirstAndMakesTheMatchRecent) {
  // No hook is given, so what is given up is not observed here.
  Cache cache(3);
  Apply(cache, {"+a1", "+b2", "+c2"});
  std::vector<std::string> tried;
  // The search starts at the most recent key, and c is both the newest and a match, so it is the
  // only key tried.
  const std::string* found = cache.FindIf([&](const std::string& key, const std::string& value) {
    tried.push_back(key);
    return value[1] == '2';
  });
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(*found, "c2");
  EXPECT_EQ(tried, (std::vector<std::string>{"c"}));
  // Finding a1 makes a the most recent, so b becomes the least recently used of the three.
  found = cache.FindIf([](const std::string&, const std::string& value) { return value == "a1"; });
  ASSERT_NE(found, nullptr);
  cache.Insert("d", "d1");  // b is now the least recently used
  EXPECT_EQ(cache.Find("b"), nullptr);
  // No match gives nullptr.
  EXPECT_EQ(cache.FindIf([](const std::string&, const std::string&) { return false; }), nullptr);
}

// A hook that fails (a server that cannot deallocate) leaves the cache whole: the value it was given is out,
// the new one was never kept, and the cache goes on.
TEST(BoundedCache, AFailingHookLeavesTheValueOut) {
  // With bound 1 the second Insert must give up a1, and the hook throws for exactly that value.
  Cache cache(1, [](std::string& value) {
    if (value == "a1") throw std::runtime_error("cannot give up " + value);
  });
  cache.Insert("a", "a1");
  EXPECT_THROW(cache.Insert("b", "b1"), std::runtime_error);
  // After the throw a1 is out and b1 was never kept, so the cache is empty.
  EXPECT_EQ(cache.Size(), 0u);
  EXPECT_EQ(cache.Find("a"), nullptr);
  // The cache takes new values after the failure.
  cache.Insert("b", "b1");
  EXPECT_NE(cache.Find("b"), nullptr);
}

}  // namespace
}  // namespace velmoric::sqlfront
