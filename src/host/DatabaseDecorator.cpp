/*
 * Passes each database call on unchanged to the wrapped object in inner_. A subclass overrides
 * only the calls it alters and inherits the pass-through for the rest, reaching the wrapped object
 * through Inner(). The only state is the shared pointer to the inner object. Results,
 * out-parameters and raised errors of the inner object reach the caller as they are.
 */
#include "host/DatabaseDecorator.h"

namespace velmoric::host {

bool DatabaseDecorator::RunSql(const std::string& sql, const std::string& setName) {
  return inner_->RunSql(sql, setName);
}

// The reason comes from the inner object, so a subclass that wraps RunSql but not m_error still
// reports the inner failure.
std::string DatabaseDecorator::m_error() const {
  return inner_->m_error();
}

std::string DatabaseDecorator::getString(const std::string& setName, const std::string& columnSeparator,
                                         const std::string& rowSeparator,
                                         const std::optional<runtime::Variant>& start, int32_t count) {
  return inner_->getString(setName, columnSeparator, rowSeparator, start, count);
}

void DatabaseDecorator::CloseRS(const std::string& setName) {
  inner_->CloseRS(setName);
}

void DatabaseDecorator::MoveFirst(const std::string& setName) {
  inner_->MoveFirst(setName);
}

runtime::Variant DatabaseDecorator::getBookmark(const std::string& setName) {
  return inner_->getBookmark(setName);
}

int32_t DatabaseDecorator::Count(const std::string& setName) {
  return inner_->Count(setName);
}

bool DatabaseDecorator::fieldsInRS(const std::string& setName, std::vector<std::string>& names) {
  return inner_->fieldsInRS(setName, names);
}

std::optional<FieldInfo> DatabaseDecorator::getFieldInfo(const std::string& fieldName,
                                                         const std::string& setName) {
  return inner_->getFieldInfo(fieldName, setName);
}

std::string DatabaseDecorator::schemaInfo(int32_t kind) {
  return inner_->schemaInfo(kind);
}

// sql goes on by reference, so a statement the inner object rewrites comes back rewritten to the
// caller.
std::string DatabaseDecorator::Execute(std::string& sql) {
  return inner_->Execute(sql);
}

runtime::Variant DatabaseDecorator::GetSql(const std::string& sql, const std::string& field,
                                           const runtime::Variant& def) {
  return inner_->GetSql(sql, field, def);
}

}  // namespace velmoric::host
