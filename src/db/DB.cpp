#include "db/DB.h"

#include <optional>
#include <vector>

#include "host/PlatformUi.h"
#include "host/SqlLiteral.h"
#include "host/TextTable.h"
#include "runtime/Conversions.h"
#include "runtime/Error.h"
#include "runtime/Strings.h"
#include "runtime/Utf16.h"

namespace velmoric {
namespace {

constexpr char kStatusListSql[] =
    "select ShortStatus,Beskrivelse from c..Status where Kategori = 2802 order by ShortStatus asc";
constexpr char kSaveError[] = "00001-ERROR Record saving error. ";

// The database object of the user context, fetched anew for each procedure; error 91 when either is unset.
std::shared_ptr<host::IDatabase> Database(const std::shared_ptr<host::IUserContext>& us) {
  std::shared_ptr<host::IDatabase> db = host::Require(us).db();
  host::Require(db);
  return db;
}

// All rows of an open set, with the separators a new table reads, so the table parses them back.
std::string AllRows(host::IDatabase& db, const std::string& setName) {
  const host::TextTable fresh;
  return db.getString(setName, runtime::CharFromCode(fresh.ColumnSeparator()),
                      runtime::CharFromCode(fresh.RowSeparator()), std::nullopt, 0);
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// A status code becomes part of column aliases (ti<code>, ord<code>), so only letters and digits will do.
bool IsPlainCode(const std::string& code) {
  if (code.empty()) return false;
  for (char c : code) {
    if (!IsDigit(c) && !IsLetter(c)) return false;
  }
  return true;
}

// A status code compared with s.ShortStatus: a numeric code as it stands, any other as a text literal (a
// code like A1 would otherwise be read as a column name).
std::string StatusLiteral(const std::string& code) {
  return host::SqlLiteral(code, {.fraction = false});
}

// The joins of one status. The code is plainly letters and digits, so it can stand inside an alias.
std::string AmountJoin(const std::string& code) {
  return " LEFT OUTER JOIN (select sum(ti.ArticlePrice*ti.Amount) as Amount,tm.ProjectRef as ProjectRef"
         " from ty..TransMain tm,ty..TransInvoice ti,c..VARER v,c..Status s"
         " where tm.ID=ti.TransMainRef and ti.ArticleRef=v.Varenr and v.ArticleType=s.ShortStatus"
         " and s.Kategori = 2802 and s.ShortStatus=" +
         StatusLiteral(code) + " group by tm.ProjectRef) as ti" + code + " ON d.DimTall=ti" + code +
         ".ProjectRef ";
}

std::string CostJoin(const std::string& code) {
  return " LEFT OUTER JOIN (select sum(vo.InnPris*vo.Antall) as Cost,vo.Dim1 as Dim1"
         " from c..varelnORDRE vo,c..VARER v,c..Status s"
         " where vo.Varenr=v.Varenr and v.ArticleType=s.ShortStatus and s.Kategori = 2802"
         " and (Vr_GroupInvoiceRef=0 OR Vr_GroupInvoiceRef IS NULL) and s.ShortStatus=" +
         StatusLiteral(code) + " group by vo.Dim1) as ord" + code + " ON d.DimTall=ord" + code + ".Dim1 ";
}

std::string StatusPiece(int16_t mode, const std::string& code, const std::string& description) {
  switch (mode) {
    case 1:
      return " ,ti" + code + ".Amount as '" + host::DoubleApostrophes(description) + "' ";
    case 2:
      return AmountJoin(code);
    case 3:
      return " ,ord" + code + ".Cost as '" + host::DoubleApostrophes(description) + "' ";
    case 4:
      return CostJoin(code);
    default:
      return "";
  }
}

// The sums of the five account ranges, one join each.
constexpr char kAccountJoins[] =
    "   LEFT OUTER JOIN (select Dim1,TSum from y..Trans where (Kontonr between 3000 and 3999))"
    " as t1 ON d.DimTall=t1.Dim1 "
    "   LEFT OUTER JOIN (select Dim1,Tsum from y..Trans where (Kontonr between 4000 and 4999))"
    " as t2 ON d.DimTall=t2.Dim1 "
    "   LEFT OUTER JOIN (select Dim1,Tsum from y..Trans where (Kontonr between 5000 and 5999))"
    " as t3 ON d.DimTall=t3.Dim1 "
    "   LEFT OUTER JOIN (select Dim1,Tsum from y..Trans where (Kontonr between 6000 and 7999))"
    " as t4 ON d.DimTall=t4.Dim1 "
    "   LEFT OUTER JOIN (select Dim1,Tsum from y..Trans where (Kontonr between 8000 and 8999))"
    " as t5 ON d.DimTall=t5.Dim1 ";

constexpr char kFixedColumns[] =
    "select d.DimTall as 'Prosject Nr', "
    "     d.Navn    as 'Project Name', "
    "     t1.TSum   as 'Inntetekter', "
    "     'FORMULA1'as 'FORMULA1', "
    "     t2.Tsum   as 'Varekjøp', "
    "     t3.Tsum   as 'Lønn ansatte', "
    "     t4.Tsum   as 'Drift og adm', "
    "     t5.Tsum   as 'Finans', "
    "     'FORMULA2'as 'FORMULA2' ";

}  // namespace

std::string DB::getClientName() {
  return readText("select Navn from y..Bedrift", "ta1");
}

std::string DB::getReportData(const std::string& conf_ProsjektFra, const std::string& conf_ProsjektTil,
                              const std::string&, const std::string&) {
  host::Require(us);
  // A project number goes into the batch as it was given, so it must be nothing but a number once the spaces
  // around it are trimmed.
  const host::PlainNumberForm form{.plusSign = true};
  if (!host::IsPlainNumber(runtime::Trim(conf_ProsjektFra), form) ||
      !host::IsPlainNumber(runtime::Trim(conf_ProsjektTil), form))
    return "";
  const std::string statuses = getList(kStatusListSql, "_getlist", 0);
  std::string batch = "DECLARE @PosjektFra numeric;DECLARE @PosjektTil numeric; ";
  batch += "SELECT @PosjektFra = " + conf_ProsjektFra + "; ";
  batch += "SELECT @PosjektTil = " + conf_ProsjektTil + "; ";
  batch += kFixedColumns + getStatusSql(statuses, 1);
  batch += " ,'FORMULA3'as 'FORMULA3' " + getStatusSql(statuses, 3);
  batch += "from y..dimensjon as d ";
  batch += kAccountJoins + getStatusSql(statuses, 2) + getStatusSql(statuses, 4);
  batch += "where d.DimType=1 and (d.DimTall between @PosjektFra and @PosjektTil) ";
  batch += "order by d.DimTall asc ";
  return getList(batch, "_getlist", -1);
}

std::string DB::getList(const std::string& sql, const std::string& setName, int16_t withHeader) {
  std::shared_ptr<host::IDatabase> db = Database(us);
  if (!db->RunSql(sql, setName)) return "";
  std::string text = AllRows(*db, setName);
  std::vector<std::string> names;
  if (withHeader != 0 && db->fieldsInRS(setName, names)) {
    host::TextTable table;
    table.TableText(text);
    table.InsertRow(1);
    table.FillRow(names, 1);
    text = table.TableText();
  }
  db->CloseRS(setName);
  return text;
}

std::string DB::getStatusSql(const std::string& statusList, int16_t mode) {
  host::TextTable table;
  table.TableText(statusList);
  std::string pieces;
  for (int32_t row = 1; row <= table.Rows(); ++row) {
    const std::string code = table.TextArray(1, row);
    // A code that is not plainly letters and digits is left out of all four modes alike, so the columns
    // and joins of the batch still match.
    if (IsPlainCode(code)) pieces += StatusPiece(mode, code, table.TextArray(2, row));
  }
  return pieces;
}

std::string DB::readText(const std::string& sql, const std::string& setName) {
  std::shared_ptr<host::IDatabase> db = Database(us);
  host::TextTable table;
  if (db->RunSql(sql, setName)) {
    table.TableText(AllRows(*db, setName));
    db->CloseRS(setName);
    m_error = "";
  } else {
    m_error = db->m_error();
    db->CloseRS(setName);
  }
  return table.TableText();
}

std::string DB::getComments(int32_t transMainRef) {
  return readText(
      "select comments from ty..TransMainDetails where TransMainRef=" + std::to_string(transMainRef), "ta1");
}

int16_t DB::countComments(int32_t transMainRef) {
  const std::string count = readText(
      "select count(*) as cnt from ty..TransMainDetails where TransMainRef=" + std::to_string(transMainRef),
      "ta1");
  return runtime::CInt(runtime::Variant(count.empty() ? std::string("0") : count));
}

int16_t DB::nextCommentId() {
  const std::string highest = readText("select max(ID) as maxID from ty..TransMainDetails", "ta3");
  if (highest.empty()) return 1;
  return runtime::RoundToInteger(runtime::CInt(runtime::Variant(highest)) + 1.0);
}

bool DB::saveComments(int32_t transMainRef, const std::string& comments) {
  const std::string reference = std::to_string(transMainRef);
  std::string statement;
  if (countComments(transMainRef) <= 0) {
    statement = "insert into ty..TransMainDetails(ID,TransMainRef,Comments) values(" +
                std::to_string(nextCommentId()) + "," + reference + ",'" + host::DoubleApostrophes(comments) +
                "')";
  } else {
    statement = "update ty..TransMainDetails set Comments = '" + host::DoubleApostrophes(comments) +
                "' where TransMainRef=" + reference;
  }
  std::shared_ptr<host::IDatabase> db = Database(us);
  if (db->RunSql(statement, "ta")) {
    host::TextTable answer;  // read like every other answer; a save has nothing to say
    answer.TableText(AllRows(*db, "ta"));
    db->CloseRS("ta");
    m_error = "";
  } else {
    // The ID is the table's key: a writer that took the same ID as another ends here, visibly.
    m_error = kSaveError + db->m_error();
    host::PlatformUi().MessageBox(m_error);
    db->CloseRS("ta");
  }
  return true;
}

}  // namespace velmoric
