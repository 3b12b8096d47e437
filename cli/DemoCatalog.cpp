/*
 * Keeps the demo company's fixed catalog in function-local static vectors, each built on its first
 * call and returned by const reference, so every caller shares one instance for the program's
 * life. DemoData reads these lists by position as well as by value, so order matters: a customer's
 * position gives its order numbers, and the article positions pick order lines and invoice lines.
 * The codes must agree across lists: Activity.type names an ActivityType id, and Article.status
 * names a Status code of kStatusCategory.
 */
#include "cli/DemoCatalog.h"

namespace velmoric::cli::DemoCatalog {

const std::vector<ActivityType>& ActivityTypes() {
  static const std::vector<ActivityType> types = {
      {1, "Kundearbeid", 2},
      {2, "Internt arbeid", 2},
      {3, "Fravær", 1},  // not counted: the report leaves it out
  };
  return types;
}

// Every Billing value needs at least one entry here, since PickActivity chooses among the
// activities of one billing. There are four billable, three internal and two absence entries.
// WriteActivities writes a ToInvoice of -1 as NULL.
const std::vector<Activity>& Activities() {
  static const std::vector<Activity> activities = {
      {10, "Rådgivning", 1, 1, Billing::Billable},
      {11, "Utvikling", 1, 1, Billing::Billable},
      {12, "Prosjektledelse", 1, 1, Billing::Billable},
      {13, "Brukerstøtte", 1, 1, Billing::Billable},
      {20, "Internmøte", 2, 0, Billing::Internal},
      {21, "Opplæring", 2, 0, Billing::Internal},
      {22, "Administrasjon", 2, -1, Billing::Internal},  // ToInvoice NULL counts as not billable
      {30, "Ferie", 3, 0, Billing::Absence},
      {31, "Sykdom", 3, 0, Billing::Absence},
  };
  return activities;
}

// WriteCustomers and WriteBillable address customers by position. Customer 0 gets orders 5001 to
// 5003 and customer 1 gets orders 5004 to 5006. Project numbers 1001 and up are reused by the
// department dimensions in WriteProjects.
const std::vector<Customer>& Customers() {
  static const std::vector<Customer> customers = {
      {10001, "Nordlys Bygg AS", 1001, "Nytt kontorbygg Tromsø"},
      {10002, "Bergen Rør og Varme AS", 1002, "Serviceavtale rør"},
      {10003, "Ålesund Marine AS", 1003, "Flåtestyring"},
      {10004, "Østlandske Trelast AS", 1004, "Lagersystem"},
      {10005, "Trøndelag Regnskap AS", 1005, "Årsoppgjør 2024"},
      {10006, "Fjellheim Hotell AS", 1006, "Bookingløsning"},
      {10007, "Sørlandet Energi AS", 1007, "Målerdata"},
      {10008, "Hardanger Frukt SA", 1008, "Sporbarhet"},
      {10009, "Lofoten Sjømat AS", 1009, "Eksportportal"},
      {10010, "Vestfold Skole og Læring", 1010, "Elevsystem"},
      {10011, "Mjøsa Transport AS", 1011, "Ruteplanlegging"},
      {10012, "Kvænangen Kraftlag", 1012, "Nettleie"},
  };
  return customers;
}

// The size of this list, three, is both the number of orders per customer and the step between
// customers in OrderNumber.
const std::vector<std::string>& OrderComments() {
  static const std::vector<std::string> comments = {"Forprosjekt", "Hovedprosjekt", "Vedlikehold"};
  return comments;
}

const std::vector<Status>& Statuses() {
  static const std::vector<Status> statuses = {
      {kStatusCategory, "1", "Timer"},
      {kStatusCategory, "2", "Reise"},
      {kStatusCategory, "3", "Materiell"},
      {2801, "1", "Åpen"},  // another category: not part of the project report
      {2801, "2", "Lukket"},
  };
  return statuses;
}

// WriteCustomers uses the even positions (T100, R200, M300) for order lines. WriteBillable uses
// position 0 or 1 for hours, 2 for travel and 4 for licences, so reordering changes the generated
// data.
const std::vector<Article>& Articles() {
  static const std::vector<Article> articles = {
      {"T100", "Konsulenttime", "1", 1150.0, 650.0}, {"T110", "Seniorkonsulent time", "1", 1450.0, 850.0},
      {"R200", "Reisetid", "2", 650.0, 300.0},       {"R210", "Kilometergodtgjørelse", "2", 4.5, 4.0},
      {"M300", "Lisens", "3", 2500.0, 1800.0},       {"M310", "Maskinvare", "3", 8900.0, 6400.0},
  };
  return articles;
}

// WriteEmployees cycles through this list with the employee index modulo its 25 names.
const std::vector<std::string>& FirstNames() {
  static const std::vector<std::string> names = {
      "Kari",   "Ola",     "Ingrid", "Lars",     "Åse",  "Bjørn", "Sigrid", "Håkon",  "Marit",
      "Øyvind", "Solveig", "Tor",    "Ragnhild", "Even", "Liv",   "Jørgen", "Astrid", "Per",
      "Nora",   "Eirik",   "Hege",   "Knut",     "Mari", "Ståle", "Tone",
  };
  return names;
}

const std::vector<std::string>& LastNames() {
  static const std::vector<std::string> names = {
      "Nordmann", "Hansen",      "Østby",  "Lærum",  "Haugen", "Bakke",  "Sæther",
      "Dahl",     "Kristiansen", "Åsheim", "Berg",   "Strøm",  "Moen",   "Solberg",
      "Ødegård",  "Lie",         "Fjeld",  "Nygård", "Vik",    "Brekke",
  };
  return names;
}

// Position r matches scale[r] in WriteProjects, so an added account needs a scale beside it.
const std::vector<int64_t>& LedgerAccounts() {
  static const std::vector<int64_t> accounts = {3000, 4300, 5000, 6300, 8050};
  return accounts;
}

}  // namespace velmoric::cli::DemoCatalog
