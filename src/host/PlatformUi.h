#pragma once

#include <memory>
#include <string>

namespace velmoric::host {

// The few user-interface services of the platform that the component uses.
class IPlatformUi {
 public:
  virtual ~IPlatformUi() = default;
  // Sets the screen mouse pointer back to its default shape.
  virtual void ResetMousePointer() = 0;
  // A message box with only an OK button and no title of its own.
  virtual void MessageBox(const std::string& text) = 0;
  // Lets the platform handle pending user-interface events.
  virtual void DoEvents() = 0;
  // Seconds since midnight, with fractions.
  virtual double Timer() = 0;
};

// Without a user interface: no pointer, no box, no events; the real clock.
class HeadlessUi : public IPlatformUi {
 public:
  void ResetMousePointer() override {}
  void MessageBox(const std::string&) override {}
  void DoEvents() override {}
  double Timer() override;
};

// The platform's services for this process; a headless one until the host installs its own.
IPlatformUi& PlatformUi();
void SetPlatformUi(std::shared_ptr<IPlatformUi> ui);

}  // namespace velmoric::host
