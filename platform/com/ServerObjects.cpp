/*
 * Implements the automation methods of the two creatable classes by forwarding each one to the
 * wrapped report or database object. Every method runs its body inside Guard and returns Guard's
 * HRESULT, so errors raised there, such as InvalidCall for a missing out-parameter, decide the
 * method's result. Arguments arrive as BSTRs, pointers and dispatch references and become the
 * component's strings, optionals and adapters before the call; results go back through ToBstr and
 * Flag.
 */
#include "ServerObjects.h"

#include <windows.h>

#include "ComText.h"
#include "HostAdapters.h"
#include "SpreadsheetAdapters.h"

namespace velmoric::com {
namespace {

// Out-parameters and references the caller must supply; a null one is an invalid call.
template <typename T>
T& Required(T* pointer) {
  if (!pointer) runtime::Raise(runtime::ErrorNumber::InvalidCall);
  return *pointer;
}

// A null reference and a reference to null both give null, which the setters below store as an
// empty pointer, so passing Nothing clears what was set before.
IDispatch* Given(IDispatch** reference) {
  return reference ? *reference : nullptr;
}

VARIANT_BOOL Flag(bool value) {
  return value ? VARIANT_TRUE : VARIANT_FALSE;
}

std::shared_ptr<host::IUserContext> UserContextOf(IDispatch** rhs) {
  IDispatch* us = Given(rhs);
  // A host object is wrapped in UserContextAdapter; Nothing gives an empty context.
  return us ? std::make_shared<UserContextAdapter>(us) : nullptr;
}

}  // namespace

MainClassObject::MainClassObject() : AutomationObject(this, IID__MainClass) {}

HRESULT MainClassObject::get_m_error(BSTR* value) {
  return Guard([&] { Required(value) = ToBstr(report_.m_error); });
}

HRESULT MainClassObject::put_m_error(BSTR value) {
  return Guard([&] { report_.m_error = FromBstr(value); });
}

HRESULT MainClassObject::putref_us(IDispatch** rhs) {
  return Guard([&] { report_.us = UserContextOf(rhs); });
}

HRESULT MainClassObject::putref_SetMother(IDispatch** rhs) {
  return Guard([&] {
    IDispatch* sink = Given(rhs);
    report_.SetMother = sink ? std::make_shared<ProgressSinkAdapter>(sink) : nullptr;
  });
}

HRESULT MainClassObject::setExcelObj(IDispatch** o, VARIANT* result) {
  return Guard([&] {
    IDispatch* application = Given(o);
    report_.setExcelObj(application ? std::make_shared<ApplicationAdapter>(application) : nullptr);
    // The result is optional; when given, it is left empty.
    if (result) VariantInit(result);
  });
}

HRESULT MainClassObject::put_TerminateNow(VARIANT_BOOL* rhs) {
  // Any nonzero VARIANT_BOOL counts as true, not only VARIANT_TRUE.
  return Guard([&] { report_.TerminateNow(Required(rhs) != VARIANT_FALSE); });
}

HRESULT MainClassObject::get_Eof(VARIANT_BOOL* result) {
  return Guard([&] { Required(result) = Flag(report_.Eof()); });
}

HRESULT MainClassObject::CloseRS() {
  return Guard([&] { report_.CloseRS(); });
}

HRESULT MainClassObject::get_RecordCount(LONG* result) {
  return Guard([&] { Required(result) = static_cast<LONG>(report_.RecordCount()); });
}

HRESULT MainClassObject::MoveFirst() {
  return Guard([&] { report_.MoveFirst(); });
}

HRESULT MainClassObject::MoveLast() {
  return Guard([&] { report_.MoveLast(); });
}

HRESULT MainClassObject::MoveNext() {
  return Guard([&] { report_.MoveNext(); });
}

HRESULT MainClassObject::MovePrevious() {
  return Guard([&] { report_.MovePrevious(); });
}

HRESULT MainClassObject::RunSql(BSTR* strSQL, BSTR* result) {
  return Guard([&] {
    // The query runs before result is checked, so a null result still runs it and then fails with
    // InvalidCall.
    const std::string rows = report_.RunSql(FromBstr(Required(strSQL)));
    Required(result) = ToBstr(rows);
  });
}

HRESULT MainClassObject::GetSql(BSTR* strSQL, BSTR* result) {
  return Guard([&] {
    const std::string value = report_.GetSql(FromBstr(Required(strSQL)));
    Required(result) = ToBstr(value);
  });
}

HRESULT MainClassObject::OpenRs(BSTR* params, short* pagesize, VARIANT_BOOL* result) {
  return Guard([&] {
    std::optional<int16_t> size;
    // A missing page size reaches OpenRs as an empty optional, while params and result must be
    // given.
    if (pagesize) size = *pagesize;
    const bool written = report_.OpenRs(FromBstr(Required(params)), size);
    Required(result) = Flag(written);
  });
}

HRESULT MainClassObject::FixBrokenVal(BSTR* s, double* result) {
  return Guard([&] {
    const double value = report_.FixBrokenVal(FromBstr(Required(s)));
    Required(result) = value;
  });
}

HRESULT MainClassObject::hentkolonneNavn(LONG* colnr, BSTR* result) {
  return Guard([&] {
    // LONG and int32_t have the same width on Windows, so the cast keeps every column number.
    const std::string letters = report_.hentkolonneNavn(static_cast<int32_t>(Required(colnr)));
    Required(result) = ToBstr(letters);
  });
}

DBObject::DBObject() : AutomationObject(this, IID__DB) {}

HRESULT DBObject::get_m_error(BSTR* value) {
  return Guard([&] { Required(value) = ToBstr(db_.m_error); });
}

HRESULT DBObject::put_m_error(BSTR value) {
  return Guard([&] { db_.m_error = FromBstr(value); });
}

HRESULT DBObject::putref_us(IDispatch** rhs) {
  return Guard([&] { db_.us = UserContextOf(rhs); });
}

HRESULT DBObject::getClientName(BSTR* result) {
  return Guard([&] {
    const std::string name = db_.getClientName();
    Required(result) = ToBstr(name);
  });
}

HRESULT DBObject::getReportData(BSTR* conf_ProsjektFra, BSTR* conf_ProsjektTil, BSTR* conf_PeriodeFra,
                                BSTR* conf_PeriodeTil, BSTR* result) {
  return Guard([&] {
    // All four bounds must be given; any missing one raises InvalidCall before getReportData runs.
    const std::string table =
        db_.getReportData(FromBstr(Required(conf_ProsjektFra)), FromBstr(Required(conf_ProsjektTil)),
                          FromBstr(Required(conf_PeriodeFra)), FromBstr(Required(conf_PeriodeTil)));
    Required(result) = ToBstr(table);
  });
}

}  // namespace velmoric::com
