/*
 * Generates the demo company through the DemoWriter interface. WriteDemoRows runs fixed steps:
 * host tables, then (unless schemaOnly) activities, articles, customers with orders, project
 * balances, employees and day-by-day transactions. Every step draws from one DemoRandom seeded by
 * the options, so the order of steps and of draws decides every later row. The nameId counter runs
 * through customers and then employees, so c_Name IDs follow on from each other.
 * CreateDemoDatabase checks the path, then fills a temporary SQLite file through FileWriter: it
 * creates the tables, inserts all rows in one transaction, then builds the indexes.
 */
#include "cli/DemoData.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "cli/Console.h"
#include "cli/DatabaseCompanions.h"
#include "cli/DemoCatalog.h"
#include "cli/DemoWriter.h"
#include "cli/OutputFile.h"
#include "process/TemporaryFile.h"
#include "sqlite/Schema.h"
#include "sqlite/SqliteWriter.h"

namespace velmoric::cli {
namespace {

namespace catalog = DemoCatalog;
namespace fs = std::filesystem;

// A small deterministic generator (splitmix64): the same seed gives the same company on every platform,
// which the standard library's distributions do not promise.
class DemoRandom {
 public:
  explicit DemoRandom(uint64_t seed) : state_(seed) {}
  // Each call advances the state by a fixed constant and scrambles it with shifts and multiplies
  // in wrapping unsigned arithmetic. The sequence depends on the seed alone.
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Returns a value from 0 to n-1, so n must be above zero.
  int64_t Below(int64_t n) { return static_cast<int64_t>(Next() % static_cast<uint64_t>(n)); }
  // Chance(25) is true for 25 of the 100 values Below(100) can give.
  bool Chance(int percent) { return Below(100) < percent; }

 private:
  uint64_t state_;
};

// Money to whole øre, as the ledger keeps it.
double Kroner(double value) {
  // For example, 1234.567 becomes 123456.7, which std::round takes to 123457, giving 1234.57.
  return std::round(value * 100.0) / 100.0;
}

// Lists the Monday-to-Friday dates of kDemoYear from January through the given month as
// YYYY-MM-DD; holidays stay in. ym / last gives the month's last day, so February 2024 runs to 29.
std::vector<std::string> WorkingDays(int months) {
  using namespace std::chrono;
  std::vector<std::string> days;
  for (int m = 1; m <= months; ++m) {
    const year_month ym{year{kDemoYear}, month{static_cast<unsigned>(m)}};
    const unsigned last = static_cast<unsigned>((ym / std::chrono::last).day());
    for (unsigned d = 1; d <= last; ++d) {
      const weekday wd{sys_days{ym / day{d}}};
      if (wd == Saturday || wd == Sunday) continue;
      char text[32];
      std::snprintf(text, sizeof text, "%04d-%02d-%02u", kDemoYear, m, d);
      days.emplace_back(text);
    }
  }
  return days;
}

// Customer position and comment index give the number; for example, customer 2, order 1 is 5001 +
// 2 × 3 + 1 = 5008. WriteCustomers and WriteBillable both use this, so transaction order
// references match ORDRE rows.
int64_t OrderNumber(size_t customer, size_t order) {
  return 5001 + static_cast<int64_t>(customer * catalog::OrderComments().size() + order);
}

// Customers with their names, orders and order lines, projects with their ledger balances.
void WriteCustomers(DemoWriter& db, DemoRandom& random, int64_t& nameId) {
  auto name = db.Prepare("INSERT INTO c_Name (ID, Name) VALUES (?, ?)");
  auto debitor = db.Prepare("INSERT INTO DEBITOR (Kontonr, NameID) VALUES (?, ?)");
  auto order = db.Prepare("INSERT INTO ORDRE (Ordrenr, Kontonr, kundenavn, kommentarer) VALUES (?, ?, ?, ?)");
  auto line = db.Prepare(
      "INSERT INTO varelnORDRE (Ordrenr, Varenr, Antall, InnPris, Dim1, Vr_GroupInvoiceRef) "
      "VALUES (?, ?, ?, ?, ?, ?)");
  const auto& customers = catalog::Customers();
  const auto& articles = catalog::Articles();
  for (size_t c = 0; c < customers.size(); ++c) {
    const auto& customer = customers[c];
    // nameId is raised before each use, so IDs start at 1 and WriteEmployees continues where the
    // customers end.
    name.Row({++nameId, customer.name});
    debitor.Row({customer.number, nameId});
    for (size_t k = 0; k < catalog::OrderComments().size(); ++k) {
      const int64_t number = OrderNumber(c, k);
      order.Row({number, customer.number, customer.name, catalog::OrderComments()[k]});
      // One line per status; the third order's material is invoiced in a group and stays out of the costs.
      for (size_t a = 0; a < articles.size(); a += 2) {
        // The first order's lines get a NULL group reference and the others get 0. Only the third
        // order's M300 line (k 2, a 4) gets 7000.
        const SqlValue grouped = k == 0 ? SqlValue() : SqlValue(int64_t{k == 2 && a == 4 ? 7000 : 0});
        // The quantity is 5 to 44 and the line is priced at the article's cost, with the
        // customer's project as Dim1.
        line.Row({number, articles[a].number, double(5 + random.Below(40)), articles[a].cost,
                  customer.project, grouped});
      }
    }
  }
}

void WriteProjects(DemoWriter& db, DemoRandom& random) {
  auto dimension = db.Prepare("INSERT INTO dimensjon (DimType, DimTall, Navn) VALUES (?, ?, ?)");
  auto ledger = db.Prepare("INSERT INTO Trans (Kontonr, Dim1, TSum) VALUES (?, ?, ?)");
  // Income, goods, wages, running costs and finance of a project of about 2,500 invoiced hours a year.
  const double scale[] = {3200000.0, 90000.0, 1700000.0, 350000.0, 25000.0};
  for (const auto& customer : catalog::Customers()) {
    dimension.Row({int64_t{1}, customer.project, customer.projectName});
    // One balance per account range and project: the project report joins the ranges row by row.
    for (size_t r = 0; r < catalog::LedgerAccounts().size(); ++r) {
      // The factor runs from 0.5 to just under 1.5; for example, income with Below giving 25000 is
      // 3,200,000 × 0.75 = 2,400,000.
      const double amount = scale[r] * (0.5 + double(random.Below(100000)) / 100000.0);
      ledger.Row({catalog::LedgerAccounts()[r], customer.project, Kroner(amount)});
    }
  }
  // Departments share the numbering but are another dimension type; general entries carry no project.
  const char* departments[] = {"Oslo", "Bergen", "Tromsø"};
  // Departments are dimension type 2, numbered 1001 to 1003 like the first three projects.
  for (int64_t d = 0; d < 3; ++d)
    dimension.Row({int64_t{2}, 1001 + d, std::string("Avdeling ") + departments[d]});
  // SqlValue() binds NULL, so these two ledger rows have no Dim1.
  ledger.Row({int64_t{3000}, SqlValue(), 12500.0});
  ledger.Row({int64_t{6300}, SqlValue(), 8200.0});
}

void WriteActivities(DemoWriter& db) {
  auto type = db.Prepare("INSERT INTO ActivityTypes (ActivityType, Name, Statistic) VALUES (?, ?, ?)");
  for (const auto& t : catalog::ActivityTypes()) type.Row({t.id, t.name, t.statistic});
  auto activity = db.Prepare(
      "INSERT INTO Activities (ActivityID, ActivityName, ActivityType, ToInvoice) VALUES (?, ?, ?, ?)");
  for (const auto& a : catalog::Activities()) {
    activity.Row({a.id, a.name, a.type, a.toInvoice < 0 ? SqlValue() : SqlValue(a.toInvoice)});
  }
}

void WriteArticles(DemoWriter& db) {
  auto status = db.Prepare("INSERT INTO Status (Kategori, ShortStatus, Beskrivelse) VALUES (?, ?, ?)");
  for (const auto& s : catalog::Statuses()) status.Row({s.category, s.code, s.description});
  auto article = db.Prepare("INSERT INTO VARER (Varenr, Varenavn, ArticleType) VALUES (?, ?, ?)");
  for (const auto& a : catalog::Articles()) article.Row({a.number, a.name, a.status});
}

// WriteDemoRows runs this before its schemaOnly check, so even a schema-only file gets the company
// name, the year and the client number.
void WriteHostTables(DemoWriter& db) {
  auto company = db.Prepare("INSERT INTO Bedrift (Navn) VALUES (?)");
  company.Row({std::string(catalog::kCompanyName)});
  auto setting = db.Prepare("INSERT INTO UserSettings (Name, Value) VALUES (?, ?)");
  setting.Row({std::string("client_year"), std::to_string(kDemoYear)});
  setting.Row({std::string("client_number"), std::string("1")});
  auto layout = db.Prepare("INSERT INTO Layouts (LayoutSet, LayoutName, Kind, Layout) VALUES (?, ?, ?, ?)");
  layout.Row({std::string("Tessmorin"), std::string("latCtrls"), int64_t{1},
              std::string("name\x06label\x07ReportTitle\x06") + "Akkumulerte timer"});
}

void WriteEmployees(DemoWriter& db, int employees, int64_t& nameId) {
  auto name = db.Prepare("INSERT INTO c_Name (ID, Name) VALUES (?, ?)");
  auto employee = db.Prepare("INSERT INTO tl_Employee (EmployeeNumber, NameID) VALUES (?, ?)");
  const auto& first = catalog::FirstNames();
  const auto& last = catalog::LastNames();
  for (int e = 0; e < employees; ++e) {
    const size_t i = static_cast<size_t>(e);
    // Employee 3 is "Lars Hansen": first[3], and last[(21 + 0) % 20 = 1]. Employee 30 is "Bjørn
    // Strøm": first[30 % 25 = 5], last[(210 + 1) % 20 = 11]. Because i / 25 is added, names do not
    // simply repeat every 25 employees.
    name.Row({++nameId, first[i % first.size()] + " " + last[(i * 7 + i / first.size()) % last.size()]});
    employee.Row({catalog::kFirstEmployee + e, nameId});
  }
}

const catalog::Activity& PickActivity(DemoRandom& random, catalog::Billing billing) {
  std::vector<const catalog::Activity*> fitting;
  for (const auto& a : catalog::Activities()) {
    if (a.billing == billing) fitting.push_back(&a);
  }
  // Picks uniformly among the matching activities; Below needs the list to be non-empty.
  return *fitting[static_cast<size_t>(random.Below(static_cast<int64_t>(fitting.size())))];
}

// The transactions of one employee on one day, with invoice lines for the billable ones.
class TransactionWriter {
 public:
  explicit TransactionWriter(DemoWriter& db)
      : main_(db.Prepare("INSERT INTO TransMain (ID, tl_EmployeeRef, ActivitiesRef, CustomerRef, OrderRef, "
                         "ProjectRef, Date, Amount, TransType) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")),
        invoice_(db.Prepare("INSERT INTO TransInvoice (ID, TransMainRef, ArticleRef, ArticlePrice, Amount) "
                            "VALUES (?, ?, ?, ?, ?)")) {}

  // About 62% of transactions are billable, 33% internal and 5% absence. Absence is a fixed 7.5
  // hours; other work is 0.5 to 7.5 hours in half-hour steps. TransType is 5 for 3%, NULL for 10%
  // and 1 for the rest.
  void Write(DemoRandom& random, int employee, const std::string& date) {
    const int64_t kind = random.Below(100);
    const catalog::Billing billing = kind < 62   ? catalog::Billing::Billable
                                     : kind < 95 ? catalog::Billing::Internal
                                                 : catalog::Billing::Absence;
    const catalog::Activity& activity = PickActivity(random, billing);
    const double hours = billing == catalog::Billing::Absence ? 7.5 : 0.5 * double(1 + random.Below(15));
    const int64_t typeRoll = random.Below(100);
    const SqlValue transType = typeRoll < 3    ? SqlValue(int64_t{5})
                               : typeRoll < 13 ? SqlValue()
                                               : SqlValue(int64_t{1});
    // IDs count up from 1 across all transactions in writing order, and the counter doubles as the
    // summary's total.
    const int64_t id = ++summary.transactions;
    if (billing != catalog::Billing::Billable) {
      // Non-billable rows have a customer of 0 a quarter of the time and NULL otherwise, and they
      // never have an order or project.
      const SqlValue customer = random.Chance(25) ? SqlValue(int64_t{0}) : SqlValue();
      main_.Row({id, catalog::kFirstEmployee + employee, activity.id, customer, SqlValue(), SqlValue(), date,
                 hours, transType});
      return;
    }
    WriteBillable(random, employee, date, activity, hours, transType, id);
  }

  DemoSummary summary;

 private:
  void WriteBillable(DemoRandom& random, int employee, const std::string& date,
                     const catalog::Activity& activity, double hours, const SqlValue& transType, int64_t id) {
    const auto& customers = catalog::Customers();
    // Each employee works mostly for three customers.
    const size_t c = static_cast<size_t>(employee * 5 + random.Below(3)) % customers.size();
    const int64_t orders = static_cast<int64_t>(catalog::OrderComments().size());
    const SqlValue order =
        random.Chance(70) ? SqlValue(OrderNumber(c, static_cast<size_t>(random.Below(orders)))) : SqlValue();
    const SqlValue project = random.Chance(80) ? SqlValue(customers[c].project) : SqlValue();
    main_.Row({id, catalog::kFirstEmployee + employee, activity.id, customers[c].number, order, project, date,
               hours, transType});
    const auto& articles = catalog::Articles();
    const auto& hourArticle = articles[random.Chance(25) ? 1 : 0];
    // Now and then an hour is written off rather than invoiced.
    const double invoiced = hours > 0.5 && random.Chance(10) ? hours - 0.5 : hours;
    Invoice(id, hourArticle, invoiced);
    // 5% of transactions also invoice 0.5 to 2 hours of travel, and 2% invoice one licence.
    if (random.Chance(5)) Invoice(id, articles[2], 0.5 * double(1 + random.Below(4)));
    if (random.Chance(2)) Invoice(id, articles[4], 1.0);
  }

  void Invoice(int64_t transaction, const catalog::Article& article, double amount) {
    // Invoice line IDs count up across all transactions, independently of the transaction IDs.
    invoice_.Row({++summary.invoiceLines, transaction, article.number, article.price, amount});
  }

  DemoWriter::Insert main_;
  DemoWriter::Insert invoice_;
};

// Spreads the transactions evenly: employee e has its share, and day k of its share gets the transactions
// whose place falls on it. Written day by day, as a registration system fills up.
DemoSummary WriteTransactions(DemoWriter& db, DemoRandom& random, const DemoOptions& options) {
  const std::vector<std::string> days = WorkingDays(options.months);
  const int64_t dayCount = static_cast<int64_t>(days.size());
  // The default is two per employee per working day; for example, 25 employees over 262 days of
  // 2024 give 13,100.
  const int64_t total = options.transactions.value_or(options.employees * dayCount * 2);
  TransactionWriter writer(db);
  for (int64_t k = 0; k < dayCount; ++k) {
    if (options.progress)
      options.progress->setProgress(runtime::Variant(100.0 * double(k) / double(dayCount)));
    for (int e = 0; e < options.employees; ++e) {
      // The first total % employees employees get one extra transaction, so the shares add up to
      // total.
      const int64_t share = total / options.employees + (e < total % options.employees ? 1 : 0);
      // from and to are ceilings of k·share/dayCount and (k+1)·share/dayCount, so the days' counts
      // add up to share exactly. For example, share 5 over 2 days gives day 0 the range 0 to 3 and
      // day 1 the range 3 to 5.
      const int64_t from = (k * share + dayCount - 1) / dayCount;
      const int64_t to = ((k + 1) * share + dayCount - 1) / dayCount;
      for (int64_t j = from; j < to; ++j) writer.Write(random, e, days[static_cast<size_t>(k)]);
    }
  }
  return writer.summary;
}

// The demo rows into a new SQLite file.
class FileWriter : public DemoWriter {
 public:
  explicit FileWriter(sqlite::SqliteWriter& file) : file_(file) {}
  Insert Prepare(const std::string& insertSql) override {
    return Insert(std::make_unique<FileRows>(file_.Prepare(insertSql)));
  }

 private:
  class FileRows : public Rows {
   public:
    explicit FileRows(std::unique_ptr<sqlite::SqliteWriter::Rows> rows) : rows_(std::move(rows)) {}
    void Row(const std::vector<SqlValue>& values) override { rows_->Row(values); }

   private:
    std::unique_ptr<sqlite::SqliteWriter::Rows> rows_;
  };

  sqlite::SqliteWriter& file_;
};

DemoSummary WriteDemo(const std::string& path, const DemoOptions& options) {
  sqlite::SqliteWriter db(path);
  FileWriter rows(db);
  // Without a journal, a failure leaves a broken file, but only under the temporary name, which
  // CreateDemoDatabase never commits.
  db.Exec("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;");
  // The rows go into the bare tables; the indexes are made once they are in, which is much faster.
  db.Exec(sqlite::Schema::Tables());
  // All rows go into one transaction, so SQLite does not commit after every insert.
  db.Exec("BEGIN");
  const DemoSummary summary = WriteDemoRows(rows, options);
  db.Exec("COMMIT");
  DemoStep(options, "Making the indexes");
  db.Exec(sqlite::Schema::Indexes());
  // ANALYZE is run only when there are rows to gather statistics from. Journaling goes back to
  // DELETE mode for later users of the file.
  db.Exec(options.schemaOnly ? "PRAGMA journal_mode=DELETE;" : "ANALYZE; PRAGMA journal_mode=DELETE;");
  return summary;
}

}  // namespace

// Shows the step's text with the progress set to 100.
void DemoStep(const DemoOptions& options, const std::string& step) {
  if (!options.progress) return;
  options.progress->setInformation(step);
  options.progress->setProgress(runtime::Variant(100.0));
}

DemoSummary WriteDemoRows(DemoWriter& db, const DemoOptions& options) {
  DemoRandom random(options.seed);
  int64_t nameId = 0;
  WriteHostTables(db);
  // The summary is all zeros: no catalog rows, employees or transactions are written.
  if (options.schemaOnly) return {};
  WriteActivities(db);
  WriteArticles(db);
  WriteCustomers(db, random, nameId);
  WriteProjects(db, random);
  WriteEmployees(db, options.employees, nameId);
  if (options.progress) {
    options.progress->setInformation("Writing the transactions");
    options.progress->setProgress(runtime::Variant(0.0));
  }
  DemoSummary summary = WriteTransactions(db, random, options);
  summary.employees = options.employees;
  summary.customers = static_cast<int>(catalog::Customers().size());
  // Each customer has one order per comment: 12 × 3 = 36.
  summary.orders = static_cast<int>(catalog::Customers().size() * catalog::OrderComments().size());
  summary.projects = summary.customers;
  return summary;
}

// With an error_code, fs::exists does not throw; a path it cannot check counts as absent, and the
// checks that follow still run.
DemoSummary CreateDemoDatabase(const std::string& path, const DemoOptions& options, bool replace) {
  std::error_code error;
  if (fs::exists(path, error) && !replace) {
    throw UsageError(path + " already exists; use --force to replace it");
  }
  RequireOutputFile(path, "demo-db", replace);
  RequireApartFromDatabase(path, "demo-db", DatabaseFile{});
  process::TemporaryFile file(path);
  const DemoSummary summary = WriteDemo(file.Path().string(), options);
  // Commit is reached only after WriteDemo returns, so an exception from writing skips it.
  file.Commit();
  return summary;
}

}  // namespace velmoric::cli
