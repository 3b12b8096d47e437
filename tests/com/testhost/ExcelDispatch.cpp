/*
 * Wraps the in-memory workbook in automation objects, so the report can drive it through IDispatch
 * the way it drives a spreadsheet application, and writes each change to a call log in the format
 * of sheet/SheetCalls.h. MakeExcel creates the application object. Its properties hand out new
 * Workbooks, Worksheets, Window and Sheet wrappers; sheets hand out Range objects, and ranges hand
 * out Font, Interior and Borders parts. All of them share one Session that holds the workbook, the
 * log stream and the sheet numbers, so a sheet keeps its number across wrappers. Each change is
 * applied to the model first and logged afterwards, so a call the model rejects leaves no line.
 */
#include "testhost/ExcelDispatch.h"

#include <map>
#include <memory>

#include "transcript/Transcript.h"

namespace velmoric::comtest {
namespace {

using Fields = std::vector<std::string>;

// {3a1f86c4-7d0e-4a65-9b1e-52c1d8f0e6a7}: asked of a range argument to find the range object behind it.
const IID IID_TestRange = {0x3a1f86c4, 0x7d0e, 0x4a65, {0x9b, 0x1e, 0x52, 0xc1, 0xd8, 0xf0, 0xe6, 0xa7}};

// Put and putref are treated alike, so either form of assignment counts as a setting.
bool IsPut(WORD flags) {
  return (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
}

// What the objects share: the workbook, the log, and the numbers given to sheets.
class Session {
 public:
  // Keeps references to the application and the stream, which must outlive every object sharing
  // this session.
  Session(workbook::Application& excel, std::ostream& calls) : excel_(excel), calls_(calls) {}

  workbook::Application& Excel() { return excel_; }
  void Log(const Fields& fields) { WriteLine(calls_, fields); }

  // The sheet's number; a sheet not added through Worksheets.Add is named by its place when first seen.
  std::string SheetId(const std::shared_ptr<workbook::Worksheet>& sheet) {
    const auto found = ids_.find(sheet.get());
    if (found != ids_.end()) return found->second;
    // Numbers follow the order of first sight, shared with NewSheetId: after sheets 1 and 2 have
    // been numbered, the next sheet seen becomes "3".
    const std::string id = std::to_string(ids_.size() + 1);
    ids_[sheet.get()] = id;
    const auto& books = excel_.AllWorkbooks();
    for (std::size_t b = 0; b < books.size(); ++b) {
      const auto& sheets = books[b]->Sheets();
      for (std::size_t s = 0; s < sheets.size(); ++s) {
        // The Sheet line gives the sheet's workbook and tab, both counted from 1, as they are now,
        // so the replay can find the same sheet; it is written before the line that asked for the
        // number.
        if (sheets[s] == sheet) Log({"Sheet", id, std::to_string(b + 1), std::to_string(s + 1)});
      }
    }
    return id;
  }
  // A sheet just added through Worksheets.Add.
  std::string NewSheetId(const std::shared_ptr<workbook::Worksheet>& sheet) {
    // The number is stored before the Worksheets.Add line is written, so every later line can use
    // it.
    const std::string id = std::to_string(ids_.size() + 1);
    ids_[sheet.get()] = id;
    Log({"Worksheets.Add", id});
    return id;
  }

 private:
  workbook::Application& excel_;
  std::ostream& calls_;
  // Keyed by the sheet's address, so every wrapper of one sheet shares a number.
  std::map<const workbook::Worksheet*, std::string> ids_;
};

using SessionRef = std::shared_ptr<Session>;

// An object of the application that carries the session.
class ExcelObject : public DispatchObject {
 public:
  ExcelObject(std::string name, SessionRef session)
      : DispatchObject(std::move(name)), session_(std::move(session)) {}

 protected:
  [[noreturn]] void NotSupported(const std::string& what) {
    throw DispatchError{438, Name() + ": " + what + " is not supported"};
  }
  // Shared by every object that grows from one MakeExcel call, which keeps the session alive while
  // any of them is.
  SessionRef session_;
};

class Range;

// Font, Interior and Borders of a range: each property put is one range setting.
class RangePart : public ExcelObject {
 public:
  // The range gets an AddRef for the part's lifetime, so a Font taken from a Range keeps that
  // Range alive after the caller releases it.
  RangePart(std::string name, SessionRef session, Range* range, std::vector<std::string> members);
  ~RangePart() override;

 protected:
  const std::vector<std::string>& Members() const override { return members_; }
  void Call(std::size_t member, WORD flags, const Args& a, VARIANT* result) override;

 private:
  Range* range_;
  std::vector<std::string> members_;
};

class Range : public ExcelObject {
 public:
  Range(SessionRef session, std::shared_ptr<workbook::Worksheet> sheet, std::shared_ptr<host::IRange> range)
      : ExcelObject("Range", std::move(session)), sheet_(std::move(sheet)), range_(std::move(range)) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    // For the private interface id the Range hands back itself, which is how RangeOf reaches the
    // model range behind an argument; every other id gets the usual IDispatch answer.
    if (object && IsEqualIID(riid, IID_TestRange)) {
      AddRef();
      *object = this;
      return S_OK;
    }
    return ExcelObject::QueryInterface(riid, object);
  }

  host::IRange& Target() { return *range_; }
  const std::shared_ptr<workbook::Worksheet>& Sheet() const { return sheet_; }

  // Writes one setting of this range to the log.
  void Log(const std::string& setting, const std::vector<std::string>& value) {
    // Fields follow the SheetCalls order: setting, sheet, first row, first column, last row, last
    // column, then the value. SheetId runs while they are built, so any Sheet line it writes comes
    // before this one.
    Fields fields = {setting,
                     session_->SheetId(sheet_),
                     std::to_string(range_->Row()),
                     std::to_string(range_->Column()),
                     std::to_string(range_->LastRow()),
                     std::to_string(range_->LastColumn())};
    fields.insert(fields.end(), value.begin(), value.end());
    session_->Log(fields);
  }

 protected:
  const std::vector<std::string>& Members() const override {
    static const std::vector<std::string> members = {
        "Value",        "Font",        "Interior", "Borders", "Merge", "HorizontalAlignment",
        "NumberFormat", "ColumnWidth", "Row",      "Column",  "Value2"};
    return members;
  }

  // Indexes follow Members(): Value (0) and Value2 (10) take the same path.
  void Call(std::size_t member, WORD flags, const Args& a, VARIANT* result) override {
    switch (member) {
      case 0:
      case 10:
        if (IsPut(flags)) {
          RequireArgs(a, 1, "Value");
          const runtime::Variant value = ValueOf(a[0]);
          range_->Value(value);
          // The value is logged with the kind the caller gave it, after the model has accepted it.
          return Log("Value", {EncodeValue(value)});
        }
        // A get returns the model's value; SetResult raises Type mismatch if that value is an
        // object.
        return SetResult(result, range_->Value());
      case 1:
        // Each access makes a new part tied to this range, and the caller receives its only
        // reference.
        return SetObject(result, new RangePart("Font", session_, this, {"Bold", "Size", "Italic"}));
      case 2:
        return SetObject(result, new RangePart("Interior", session_, this, {"Color"}));
      case 3:
        return SetObject(result, new RangePart("Borders", session_, this, {"Weight"}));
      case 4:
        // Merge takes no arguments and acts whatever the call flags are; its log line has no value
        // field.
        range_->Merge();
        return Log("Merge", {});
      case 5: {
        if (!IsPut(flags)) NotSupported("reading HorizontalAlignment");
        RequireArgs(a, 1, "HorizontalAlignment");
        const int32_t alignment = LongArg(a[0]);
        range_->HorizontalAlignment(alignment);
        // Logged as a Long whatever kind the caller passed, since LongArg has already coerced it.
        return Log("HorizontalAlignment", {EncodeValue(runtime::Variant(alignment))});
      }
      case 6: {
        if (!IsPut(flags)) NotSupported("reading NumberFormat");
        RequireArgs(a, 1, "NumberFormat");
        const std::string format = TextArg(a[0]);
        range_->NumberFormat(format);
        return Log("NumberFormat", {EncodeValue(runtime::Variant(format))});
      }
      case 7: {
        if (!IsPut(flags)) NotSupported("reading ColumnWidth");
        RequireArgs(a, 1, "ColumnWidth");
        const double width = DoubleArg(a[0]);
        range_->ColumnWidth(width);
        return Log("ColumnWidth", {EncodeValue(runtime::Variant(width))});
      }
      case 8:
        // Row and Column give the same first row and column that Log writes.
        return SetResult(result, runtime::Variant(range_->Row()));
      case 9:
        return SetResult(result, runtime::Variant(range_->Column()));
    }
  }

 private:
  std::shared_ptr<workbook::Worksheet> sheet_;
  std::shared_ptr<host::IRange> range_;
};

RangePart::RangePart(std::string name, SessionRef session, Range* range, std::vector<std::string> members)
    : ExcelObject(std::move(name), std::move(session)), range_(range), members_(std::move(members)) {
  range_->AddRef();
}

RangePart::~RangePart() {
  range_->Release();
}

void RangePart::Call(std::size_t member, WORD flags, const Args& a, VARIANT*) {
  // The member index selects the setting name, which is also the name written to the log.
  const std::string& setting = members_[member];
  if (!IsPut(flags)) NotSupported("reading " + setting);
  RequireArgs(a, 1, setting);
  host::IRange& target = range_->Target();
  runtime::Variant value;
  if (setting == "Bold" || setting == "Italic") {
    const bool on = BoolArg(a[0]);
    setting == "Bold" ? target.Font().Bold(on) : target.Font().Italic(on);
    value = runtime::Variant(on);
  } else if (setting == "Size") {
    const double size = DoubleArg(a[0]);
    target.Font().Size(size);
    value = runtime::Variant(size);
  } else if (setting == "Color") {
    const int32_t color = LongArg(a[0]);
    target.Interior().Color(color);
    value = runtime::Variant(color);
  } else {
    const int32_t weight = LongArg(a[0]);
    target.Borders().Weight(weight);
    value = runtime::Variant(weight);
  }
  range_->Log(setting, {EncodeValue(value)});
}

// Only a Range made here answers IID_TestRange; Nothing or any other object fails with number 13.
Range* RangeOf(const VARIANT* argument) {
  IDispatch* object = ObjectArg(argument);
  Range* range = nullptr;
  if (!object || FAILED(object->QueryInterface(IID_TestRange, reinterpret_cast<void**>(&range)))) {
    throw DispatchError{13, "Range takes two ranges of the sheet"};
  }
  // Borrowed like ObjectArg's result: valid only while the caller's argument holds it.
  range->Release();  // the caller still holds it
  return range;
}

class Sheet : public ExcelObject {
 public:
  Sheet(SessionRef session, std::shared_ptr<workbook::Worksheet> sheet)
      : ExcelObject("Worksheet", std::move(session)), sheet_(std::move(sheet)) {}

 protected:
  const std::vector<std::string>& Members() const override {
    static const std::vector<std::string> members = {"Name", "Activate", "Cells", "Range"};
    return members;
  }

  void Call(std::size_t member, WORD flags, const Args& a, VARIANT* result) override {
    switch (member) {
      case 0:
        if (IsPut(flags)) {
          RequireArgs(a, 1, "Name");
          const std::string name = TextArg(a[0]);
          sheet_->Name(name);
          // SheetId runs before Log, so a sheet not yet numbered gets its Sheet line ahead of the
          // Name line.
          return session_->Log({"Name", session_->SheetId(sheet_), name});
        }
        return SetResult(result, runtime::Variant(sheet_->Name()));
      case 1:
        sheet_->Activate();
        return session_->Log({"Activate", session_->SheetId(sheet_)});
      case 2:
        RequireArgs(a, 2, "Cells");
        // Cells takes row and then column, both coerced to Long.
        return SetObject(result, new Range(session_, sheet_, sheet_->Cells(LongArg(a[0]), LongArg(a[1]))));
      case 3: {
        RequireArgs(a, 2, "Range");
        Range* first = RangeOf(a[0]);
        Range* last = RangeOf(a[1]);
        // The new range spans from first's model range to last's on this sheet.
        return SetObject(result, new Range(session_, sheet_, sheet_->Range(first->Target(), last->Target())));
      }
    }
  }

 private:
  std::shared_ptr<workbook::Worksheet> sheet_;
};

class Workbooks : public ExcelObject {
 public:
  explicit Workbooks(SessionRef session) : ExcelObject("Workbooks", std::move(session)) {}

 protected:
  const std::vector<std::string>& Members() const override {
    static const std::vector<std::string> members = {"Add", "Count"};
    return members;
  }
  // Every member other than Count (1) is Add; flags and arguments are ignored, and Add returns
  // nothing.
  void Call(std::size_t member, WORD, const Args&, VARIANT* result) override {
    if (member == 1) return SetResult(result, runtime::Variant(session_->Excel().Workbooks().Count()));
    session_->Excel().Workbooks().Add();
    session_->Log({"Workbooks.Add"});
  }
};

class Worksheets : public ExcelObject {
 public:
  explicit Worksheets(SessionRef session) : ExcelObject("Worksheets", std::move(session)) {}

 protected:
  const std::vector<std::string>& Members() const override {
    static const std::vector<std::string> members = {"Add", "Count"};
    return members;
  }
  void Call(std::size_t member, WORD, const Args& a, VARIANT* result) override {
    if (member == 1) {
      const auto book = session_->Excel().ActiveWorkbook();
      // With no active workbook, Count is 0 and no error is raised.
      return SetResult(result, runtime::Variant(static_cast<int32_t>(book ? book->Sheets().size() : 0)));
    }
    if (!a.empty()) NotSupported("Add with arguments");
    session_->Excel().Worksheets();  // error 91 without a workbook
    // The new sheet is numbered and logged before its wrapper is returned.
    const auto sheet = session_->Excel().ActiveWorkbook()->AddSheet();
    session_->NewSheetId(sheet);
    SetObject(result, new Sheet(session_, sheet));
  }
};

class Window : public ExcelObject {
 public:
  explicit Window(SessionRef session) : ExcelObject("Window", std::move(session)) {}

 protected:
  const std::vector<std::string>& Members() const override {
    static const std::vector<std::string> members = {"DisplayGridlines"};
    return members;
  }
  void Call(std::size_t, WORD flags, const Args& a, VARIANT*) override {
    if (!IsPut(flags)) NotSupported("reading DisplayGridlines");
    RequireArgs(a, 1, "DisplayGridlines");
    const bool show = BoolArg(a[0]);
    // Acts on whichever window is active when the put runs, not the one active when this Window
    // was handed out.
    session_->Excel().ActiveWindow().DisplayGridlines(show);
    session_->Log({"DisplayGridlines", EncodeValue(runtime::Variant(show))});
  }
};

class Excel : public ExcelObject {
 public:
  explicit Excel(SessionRef session) : ExcelObject("Application", std::move(session)) {}

 protected:
  const std::vector<std::string>& Members() const override {
    static const std::vector<std::string> members = {"Workbooks", "Worksheets", "ActiveWindow",
                                                     "ActiveSheet"};
    return members;
  }
  // Each property get makes a new wrapper; Worksheets and ActiveWindow check for a workbook first,
  // so the error comes before any wrapper exists.
  void Call(std::size_t member, WORD, const Args&, VARIANT* result) override {
    switch (member) {
      case 0:
        return SetObject(result, new Workbooks(session_));
      case 1:
        session_->Excel().Worksheets();  // error 91 without a workbook
        return SetObject(result, new Worksheets(session_));
      case 2:
        session_->Excel().ActiveWindow();  // error 91 without a workbook
        return SetObject(result, new Window(session_));
      case 3: {
        const auto sheet = session_->Excel().ActiveWorksheet();
        // The number is fixed as soon as the sheet is handed out, so its Sheet line records the
        // position the sheet has now.
        if (sheet) session_->SheetId(sheet);
        // With no active worksheet the caller gets Nothing.
        return SetObject(result, sheet ? new Sheet(session_, sheet) : nullptr);
      }
    }
  }
};

}  // namespace

// The returned object has one reference, which the caller owns; excel and calls must both outlive
// every object handed out from it.
IDispatch* MakeExcel(workbook::Application& excel, std::ostream& calls) {
  return new Excel(std::make_shared<Session>(excel, calls));
}

}  // namespace velmoric::comtest
