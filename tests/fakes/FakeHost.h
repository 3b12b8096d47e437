#pragma once

#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "fakes/CallLog.h"
#include "fakes/FakeDatabase.h"
#include "host/HostServices.h"
#include "host/PlatformUi.h"

namespace velmoric::fakes {

// Recording fake of the host's layout store; answers "" unless a layout was scripted.
class FakeLayoutStore : public host::ILayoutStore {
 public:
  explicit FakeLayoutStore(std::shared_ptr<CallLog> log) : log_(std::move(log)) {}
  void SetLayout(const std::string& set, const std::string& name, int32_t kind, const std::string& text) {
    layouts_[{set, name, kind}] = text;
  }
  std::string getlayout(const std::string& layoutSet, const std::string& layoutName, int32_t kind) override {
    log_->Record("stdlib", "getlayout", {layoutSet, layoutName, kind});
    auto found = layouts_.find({layoutSet, layoutName, kind});
    return found == layouts_.end() ? "" : found->second;
  }

 private:
  std::shared_ptr<CallLog> log_;
  std::map<std::tuple<std::string, std::string, int32_t>, std::string> layouts_;
};

// Recording fake of the user context. getprop answers the scripted setting or the default it is given; by
// default the client year is 2024 and the client number 1.
class FakeUserContext : public host::IUserContext {
 public:
  explicit FakeUserContext(std::shared_ptr<CallLog> log = std::make_shared<CallLog>())
      : log_(log),
        database_(std::make_shared<FakeDatabase>(log)),
        layouts_(std::make_shared<FakeLayoutStore>(log)) {
    props_["client_year"] = runtime::Variant(int32_t{2024});
    props_["client_number"] = runtime::Variant("1");
  }

  void SetProp(const std::string& name, runtime::Variant value) { props_[name] = std::move(value); }
  void RemoveProp(const std::string& name) { props_.erase(name); }
  void SetDatabase(std::shared_ptr<FakeDatabase> database) { database_ = std::move(database); }
  FakeDatabase& Database() { return *database_; }
  FakeLayoutStore& Layouts() { return *layouts_; }
  CallLog& Log() { return *log_; }

  runtime::Variant getprop(const std::string& name, const runtime::Variant& def) override {
    log_->Record("us", "getprop", {name, def});
    auto found = props_.find(name);
    return found == props_.end() ? def : found->second;
  }
  std::shared_ptr<host::IDatabase> db() override {
    log_->Record("us", "db");
    return database_;
  }
  std::shared_ptr<host::ILayoutStore> stdlib() override {
    log_->Record("us", "stdlib");
    return layouts_;
  }

 private:
  std::shared_ptr<CallLog> log_;
  std::shared_ptr<FakeDatabase> database_;
  std::shared_ptr<FakeLayoutStore> layouts_;
  std::map<std::string, runtime::Variant> props_;
};

// Recording fake of the progress sink; keeps the values with their types.
class FakeProgressSink : public host::IProgressSink {
 public:
  explicit FakeProgressSink(std::shared_ptr<CallLog> log = std::make_shared<CallLog>())
      : log_(std::move(log)) {}
  void setInformation(const std::string& text) override {
    log_->Record("SetMother", "setInformation", {text});
  }
  void setProgress(const runtime::Variant& value) override {
    log_->Record("SetMother", "setProgress", {value});
  }
  std::vector<runtime::Variant> Progress() const {
    std::vector<runtime::Variant> values;
    for (const auto& call : log_->CallsTo("SetMother", "setProgress")) values.push_back(call.args[0]);
    return values;
  }
  std::vector<std::string> Information() const {
    std::vector<std::string> texts;
    for (const auto& call : log_->CallsTo("SetMother", "setInformation"))
      texts.push_back(call.args[0].AsString());
    return texts;
  }
  CallLog& Log() { return *log_; }

 private:
  std::shared_ptr<CallLog> log_;
};

// Recording fake of the platform's user-interface services; Timer answers from a script, then repeats the
// last value plus the step.
class FakePlatformUi : public host::IPlatformUi {
 public:
  explicit FakePlatformUi(std::shared_ptr<CallLog> log = std::make_shared<CallLog>())
      : log_(std::move(log)) {}
  void SetClock(double start, double step) {
    now_ = start;
    step_ = step;
  }
  void ResetMousePointer() override { log_->Record("ui", "ResetMousePointer"); }
  void MessageBox(const std::string& text) override { log_->Record("ui", "MessageBox", {text}); }
  void DoEvents() override { log_->Record("ui", "DoEvents"); }
  double Timer() override {
    log_->Record("ui", "Timer");
    const double value = now_;
    now_ += step_;
    return value;
  }
  CallLog& Log() { return *log_; }

 private:
  std::shared_ptr<CallLog> log_;
  double now_ = 0;
  double step_ = 0;
};

// Installs a platform UI for the lifetime of a test and restores the headless one afterwards.
class ScopedPlatformUi {
 public:
  explicit ScopedPlatformUi(std::shared_ptr<host::IPlatformUi> ui) { host::SetPlatformUi(std::move(ui)); }
  ~ScopedPlatformUi() { host::SetPlatformUi(nullptr); }
  ScopedPlatformUi(const ScopedPlatformUi&) = delete;
  ScopedPlatformUi& operator=(const ScopedPlatformUi&) = delete;
};

}  // namespace velmoric::fakes
