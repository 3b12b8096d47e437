#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The fixed part of the demo company: who works there, what they do, for whom, and how it is booked. The
// generator (DemoData) adds employees and transactions around it. Every name is invented.
namespace velmoric::cli::DemoCatalog {

struct ActivityType {
  int64_t id;
  std::string name;
  int64_t statistic;  // 2: counted in the hours report
};

enum class Billing { Billable, Internal, Absence };

struct Activity {
  int64_t id;
  std::string name;
  int64_t type;
  int64_t toInvoice;  // -1 for NULL
  Billing billing;
};

struct Customer {
  int64_t number;  // DEBITOR.Kontonr
  std::string name;
  int64_t project;  // the customer's project (dimensjon, DimType 1)
  std::string projectName;
};

struct Status {
  int64_t category;
  std::string code;
  std::string description;
};

struct Article {
  std::string number;  // VARER.Varenr
  std::string name;
  std::string status;  // ArticleType: a status code of category 2802
  double price;        // invoice price per unit
  double cost;         // purchase cost per unit
};

inline constexpr int64_t kStatusCategory = 2802;
inline constexpr int64_t kFirstEmployee = 101;

const std::vector<ActivityType>& ActivityTypes();
const std::vector<Activity>& Activities();
const std::vector<Customer>& Customers();
// Order comments; each customer has one order per comment, numbered from 5001 on.
const std::vector<std::string>& OrderComments();
const std::vector<Status>& Statuses();
const std::vector<Article>& Articles();
const std::vector<std::string>& FirstNames();
const std::vector<std::string>& LastNames();
// Ledger account per account range of the project report: 3000, 4000, 5000, 6000-7999, 8000.
const std::vector<int64_t>& LedgerAccounts();

inline constexpr const char* kCompanyName = "Fjordlys Rådgivning AS";

}  // namespace velmoric::cli::DemoCatalog
