#pragma once

#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "host/HostServices.h"
#include "sheet/MemoryWorkbook.h"
#include "xlsx/XlsxStream.h"

// The report's progress as the command line takes it, with the sheet's finished rows sealed on the side: at
// each progress call the report's sheet seals the rows above those written since the call before (per
// employee, the previous block once the next one is written). They go to the sheet's row store, and with
// xlsx options to the .xlsx on a writer thread while the report goes on (a PDF is drawn from the store at the
// save). The report's calls, their order and their thread stay as they are.
namespace velmoric::cli {

class SealingProgress final : public host::IProgressSink {
 public:
  SealingProgress(std::shared_ptr<host::IProgressSink> next, std::shared_ptr<workbook::Application> excel,
                  std::optional<workbook::StreamOptions> xlsx);

  void setInformation(const std::string& text) override;
  void setProgress(const runtime::Variant& value) override;

  // Raises what went wrong while sealing, if anything did: the save would fail the same way.
  void RaiseFailure() const;

 private:
  void Seal();

  std::shared_ptr<host::IProgressSink> next_;
  std::shared_ptr<workbook::Application> excel_;
  std::optional<workbook::StreamOptions> xlsx_;
  const workbook::Worksheet* streamed_ = nullptr;  // the sheet that streams, once one does
  bool stopped_ = false;
  std::exception_ptr failure_;
};

}  // namespace velmoric::cli
