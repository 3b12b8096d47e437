#include "cli/FieldNamesDatabase.h"

namespace velmoric::cli {

FieldNamesDatabase::FieldNamesDatabase(std::shared_ptr<host::IDatabase> inner) : inner_(std::move(inner)) {}

bool FieldNamesDatabase::RunSql(const std::string& sql, const std::string& setName) {
  names_.clear();
  if (!inner_->RunSql(sql, setName)) return false;
  std::vector<std::string> names;
  if (inner_->fieldsInRS(setName, names)) names_ = std::move(names);
  return true;
}

std::string FieldNamesDatabase::m_error() const {
  return inner_->m_error();
}

std::string FieldNamesDatabase::getString(const std::string& setName, const std::string& columnSeparator,
                                          const std::string& rowSeparator,
                                          const std::optional<runtime::Variant>& start, int32_t count) {
  return inner_->getString(setName, columnSeparator, rowSeparator, start, count);
}

void FieldNamesDatabase::CloseRS(const std::string& setName) {
  inner_->CloseRS(setName);
}

void FieldNamesDatabase::MoveFirst(const std::string& setName) {
  inner_->MoveFirst(setName);
}

runtime::Variant FieldNamesDatabase::getBookmark(const std::string& setName) {
  return inner_->getBookmark(setName);
}

int32_t FieldNamesDatabase::Count(const std::string& setName) {
  return inner_->Count(setName);
}

bool FieldNamesDatabase::fieldsInRS(const std::string& setName, std::vector<std::string>& names) {
  return inner_->fieldsInRS(setName, names);
}

std::optional<host::FieldInfo> FieldNamesDatabase::getFieldInfo(const std::string& fieldName,
                                                                const std::string& setName) {
  return inner_->getFieldInfo(fieldName, setName);
}

std::string FieldNamesDatabase::schemaInfo(int32_t kind) {
  return inner_->schemaInfo(kind);
}

std::string FieldNamesDatabase::Execute(std::string& sql) {
  return inner_->Execute(sql);
}

runtime::Variant FieldNamesDatabase::GetSql(const std::string& sql, const std::string& field,
                                            const runtime::Variant& def) {
  return inner_->GetSql(sql, field, def);
}

}  // namespace velmoric::cli
