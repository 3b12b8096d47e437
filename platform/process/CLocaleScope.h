#pragma once

#include <locale.h>

// The C locale for the calling thread while the scope lasts. A host program may set the process's locale
// (setlocale(LC_ALL, "") under de_DE gives a decimal comma), and a library that writes numbers with printf
// then writes "0,5" into a file that must hold "0.5". Code we do not own that formats numbers so is called
// inside this scope: it changes nothing that other threads, or this thread after the scope, see. Scopes
// nest.
namespace velmoric::process {

class CLocaleScope {
 public:
  CLocaleScope();
  ~CLocaleScope();
  CLocaleScope(const CLocaleScope&) = delete;
  CLocaleScope& operator=(const CLocaleScope&) = delete;

 private:
  locale_t previous_;
};

}  // namespace velmoric::process
