#include "host/PlatformUi.h"

#include <chrono>
#include <ctime>

namespace velmoric::host {
namespace {

std::shared_ptr<IPlatformUi>& Installed() {
  static std::shared_ptr<IPlatformUi> ui = std::make_shared<HeadlessUi>();
  return ui;
}

}  // namespace

double HeadlessUi::Timer() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  // One buffer for the process on Linux, where the command line runs on one thread; one per thread in the
  // Windows C runtime, where the automation server's apartments may ask at the same time.
  const std::tm local = *std::localtime(&seconds);
  const auto fraction =
      std::chrono::duration<double>(now - std::chrono::system_clock::from_time_t(seconds)).count();
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + fraction;
}

IPlatformUi& PlatformUi() {
  return *Installed();
}

void SetPlatformUi(std::shared_ptr<IPlatformUi> ui) {
  Installed() = ui ? std::move(ui) : std::make_shared<HeadlessUi>();
}

}  // namespace velmoric::host
