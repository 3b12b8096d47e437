#include "util/MyLayouts.h"

#include "host/TextTable.h"
#include "runtime/Strings.h"

namespace velmoric::MyLayouts {
namespace {

constexpr int32_t kStoreColumnSeparator = 4;
constexpr int32_t kStoreRowSeparator = 5;

// The store built into the component: one row per layout (character 4 between columns, 5 between rows) of set
// name, a version stamp, kind, layout name, a flag and the layout text. The one layout is the name/label
// table of the messages, in the layout form (character 6 between columns, 7 between rows).
constexpr const char* kBuiltInStore =
    "Orvandel\x04"
    "951220\x04"
    "4\x04"
    "latCtrls\x04"
    "0\x04"
    "name\x06"
    "label\x07"
    "MsgHeadingWarning\x06"
    "Advarsel\x07"
    "MsgHeadingQuestion\x06"
    "Spørsmål\x07"
    "MsgHeadingInformation\x06"
    "Informasjon\x07"
    "MsgGeneralError\x06"
    "Følgende feil oppstod: \x07"
    "MsgFillDataCtFromLayoutMissingName\x06"
    "Can not fill data. Layout name missing!\x07"
    "MsgFillDataCtFromLayoutMissingLayout\x06"
    "Could not load layout: \x07"
    "MsgFillDataCtFromLayoutMissingData\x06"
    "No data found.\x07"
    "MsgCTextToExcelMissingData\x06"
    "No data found.";

constexpr int32_t kSetColumn = 1;
constexpr int32_t kKindColumn = 3;
constexpr int32_t kNameColumn = 4;
constexpr int32_t kLayoutColumn = 6;

}  // namespace

std::string GetLayout(const std::string& setName, const std::string& layoutName, int32_t kind, int32_t unused,
                      const std::shared_ptr<host::IUserContext>& us) {
  if (us) {
    std::string layout = host::Require(us->stdlib()).getlayout(setName, layoutName, kind);
    if (!layout.empty()) return layout;
  }
  return GetBuiltInLayout(setName, layoutName, kind, unused);
}

std::string GetBuiltInLayout(const std::string& setName, const std::string& layoutName, int32_t kind,
                             int32_t /*unused*/) {
  host::TextTable store;
  store.RowSeparator(kStoreRowSeparator);
  store.ColumnSeparator(kStoreColumnSeparator);
  // Stored texts may carry backslash-n for a line break.
  store.TableText(runtime::Replace(kBuiltInStore, "\\n", "\r"));
  const std::string wantedName = runtime::LCase(layoutName);
  const std::string wantedKind = std::to_string(kind);
  for (int32_t row = store.FindRow(setName, 1, kSetColumn); row > 0;
       row = store.FindRow(setName, row + 1, kSetColumn)) {
    if (wantedName == runtime::LCase(store.TextArray(kNameColumn, row)) &&
        wantedKind == runtime::LCase(store.TextArray(kKindColumn, row))) {
      return store.TextArray(kLayoutColumn, row);
    }
  }
  return "";
}

}  // namespace velmoric::MyLayouts
