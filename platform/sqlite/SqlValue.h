#pragma once

#include "resultset/SqlValue.h"

// The values SQLite binds and reads are the result sets' own.
namespace velmoric::sqlite {

using resultset::Blob;
using resultset::SqlValue;

}  // namespace velmoric::sqlite
