#pragma once

#include <gtest/gtest.h>

#include <string>

#include "fakes/TempFolder.h"
#include "sqlite/Schema.h"
#include "sqlite/SqliteDatabase.h"

namespace velmoric::sqlite::testing_support {

using fakes::TempFolder;

// A new database file with the schema.
inline std::string NewDatabase(const TempFolder& folder, const std::string& name = "hours.db") {
  const std::string path = folder.File(name);
  Schema::Create(path);
  return path;
}

}  // namespace velmoric::sqlite::testing_support
