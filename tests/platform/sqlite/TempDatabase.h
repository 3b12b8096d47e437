#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "sqlite/Schema.h"
#include "sqlite/SqliteDatabase.h"

namespace velmoric::sqlite::testing_support {

// A folder of its own for one test's database files, removed with everything in it at the end.
class TempFolder {
 public:
  TempFolder() {
    std::random_device random;
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = std::filesystem::temp_directory_path() /
            ("velmoric-sqlite-" + std::string(test ? test->name() : "test") + "-" + std::to_string(random()));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// A new database file with the schema.
inline std::string NewDatabase(const TempFolder& folder, const std::string& name = "hours.db") {
  const std::string path = folder.File(name);
  Schema::Create(path);
  return path;
}

}  // namespace velmoric::sqlite::testing_support
