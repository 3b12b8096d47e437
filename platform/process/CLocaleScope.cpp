#include "process/CLocaleScope.h"

#include <new>

namespace velmoric::process {
namespace {

// Made once and kept for the process's life: threads may be inside a scope at any time.
locale_t CLocale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  if (c == static_cast<locale_t>(0)) throw std::bad_alloc();  // the C locale fails only without memory
  return c;
}

}  // namespace

CLocaleScope::CLocaleScope() : previous_(uselocale(CLocale())) {}

CLocaleScope::~CLocaleScope() {
  uselocale(previous_);
}

}  // namespace velmoric::process
