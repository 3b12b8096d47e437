// velmoric_com_sheet: plays the spreadsheet calls that the Windows test host received (sheet/SheetCalls.h)
// into the in-memory workbook and saves its active workbook with the saver `velmoric report` uses, so the
// report made through the automation server can be compared cell for cell with the command line's.
//
//   velmoric_com_sheet CALLS OUTPUT.xlsx
#include <iostream>
#include <map>
#include <stdexcept>

#include "runtime/Conversions.h"
#include "runtime/Error.h"
#include "sheet/MemoryWorkbook.h"
#include "sheet/SheetCalls.h"
#include "transcript/Transcript.h"
#include "xlsx/XlsxFile.h"

namespace {

using namespace velmoric;
using Fields = std::vector<std::string>;

// Whole field or nothing: std::stoi throws on text with no leading digits or outside the int
// range, and the used-length check rejects trailing text, so "12x" fails while "12" gives 12.
int32_t Number(const std::string& text) {
  std::size_t used = 0;
  const int value = std::stoi(text, &used);
  if (used != text.size()) throw std::runtime_error("not a number: " + text);
  return value;
}

runtime::Variant ValueOf(const std::string& field) {
  const auto value = comtest::DecodeValue(field);
  if (!value) throw std::runtime_error("not a value: " + field);
  return *value;
}

// Replays the calls in order against one in-memory application, keeping the sheet numbers from the
// transcript in sheets_ so later lines can name sheets added or seen earlier.
class Player {
 public:
  void Play(const Fields& call) {
    const std::string& verb = call.at(0);
    if (verb == "Workbooks.Add") {
      excel_.Workbooks().Add();
    } else if (verb == "Worksheets.Add") {
      excel_.Worksheets();  // error 91 without a workbook, as the application says
      // The number in field 1 is bound to the sheet just added.
      sheets_[call.at(1)] = excel_.ActiveWorkbook()->AddSheet();
    } else if (verb == "Sheet") {
      // Workbook and tab positions count from 1 in the transcript, so 1 is subtracted; at() throws
      // on a position that does not exist.
      const auto& book = excel_.AllWorkbooks().at(static_cast<std::size_t>(Number(call.at(2)) - 1));
      sheets_[call.at(1)] = book->Sheets().at(static_cast<std::size_t>(Number(call.at(3)) - 1));
    } else if (verb == "Name") {
      SheetOf(call)->Name(call.at(2));
    } else if (verb == "Activate") {
      SheetOf(call)->Activate();
    } else if (verb == "DisplayGridlines") {
      // Gridlines belong to the active window, so this line carries no sheet number and acts on
      // whichever sheet was last activated.
      excel_.ActiveWindow().DisplayGridlines(runtime::CBool(ValueOf(call.at(1))));
    } else {
      // Every other verb is taken as a range setting; an unknown verb still needs a known sheet
      // and four numbers before it is rejected.
      PlayRange(call);
    }
  }

  workbook::Application& Excel() { return excel_; }

 private:
  std::shared_ptr<workbook::Worksheet> SheetOf(const Fields& call) {
    const auto found = sheets_.find(call.at(1));
    if (found == sheets_.end()) throw std::runtime_error("unknown sheet " + call.at(1));
    return found->second;
  }

  void PlayRange(const Fields& call) {
    const std::string& verb = call.at(0);
    const auto sheet = SheetOf(call);
    // Fields 2 to 5 are first row, first column, last row and last column: "Bold 2 3 1 3 4 V"
    // covers cells (3,1) to (3,4) of sheet 2.
    const auto range = sheet->Range(*sheet->Cells(Number(call.at(2)), Number(call.at(3))),
                                    *sheet->Cells(Number(call.at(4)), Number(call.at(5))));
    // Merge returns before field 6 is read, so it is the only setting without a value; for any
    // other verb a missing field 6 makes at() throw.
    if (verb == "Merge") return range->Merge();
    const runtime::Variant value = ValueOf(call.at(6));
    if (verb == "Value") return range->Value(value);
    if (verb == "Bold") return range->Font().Bold(runtime::CBool(value));
    if (verb == "Size") return range->Font().Size(runtime::CDbl(value));
    if (verb == "Italic") return range->Font().Italic(runtime::CBool(value));
    if (verb == "Color") return range->Interior().Color(runtime::CLng(value));
    if (verb == "HorizontalAlignment") return range->HorizontalAlignment(runtime::CLng(value));
    if (verb == "NumberFormat") return range->NumberFormat(runtime::CStr(value));
    if (verb == "Weight") return range->Borders().Weight(runtime::CLng(value));
    if (verb == "ColumnWidth") return range->ColumnWidth(runtime::CDbl(value));
    throw std::runtime_error("unknown call " + verb);
  }

  workbook::Application excel_;
  std::map<std::string, std::shared_ptr<workbook::Worksheet>> sheets_;
};

}  // namespace

// Exit code 2 means wrong usage; 1 means any failure while reading, playing or saving.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: velmoric_com_sheet CALLS OUTPUT.xlsx\n";
    return 2;
  }
  try {
    Player player;
    int line = 0;
    for (const auto& call : comtest::ReadTranscript(argv[1])) {
      ++line;
      try {
        player.Play(call);
      } catch (const std::exception& error) {
        // Rethrown with the transcript path and the call's 1-based position, so "calls.txt:7:
        // unknown sheet 3" points at the seventh call.
        throw std::runtime_error(std::string(argv[1]) + ":" + std::to_string(line) + ": " + error.what());
      }
    }
    // Only the active workbook is saved; with none active an error is raised and nothing is
    // written.
    const auto book = player.Excel().ActiveWorkbook();
    if (!book) throw std::runtime_error("no workbook was added");
    workbook::SaveXlsx(*book, argv[2]);
    return 0;
  } catch (const std::exception& error) {
    std::cerr << "velmoric_com_sheet: " << error.what() << '\n';
    return 1;
  }
}
