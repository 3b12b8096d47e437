/*
 * Wraps the host's database and user context so that each call is forwarded to the wrapped object
 * and leaves one transcript line through Record. The line holds the call's fields, then "=" and
 * the encoded answer, or "!", the error number and description before the error is rethrown
 * unchanged. Arguments are captured before the call runs, so a line shows the arguments as sent
 * and the answer as returned. RecordingUser serves as its own layout store, so layout lookups are
 * recorded too. Its db() hands out the database given at construction, not the wrapped context's.
 */
#include "record/RecordingHost.h"

#include "runtime/Error.h"
#include "transcript/Transcript.h"

namespace velmoric::comtest {
namespace {

using runtime::Variant;
using Fields = std::vector<std::string>;

// Runs the call and writes its line: the call's fields, then "=" and what answer() makes of the result, or
// "!" with the raised error, which then goes on to the caller.
template <typename Call, typename Answer>
auto Record(std::ostream& out, Fields fields, Call call, Answer answer) {
  // The line is written only when the call finishes, so a call that itself makes recorded calls
  // appears after them.
  try {
    auto result = call();
    fields.push_back("=");
    for (auto& field : answer(result)) fields.push_back(std::move(field));
    WriteLine(out, fields);
    return result;
  } catch (...) {
    // The error is read inside the handler, while the exception is still active. The bare throw
    // then passes the very same exception on to the caller.
    const runtime::Error error = runtime::CurrentError();
    fields.insert(fields.end(), {"!", std::to_string(error.Number()), error.Description()});
    WriteLine(out, fields);
    throw;
  }
}

// The same for a call without a result.
template <typename Call>
void RecordVoid(std::ostream& out, const Fields& fields, Call call) {
  // A dummy 0 result and an empty answer leave the line ending in a lone "=".
  Record(
      out, fields,
      [&] {
        call();
        return 0;
      },
      [](int) { return Fields{}; });
}

Fields Value(const Variant& value) {
  return {EncodeValue(value)};
}

Fields Text(const std::string& text) {
  return {EncodeValue(Variant(text))};
}

Fields Flag(bool value) {
  return {EncodeValue(Variant(value))};
}

}  // namespace

RecordingDatabase::RecordingDatabase(std::shared_ptr<host::IDatabase> inner, std::ostream& out)
    : inner_(std::move(inner)), out_(out) {}

bool RecordingDatabase::RunSql(const std::string& sql, const std::string& setName) {
  return Record(
      out_, {"RunSql", sql, setName}, [&] { return inner_->RunSql(sql, setName); }, Flag);
}

std::string RecordingDatabase::m_error() const {
  return Record(
      out_, {"m_error"}, [&] { return inner_->m_error(); }, Text);
}

std::string RecordingDatabase::getString(const std::string& setName, const std::string& columnSeparator,
                                         const std::string& rowSeparator,
                                         const std::optional<runtime::Variant>& start, int32_t count) {
  // An absent start is written as "-", so it differs from any encoded value.
  return Record(
      out_,
      {"getString", setName, columnSeparator, rowSeparator, start ? EncodeValue(*start) : "-",
       EncodeValue(Variant(count))},
      [&] { return inner_->getString(setName, columnSeparator, rowSeparator, start, count); }, Text);
}

void RecordingDatabase::CloseRS(const std::string& setName) {
  RecordVoid(out_, {"CloseRS", setName}, [&] { inner_->CloseRS(setName); });
}

void RecordingDatabase::MoveFirst(const std::string& setName) {
  RecordVoid(out_, {"MoveFirst", setName}, [&] { inner_->MoveFirst(setName); });
}

runtime::Variant RecordingDatabase::getBookmark(const std::string& setName) {
  return Record(
      out_, {"getBookmark", setName}, [&] { return inner_->getBookmark(setName); }, Value);
}

int32_t RecordingDatabase::Count(const std::string& setName) {
  return Record(
      out_, {"Count", setName}, [&] { return inner_->Count(setName); },
      [](int32_t count) { return Value(Variant(count)); });
}

// Answered by the result and then the names, one field each.
bool RecordingDatabase::fieldsInRS(const std::string& setName, std::vector<std::string>& names) {
  return Record(
      out_, {"fieldsInRS", setName}, [&] { return inner_->fieldsInRS(setName, names); },
      [&](bool filled) {
        Fields answer = Flag(filled);
        answer.insert(answer.end(), names.begin(), names.end());
        return answer;
      });
}

// Answered by "-" when there is no field-info object, else its DataType.
std::optional<host::FieldInfo> RecordingDatabase::getFieldInfo(const std::string& fieldName,
                                                               const std::string& setName) {
  return Record(
      out_, {"getFieldInfo", fieldName, setName}, [&] { return inner_->getFieldInfo(fieldName, setName); },
      [](const std::optional<host::FieldInfo>& info) { return info ? Value(info->DataType) : Fields{"-"}; });
}

std::string RecordingDatabase::schemaInfo(int32_t kind) {
  return Record(
      out_, {"schemaInfo", EncodeValue(Variant(kind))}, [&] { return inner_->schemaInfo(kind); }, Text);
}

// Answered by the set's name and the statement as it comes back.
std::string RecordingDatabase::Execute(std::string& sql) {
  // The "Execute" field copies sql before the call, while the answer adds sql as the call left it.
  // An inner Execute that rewrites the statement therefore shows both forms on one line.
  return Record(
      out_, {"Execute", sql}, [&] { return inner_->Execute(sql); },
      [&](const std::string& name) {
        Fields answer = Text(name);
        answer.push_back(EncodeValue(Variant(sql)));
        return answer;
      });
}

runtime::Variant RecordingDatabase::GetSql(const std::string& sql, const std::string& field,
                                           const runtime::Variant& def) {
  return Record(
      out_, {"GetSql", sql, field, EncodeValue(def)}, [&] { return inner_->GetSql(sql, field, def); }, Value);
}

RecordingUser::RecordingUser(std::shared_ptr<host::IUserContext> inner,
                             std::shared_ptr<host::IDatabase> database, std::ostream& out)
    : inner_(std::move(inner)), database_(std::move(database)), out_(out) {}

runtime::Variant RecordingUser::getprop(const std::string& name, const runtime::Variant& def) {
  return Record(
      out_, {"getprop", name, EncodeValue(def)}, [&] { return inner_->getprop(name, def); }, Value);
}

// Handing out the stored database, typically the recording one, means that component calls through
// db() are written to the transcript too.
std::shared_ptr<host::IDatabase> RecordingUser::db() {
  return database_;
}

std::shared_ptr<host::ILayoutStore> RecordingUser::stdlib() {
  // shared_from_this requires this object to be owned by a shared_ptr already. Made any other way,
  // it cannot hand itself out.
  return shared_from_this();
}

std::string RecordingUser::getlayout(const std::string& layoutSet, const std::string& layoutName,
                                     int32_t kind) {
  return Record(
      out_, {"getlayout", layoutSet, layoutName, EncodeValue(Variant(kind))},
      [&] { return host::Require(inner_->stdlib()).getlayout(layoutSet, layoutName, kind); }, Text);
}

}  // namespace velmoric::comtest
