/*
 * Stands in for the host database in tests. A test scripts outcomes, answers and switches, the
 * code under test calls the IDatabase members, and the test then reads the shared CallLog. RunSql
 * and schemaInfo draw from the same outcome queue, so queued results are used up in call order
 * across both. Each result set stays in open_ under its name until CloseRS. Members that read a
 * set go through Open, which raises the closed-object error for a name that is not open. Each call
 * is logged before any other work, so a call that throws or fails still leaves its entry.
 */
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fakes/CallLog.h"
#include "host/HostServices.h"
#include "runtime/Conversions.h"
#include "runtime/Strings.h"

namespace velmoric::fakes {

// A result the fake database hands out: field names, their DataType texts (may be shorter than fields: the
// rest have no field-info object) and rows of cell texts.
struct FakeResult {
  std::vector<std::string> fields;
  std::vector<std::string> dataTypes;
  std::vector<std::vector<std::string>> rows;
};

// A recording fake of the host's database object. Every call is recorded in the log with its arguments.
// RunSql takes its outcomes from a queue (an empty successful result when the queue is empty); a failing
// outcome sets m_error. Sets are kept under the caller's names.
class FakeDatabase : public host::IDatabase {
 public:
  // The default log belongs to this fake alone; passing a shared log interleaves these calls with
  // those of other fakes, as FakeUserContext does.
  explicit FakeDatabase(std::shared_ptr<CallLog> log = std::make_shared<CallLog>()) : log_(std::move(log)) {}

  // Scripting.
  void QueueResult(FakeResult result) { outcomes_.push_back({true, std::move(result), ""}); }
  // A failure outcome carries an empty result; RunSql keeps only its message in error_ and opens
  // no set.
  void QueueFailure(const std::string& message) { outcomes_.push_back({false, {}, message}); }
  // Answers are keyed by the exact SQL text; setting the same text again replaces the earlier
  // answer.
  void SetGetSqlAnswer(const std::string& sql, runtime::Variant answer) { getSqlAnswers_[sql] = answer; }
  // Execute gives sql back with every occurrence of from replaced by to.
  void SetExecuteRewrite(const std::string& from, const std::string& to) { rewrite_ = {from, to}; }
  // schemaInfo opens its outcome under this name and returns the name, so tests read the schema
  // result like any other set.
  void SetSchemaSetName(const std::string& name) { schemaSetName_ = name; }
  // error_ is also overwritten by each failing RunSql outcome and is not cleared by a later
  // success.
  void SetError(const std::string& text) { error_ = text; }
  // fieldsInRS leaves the array unfilled and returns false.
  void SetFieldsUnavailable(bool value) { fieldsUnavailable_ = value; }

  // Inspection.
  CallLog& Log() { return *log_; }
  // Takes the first logged argument of every RunSql call, so failed and repeated statements appear
  // too, in call order.
  std::vector<std::string> SqlSent() const {
    std::vector<std::string> sql;
    for (const auto& call : log_->CallsTo("db", "RunSql")) sql.push_back(call.args[0].AsString());
    return sql;
  }
  // A name counts as open from a successful RunSql, schemaInfo or Execute until CloseRS for that
  // name.
  bool IsOpen(const std::string& setName) const { return open_.count(setName) > 0; }

  // host::IDatabase
  bool RunSql(const std::string& sql, const std::string& setName) override {
    log_->Record("db", "RunSql", {sql, setName});
    Outcome outcome = NextOutcome();
    if (!outcome.ok) {
      error_ = outcome.error;
      return false;
    }
    // A second successful run under the same name replaces the earlier result without a close.
    open_[setName] = outcome.result;
    return true;
  }
  std::string m_error() const override { return error_; }
  std::string getString(const std::string& setName, const std::string& columnSeparator,
                        const std::string& rowSeparator, const std::optional<runtime::Variant>& start,
                        int32_t count) override {
    log_->Record("db", "getString",
                 {setName, columnSeparator, rowSeparator, start ? *start : runtime::Variant(), count});
    const FakeResult& result = Open(setName);
    // start is one-based. For example, start 3 and count 2 over five rows give first 2 and last
    // min(5, 4) = 4, which are the third and fourth rows. A count of 0 runs to the last row.
    std::size_t first = start ? static_cast<std::size_t>(runtime::CLng(*start) - 1) : 0;
    std::size_t last = count == 0 ? result.rows.size() : std::min(result.rows.size(), first + count);
    std::string text;
    for (std::size_t r = first; r < last; ++r) {
      // Separators go only between rows and between cells, with none trailing; rows of different
      // lengths are joined as they stand.
      if (r > first) text += rowSeparator;
      for (std::size_t c = 0; c < result.rows[r].size(); ++c) {
        if (c > 0) text += columnSeparator;
        text += result.rows[r][c];
      }
    }
    return text;
  }
  void CloseRS(const std::string& setName) override {
    log_->Record("db", "CloseRS", {setName});
    open_.erase(setName);
  }
  void MoveFirst(const std::string& setName) override {
    log_->Record("db", "MoveFirst", {setName});
    // Only checks that the set is open; the fake keeps no cursor.
    Open(setName);
  }
  runtime::Variant getBookmark(const std::string& setName) override {
    log_->Record("db", "getBookmark", {setName});
    Open(setName);
    // Answers the same bookmark whatever has been called before.
    return runtime::Variant(int32_t{1});
  }
  int32_t Count(const std::string& setName) override {
    log_->Record("db", "Count", {setName});
    return static_cast<int32_t>(Open(setName).rows.size());
  }
  bool fieldsInRS(const std::string& setName, std::vector<std::string>& names) override {
    log_->Record("db", "fieldsInRS", {setName});
    // Returns before Open, so with this switch on even a closed set name gives false rather than
    // an error.
    if (fieldsUnavailable_) return false;
    names = Open(setName).fields;
    return true;
  }
  std::optional<host::FieldInfo> getFieldInfo(const std::string& fieldName,
                                              const std::string& setName) override {
    log_->Record("db", "getFieldInfo", {fieldName, setName});
    const FakeResult& result = Open(setName);
    // Looks only at positions that have both a name and a DataType text, so fields past the end of
    // dataTypes answer nullopt just as unknown names do; the first matching name wins.
    for (std::size_t i = 0; i < result.fields.size() && i < result.dataTypes.size(); ++i) {
      if (result.fields[i] == fieldName) return host::FieldInfo{runtime::Variant(result.dataTypes[i])};
    }
    return std::nullopt;
  }
  std::string schemaInfo(int32_t kind) override {
    log_->Record("db", "schemaInfo", {kind});
    // kind is ignored; the next queued outcome is used even when it was scripted as a failure, and
    // its empty result is opened.
    open_[schemaSetName_] = NextOutcome().result;
    return schemaSetName_;
  }
  std::string Execute(std::string& sql) override {
    log_->Record("db", "Execute", {sql});
    // Rewrites the caller's sql in place after the original text has been logged; an empty from
    // leaves it as it is.
    if (!rewrite_.first.empty()) sql = runtime::Replace(sql, rewrite_.first, rewrite_.second);
    // Every Execute reopens "exec" with an empty result, replacing any set already under that
    // name.
    open_["exec"] = {};
    return "exec";
  }
  runtime::Variant GetSql(const std::string& sql, const std::string& field,
                          const runtime::Variant& def) override {
    log_->Record("db", "GetSql", {sql, field, def});
    auto answer = getSqlAnswers_.find(sql);
    // SQL text without a scripted answer gets def back unchanged.
    return answer == getSqlAnswers_.end() ? def : answer->second;
  }

 private:
  struct Outcome {
    bool ok;
    FakeResult result;
    std::string error;
  };

  // The next scripted outcome; an empty successful result when none is left.
  Outcome NextOutcome() {
    // Nothing is popped here, so once the queue runs out it keeps answering success.
    if (outcomes_.empty()) return {true, {}, ""};
    Outcome outcome = std::move(outcomes_.front());
    outcomes_.pop_front();
    return outcome;
  }

  // Shared by every reader; because callers log first, the error is thrown after the call is
  // already recorded.
  const FakeResult& Open(const std::string& setName) const {
    auto found = open_.find(setName);
    if (found == open_.end())
      throw runtime::Error(3704, "Operation is not allowed when the object is closed.");
    return found->second;
  }

  std::shared_ptr<CallLog> log_;
  std::deque<Outcome> outcomes_;
  std::map<std::string, FakeResult> open_;
  std::map<std::string, runtime::Variant> getSqlAnswers_;
  std::pair<std::string, std::string> rewrite_;
  std::string schemaSetName_ = "schema";
  std::string error_;
  bool fieldsUnavailable_ = false;
};

}  // namespace velmoric::fakes
