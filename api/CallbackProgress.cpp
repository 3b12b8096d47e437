/*
 * Stores the latest text and the clamped percentage in members, so either setter can hand both to
 * the callback.
 */
#include "api/CallbackProgress.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "runtime/Conversions.h"
#include "runtime/Error.h"

namespace velmoric::api {

CallbackProgress::CallbackProgress(ProgressCallback callback) : callback_(std::move(callback)) {}

void CallbackProgress::setInformation(const std::string& text) {
  information_ = text;
  if (callback_) callback_(information_, percent_);
}

void CallbackProgress::setProgress(const runtime::Variant& value) {
  double percent = 0;
  try {
    percent = runtime::CDbl(value);
  } catch (const runtime::Error&) {
    return;
  }
  if (std::isnan(percent)) return;
  // For example, 150 is stored as 100 and -3 as 0.
  percent_ = std::clamp(percent, 0.0, 100.0);
  if (callback_) callback_(information_, percent_);
}

}  // namespace velmoric::api
