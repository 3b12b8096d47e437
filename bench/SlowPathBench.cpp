// Times the inputs that once grew faster than their length, over a curve of sizes: the string-join adaptation
// of 'a' + 1 + 'a' + ..., DATEPART nested in DATEPART, and the formula parser on =1+1+.... Each row gives the
// time, the time per unit of size and the most heap in use at once, so a curve that stays flat per unit is
// linear. Nesting beyond SQLite's own limit of 1,000 levels is refused; its rows show what the refusal costs.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>

#include "sheet/Formula.h"
#include "sqlite/Dialect.h"

namespace {

// Heap in use, counted by the replaced global allocation functions below.
std::size_t g_inUse = 0;
std::size_t g_peak = 0;

struct Measure {
  double seconds = 0;
  std::size_t peakBytes = 0;
};

// Best of three (one when a run takes longer than half a second), with the heap peak of the last run above
// what was in use before it.
Measure Run(const std::function<void()>& work) {
  Measure best{1e9, 0};
  for (int round = 0; round < 3 && (round == 0 || best.seconds <= 0.5); ++round) {
    const std::size_t before = g_inUse;
    g_peak = before;
    const auto start = std::chrono::steady_clock::now();
    work();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    best.seconds = std::min(best.seconds, seconds);
    best.peakBytes = g_peak - before;
  }
  return best;
}

void Row(const char* what, int size, const Measure& m) {
  std::printf("%-28s %8d %11.3f ms %9.3f us/unit %10.1f KB peak\n", what, size, m.seconds * 1e3,
              m.seconds * 1e6 / size, static_cast<double>(m.peakBytes) / 1024.0);
}

velmoric::sqlite::DialectOptions Options() {
  velmoric::sqlite::DialectOptions options;
  options.schemas = {{"c", "main"}, {"t", "main"}, {"ty", "main"}, {"y", "main"}};
  return options;
}

void Translate(const std::string& sql) {
  try {
    velmoric::sqlite::TranslateStatement(sql, Options());
  } catch (const velmoric::sqlfront::DialectError&) {
    // A refusal is an outcome like any other here: its cost is what is measured.
  }
}

void StringJoins() {
  for (int operands : {500, 1000, 2000, 4000, 8000}) {
    std::string sql = "SELECT 'a'";
    for (int i = 1; i < operands; ++i) sql += i % 2 == 1 ? " + 1" : " + 'a'";
    Row("'a' + 1 + 'a' + ... operands", operands, Run([&] { Translate(sql); }));
  }
}

void NestedDateParts() {
  for (int depth : {250, 500, 1000, 2000, 4000}) {
    std::string sql = "d";
    for (int i = 0; i < depth; ++i) sql = "DATEPART(YEAR, " + sql + ")";
    sql = "SELECT " + sql + " FROM t";
    Row("nested DATEPART levels", depth, Run([&] { Translate(sql); }));
  }
}

void FormulaSums() {
  for (int operands : {250, 500, 1000, 2000, 4000}) {
    std::string formula = "=1";
    for (int i = 1; i < operands; ++i) formula += "+1";
    Row("formula =1+1+... operands", operands, Run([&] {
          if (!velmoric::workbook::ParseFormula(formula)) std::abort();
        }));
  }
}

}  // namespace

// Every allocation carries its size in front of it, so that the heap in use can be counted.
void* operator new(std::size_t size) {
  constexpr std::size_t header = alignof(std::max_align_t);
  auto* block = static_cast<unsigned char*>(std::malloc(size + header));
  if (block == nullptr) throw std::bad_alloc();
  *reinterpret_cast<std::size_t*>(block) = size;
  g_inUse += size;
  g_peak = std::max(g_peak, g_inUse);
  return block + header;
}

void operator delete(void* pointer) noexcept {
  if (pointer == nullptr) return;
  constexpr std::size_t header = alignof(std::max_align_t);
  auto* block = static_cast<unsigned char*>(pointer) - header;
  g_inUse -= *reinterpret_cast<std::size_t*>(block);
  std::free(block);
}

void operator delete(void* pointer, std::size_t) noexcept {
  operator delete(pointer);
}

int main() {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each row as soon as it is measured
  std::printf("%-28s %8s %14s %17s %18s\n", "input", "size", "time", "per unit", "heap");
  StringJoins();
  NestedDateParts();
  FormulaSums();
  return 0;
}
