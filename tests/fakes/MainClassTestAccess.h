/*
 * Gives tests direct reach into MainClass. Each static forwards to the private step or member of
 * the same name on the instance passed in. A test can drive one step on its own, or set up and
 * inspect state between steps. The member accessors return references, so assigning through them
 * changes the object itself; m_terminateNow is the exception and returns a copy. The class relies
 * on MainClass letting it reach those private members.
 */
#pragma once

#include <string>
#include <vector>

#include "report/MainClass.h"

namespace velmoric {

// The named test hook of MainClass: reaches its private steps and members without widening its public
// interface.
class MainClassTestAccess {
 public:
  // pending defaults to null, so a test can collect with or without an error already under way.
  static runtime::Variant p_CollectError(MainClass& m, const runtime::Error* pending = nullptr) {
    return m.p_CollectError(pending);
  }
  static void Class_Terminate(MainClass& m) { m.Class_Terminate(); }
  static bool p_SetVariables(MainClass& m, const std::string& params) { return m.p_SetVariables(params); }
  static bool p_SetSelection(MainClass& m) { return m.p_SetSelection(); }
  static bool p_SetTitleLine(MainClass& m) { return m.p_SetTitleLine(); }
  static bool p_GetData(MainClass& m) { return m.p_GetData(); }
  static runtime::Variant p_FormatCells(MainClass& m) { return m.p_FormatCells(); }
  static runtime::Variant p_FieldValue(MainClass& m, const std::string& name, const runtime::Variant& def) {
    return m.p_FieldValue(name, def);
  }
  static runtime::Variant p_LookupSql(MainClass& m, const std::string& name, const runtime::Variant& def) {
    return m.p_LookupSql(name, def);
  }
  // Arguments are forwarded exactly as given, so these hooks follow whatever parameters the
  // private methods take without restating them.
  template <typename... Args>
  static std::string p_GetNonBillableData(MainClass& m, Args&&... args) {
    return m.p_GetNonBillableData(std::forward<Args>(args)...);
  }
  template <typename... Args>
  static std::string p_GetBillableData(MainClass& m, Args&&... args) {
    return m.p_GetBillableData(std::forward<Args>(args)...);
  }
  template <typename... Args>
  static void p_WriteEmployeeBlock(MainClass& m, Args&&... args) {
    m.p_WriteEmployeeBlock(std::forward<Args>(args)...);
  }

  static host::TextTable& m_data(MainClass& m) { return m.m_data; }
  static host::TextTable& m_fields(MainClass& m) { return m.m_fields; }
  static host::TextTable& m_layout(MainClass& m) { return m.m_layout; }
  static int16_t& m_row(MainClass& m) { return m.m_row; }
  static std::vector<std::string>& m_params(MainClass& m) { return m.m_params; }
  static int16_t& m_paramCount(MainClass& m) { return m.m_paramCount; }
  static std::string& m_clientYear(MainClass& m) { return m.m_clientYear; }
  static std::string& m_clientNumber(MainClass& m) { return m.m_clientNumber; }
  static std::shared_ptr<host::IApplication>& m_excel(MainClass& m) { return m.m_excel; }
  static std::shared_ptr<host::IWorksheet>& m_sheet(MainClass& m) { return m.m_sheet; }
  // Returned by value, so tests can read this flag but cannot set it through the hook.
  static int16_t m_terminateNow(MainClass& m) { return m.m_terminateNow; }
};

}  // namespace velmoric
