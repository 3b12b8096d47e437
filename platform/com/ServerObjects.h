/*
 * Declares the two COM classes the module serves. Each combines its generated dual interface with
 * AutomationObject and holds one component object by value, to which every method forwards; a host
 * object passed in is wrapped in an adapter before that object sees it.
 */
#pragma once

#include "AutomationObject.h"
#include "Velmoric.h"
#include "db/DB.h"
#include "report/MainClass.h"

namespace velmoric::com {

// The creatable class MainClass: the report object behind its dual interface _MainClass. The host's objects
// handed to it are wrapped in the late-bound adapters; releasing the object runs the report object's
// Class_Terminate.
class MainClassObject final : public _MainClass, public AutomationObject {
 public:
  MainClassObject();
  VELMORIC_AUTOMATION_MEMBERS

  HRESULT STDMETHODCALLTYPE get_m_error(BSTR* value) override;
  HRESULT STDMETHODCALLTYPE put_m_error(BSTR value) override;
  HRESULT STDMETHODCALLTYPE putref_us(IDispatch** rhs) override;
  // The progress sink is wrapped in ProgressSinkAdapter; Nothing clears it.
  HRESULT STDMETHODCALLTYPE putref_SetMother(IDispatch** rhs) override;
  HRESULT STDMETHODCALLTYPE setExcelObj(IDispatch** o, VARIANT* result) override;
  HRESULT STDMETHODCALLTYPE put_TerminateNow(VARIANT_BOOL* rhs) override;
  HRESULT STDMETHODCALLTYPE get_Eof(VARIANT_BOOL* result) override;
  HRESULT STDMETHODCALLTYPE CloseRS() override;
  HRESULT STDMETHODCALLTYPE get_RecordCount(LONG* result) override;
  HRESULT STDMETHODCALLTYPE MoveFirst() override;
  HRESULT STDMETHODCALLTYPE MoveLast() override;
  HRESULT STDMETHODCALLTYPE MoveNext() override;
  HRESULT STDMETHODCALLTYPE MovePrevious() override;
  HRESULT STDMETHODCALLTYPE RunSql(BSTR* strSQL, BSTR* result) override;
  HRESULT STDMETHODCALLTYPE GetSql(BSTR* strSQL, BSTR* result) override;
  HRESULT STDMETHODCALLTYPE OpenRs(BSTR* params, short* pagesize, VARIANT_BOOL* result) override;
  HRESULT STDMETHODCALLTYPE FixBrokenVal(BSTR* s, double* result) override;
  HRESULT STDMETHODCALLTYPE hentkolonneNavn(LONG* colnr, BSTR* result) override;

 private:
  // Held by value, so it lives exactly as long as this COM object and is destroyed with it.
  MainClass report_;
};

// The creatable class DB behind its dual interface _DB.
class DBObject final : public _DB, public AutomationObject {
 public:
  DBObject();
  VELMORIC_AUTOMATION_MEMBERS

  HRESULT STDMETHODCALLTYPE get_m_error(BSTR* value) override;
  HRESULT STDMETHODCALLTYPE put_m_error(BSTR value) override;
  HRESULT STDMETHODCALLTYPE putref_us(IDispatch** rhs) override;
  HRESULT STDMETHODCALLTYPE getClientName(BSTR* result) override;
  HRESULT STDMETHODCALLTYPE getReportData(BSTR* conf_ProsjektFra, BSTR* conf_ProsjektTil,
                                          BSTR* conf_PeriodeFra, BSTR* conf_PeriodeTil,
                                          BSTR* result) override;

 private:
  // The database object behind every method; like report_, it is created and destroyed with the
  // COM object.
  DB db_;
};

}  // namespace velmoric::com
