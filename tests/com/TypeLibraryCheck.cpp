// Checks the server's registration from a client's point of view, under Wine or Windows.
//
//   velmoric_tlbcheck registered   the type library is registered and describes both classes exactly: names,
//                                  identifiers, member order (vtable slots), kinds, dispatch ids, parameter
//                                  types and flags; both ProgIDs lead to their class, whose server is
//                                  in-process with the apartment model, and objects can be created.
//   velmoric_tlbcheck absent       neither ProgID nor class nor type library is registered in this view.
//
// Prints one line per failed check and a closing "N passed, N failed"; exit code 0 only when all passed.
#include <ole2.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Velmoric.h"

namespace {

// Counters shared by every Check. main prints them at the end and returns 1 if any check failed.
int passed = 0;
int failed = 0;

// Records a failure and keeps going, so one run reports every failed check instead of stopping at
// the first.
void Check(bool ok, const std::string& what) {
  if (ok) {
    ++passed;
  } else {
    ++failed;
    std::printf("FAILED: %s\n", what.c_str());
  }
}

// Keeps each UTF-16 unit below 128 and turns every other into '?', so L"Tromsø" becomes "Troms?".
// A null pointer gives "".
std::string Narrow(const wchar_t* text) {
  std::string result;
  for (; text && *text; ++text) result += static_cast<char>(*text < 128 ? *text : '?');
  return result;
}

// Builds the type's name by recursion through pointers: VT_PTR over VT_DISPATCH gives "IDispatch*"
// + "*" = "IDispatch**". Any type not listed shows as "vt" and its number, so it never matches an
// expected entry.
std::string TypeText(const TYPEDESC& type) {
  switch (type.vt) {
    case VT_PTR:
      return TypeText(*type.lptdesc) + "*";
    case VT_BSTR:
      return "BSTR";
    case VT_I2:
      return "short";
    case VT_I4:
      return "long";
    case VT_R8:
      return "double";
    case VT_BOOL:
      return "VARIANT_BOOL";
    case VT_VARIANT:
      return "VARIANT";
    case VT_DISPATCH:
      return "IDispatch*";
    case VT_HRESULT:
      return "HRESULT";
    default:
      return "vt" + std::to_string(type.vt);
  }
}

// Values outside the four invoke kinds come out as "?", which no expected entry contains.
std::string KindText(INVOKEKIND kind) {
  switch (kind) {
    case INVOKE_FUNC:
      return "method";
    case INVOKE_PROPERTYGET:
      return "propget";
    case INVOKE_PROPERTYPUT:
      return "propput";
    case INVOKE_PROPERTYPUTREF:
      return "propputref";
  }
  return "?";
}

// Flags are written in a fixed order with the trailing comma removed. For example, in, out,
// optional and hasdefault give "[in,out,optional,default]", and no flags give "[]".
std::string ParamFlags(USHORT flags) {
  std::string text;
  if (flags & PARAMFLAG_FIN) text += "in,";
  if (flags & PARAMFLAG_FOUT) text += "out,";
  if (flags & PARAMFLAG_FOPT) text += "optional,";
  if (flags & PARAMFLAG_FHASDEFAULT) text += "default,";
  if (flags & PARAMFLAG_FRETVAL) text += "retval,";
  if (!text.empty()) text.pop_back();
  return "[" + text + "]";
}

// "id kind name([flags]type name, ...)" for one function of an interface.
std::string Describe(ITypeInfo* info, const FUNCDESC& function) {
  // GetNames returns the member name first and then the parameter names, at most 16 here. count
  // can be less than cParams + 1, so a parameter without a name is written without one.
  BSTR names[16] = {};
  UINT count = 0;
  info->GetNames(function.memid, names, 16, &count);
  char id[16];
  // The member id is printed as eight hex digits, so 0x60030002 becomes "60030002", matching the
  // expected lists.
  std::snprintf(id, sizeof id, "%08lx", static_cast<unsigned long>(function.memid));
  std::string text = std::string(id) + " " + KindText(function.invkind) + " " + Narrow(names[0]) + "(";
  for (SHORT i = 0; i < function.cParams; ++i) {
    const ELEMDESC& parameter = function.lprgelemdescParam[i];
    if (i > 0) text += ", ";
    text += ParamFlags(parameter.paramdesc.wParamFlags) + TypeText(parameter.tdesc);
    if (static_cast<UINT>(i + 1) < count) text += " " + Narrow(names[i + 1]);
  }
  // The names are freed only after the text is built, because Narrow reads them.
  for (UINT i = 0; i < count; ++i) SysFreeString(names[i]);
  return text + ")";
}

// Entries are in vtable order; entry i must sit in slot 7 + i. The get and put of m_error share
// one dispatch id.
const std::vector<std::string> kMainClass = {
    "40030000 propget m_error([out,retval]BSTR*)",
    "40030000 propput m_error([in]BSTR)",
    "60030000 propputref us([in,out]IDispatch**)",
    "60030001 propputref SetMother([in,out]IDispatch**)",
    "60030002 method setExcelObj([in,out]IDispatch** o, [out,retval]VARIANT* result)",
    "60030003 propput TerminateNow([in,out]VARIANT_BOOL*)",
    "60030004 propget Eof([out,retval]VARIANT_BOOL* result)",
    "60030005 method CloseRS()",
    "60030006 propget RecordCount([out,retval]long* result)",
    "60030007 method MoveFirst()",
    "60030008 method MoveLast()",
    "60030009 method MoveNext()",
    "6003000a method MovePrevious()",
    "6003000b method RunSql([in,out]BSTR* strSQL, [out,retval]BSTR* result)",
    "6003000c method GetSql([in,out]BSTR* strSQL, [out,retval]BSTR* result)",
    "6003000d method OpenRs([in,out]BSTR* params, [in,out,optional,default]short* pagesize, "
    "[out,retval]VARIANT_BOOL* result)",
    "6003000e method FixBrokenVal([in,out]BSTR* s, [out,retval]double* result)",
    "6003000f method hentkolonneNavn([in,out]long* colnr, [out,retval]BSTR* result)",
};

const std::vector<std::string> kDB = {
    "40030000 propget m_error([out,retval]BSTR*)",
    "40030000 propput m_error([in]BSTR)",
    "60030000 propputref us([in,out]IDispatch**)",
    "60030001 method getClientName([out,retval]BSTR* result)",
    "60030002 method getReportData([in,out]BSTR* conf_ProsjektFra, [in,out]BSTR* conf_ProsjektTil, "
    "[in,out]BSTR* conf_PeriodeFra, [in,out]BSTR* conf_PeriodeTil, [out,retval]BSTR* result)",
};

// The property puts' value parameters carry no name of their own in the library; compare without it.
std::string WithoutValueName(std::string text) {
  // Only these property accessors are normalised. If their parameter list holds a single parameter
  // (no ", "), the text after the last blank, the parameter's name, is dropped. "[in]BSTR" has no
  // blank and stays as it is. Both the described and the expected text pass through here, so they
  // compare alike.
  for (const char* kind : {"propget m_error", "propput m_error", "propputref us", "propputref SetMother",
                           "propput TerminateNow"}) {
    if (text.find(kind) == std::string::npos) continue;
    const auto open = text.find('(');
    const auto close = text.rfind(')');
    std::string inside = text.substr(open + 1, close - open - 1);
    const auto blank = inside.rfind(' ');
    if (blank != std::string::npos && inside.find(", ") == std::string::npos) inside.resize(blank);
    text = text.substr(0, open + 1) + inside + ")";
  }
  return text;
}

// GetTypeInfoOfGuid on a dual interface gives its dispatch view. GetRefTypeOfImplType(-1) on that
// view leads to the vtable view, whose functions carry slot offsets and HRESULT returns.
void CheckInterface(ITypeLib* library, REFIID iid, const char* name,
                    const std::vector<std::string>& expected) {
  ITypeInfo* dispatch = nullptr;
  // Returning the void Check records the failure and leaves, since nothing further can be examined
  // without the type info.
  if (FAILED(library->GetTypeInfoOfGuid(iid, &dispatch)))
    return Check(false, std::string(name) + " not found");
  TYPEATTR* attributes = nullptr;
  dispatch->GetTypeAttr(&attributes);
  Check((attributes->wTypeFlags & TYPEFLAG_FDUAL) != 0, std::string(name) + " is dual");
  dispatch->ReleaseTypeAttr(attributes);
  BSTR typeName = nullptr;
  dispatch->GetDocumentation(MEMBERID_NIL, &typeName, nullptr, nullptr, nullptr);
  Check(Narrow(typeName) == name, std::string("interface name ") + Narrow(typeName));
  SysFreeString(typeName);
  // The vtable view of the dual interface.
  HREFTYPE vtableRef = 0;
  ITypeInfo* vtable = nullptr;
  if (FAILED(dispatch->GetRefTypeOfImplType(-1, &vtableRef)) ||
      FAILED(dispatch->GetRefTypeInfo(vtableRef, &vtable))) {
    dispatch->Release();
    return Check(false, std::string(name) + " has no vtable view");
  }
  vtable->GetTypeAttr(&attributes);
  Check(attributes->typekind == TKIND_INTERFACE, std::string(name) + " vtable view is an interface");
  const UINT functions = attributes->cFuncs;
  vtable->ReleaseTypeAttr(attributes);
  // The count is reported on its own; the loop compares only up to the shorter of the two lists,
  // so extra or missing members show here and not as slot mismatches.
  Check(functions == expected.size(), std::string(name) + " has " + std::to_string(functions) + " functions");
  for (UINT i = 0; i < functions && i < expected.size(); ++i) {
    FUNCDESC* function = nullptr;
    vtable->GetFuncDesc(i, &function);
    const std::string described = WithoutValueName(Describe(vtable, *function));
    Check(described == WithoutValueName(expected[i]),
          "slot " + std::to_string(i) + ": got '" + described + "', expected '" + expected[i] + "'");
    // IUnknown's three and IDispatch's four methods fill the first seven slots. On a 64-bit build,
    // oVft 56 / 8 gives slot 7 for function 0, and on 32-bit 28 / 4 gives the same.
    const auto slot = static_cast<std::size_t>(function->oVft) / sizeof(void*);
    Check(slot == 7 + i, std::string(name) + " slot of function " + std::to_string(i));
    Check(function->elemdescFunc.tdesc.vt == VT_HRESULT, "returns HRESULT");
    vtable->ReleaseFuncDesc(function);
  }
  vtable->Release();
  dispatch->Release();
}

// Checks the coclass's name, that it is creatable, and that its first implemented interface is
// marked default and is the given interface.
void CheckClass(ITypeLib* library, REFCLSID clsid, const char* name, REFIID iid) {
  ITypeInfo* info = nullptr;
  if (FAILED(library->GetTypeInfoOfGuid(clsid, &info))) return Check(false, std::string(name) + " coclass");
  BSTR typeName = nullptr;
  info->GetDocumentation(MEMBERID_NIL, &typeName, nullptr, nullptr, nullptr);
  Check(Narrow(typeName) == name, std::string("coclass name ") + Narrow(typeName));
  SysFreeString(typeName);
  TYPEATTR* attributes = nullptr;
  info->GetTypeAttr(&attributes);
  Check(attributes->typekind == TKIND_COCLASS && (attributes->wTypeFlags & TYPEFLAG_FCANCREATE),
        std::string(name) + " is a creatable coclass");
  info->ReleaseTypeAttr(attributes);
  HREFTYPE ref = 0;
  ITypeInfo* defaultInterface = nullptr;
  INT flags = 0;
  info->GetImplTypeFlags(0, &flags);
  Check((flags & IMPLTYPEFLAG_FDEFAULT) != 0, std::string(name) + " default interface");
  if (SUCCEEDED(info->GetRefTypeOfImplType(0, &ref)) &&
      SUCCEEDED(info->GetRefTypeInfo(ref, &defaultInterface))) {
    defaultInterface->GetTypeAttr(&attributes);
    Check(IsEqualIID(attributes->guid, iid), std::string(name) + " default interface identifier");
    defaultInterface->ReleaseTypeAttr(attributes);
    defaultInterface->Release();
  }
  info->Release();
}

std::string RegistryText(const std::wstring& key, const wchar_t* value) {
  wchar_t buffer[512] = {};
  DWORD size = sizeof buffer;
  if (RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), value, RRF_RT_REG_SZ, nullptr, buffer, &size) !=
      ERROR_SUCCESS)
    return "<none>";
  return Narrow(buffer);
}

// The braced GUID form is 38 characters plus the terminator, within the 40 allowed.
std::wstring GuidText(REFGUID guid) {
  wchar_t text[40] = {};
  StringFromGUID2(guid, text, 40);
  return text;
}

// The ProgID must resolve to the class, and the class key under HKEY_CLASSES_ROOT must name the
// apartment model, the same ProgID as version-independent and this library's GUID. Creation asks
// for the default interface in-process.
void CheckProgId(const wchar_t* progId, REFCLSID clsid, REFIID iid) {
  const std::string name = Narrow(progId);
  CLSID found = {};
  Check(SUCCEEDED(CLSIDFromProgID(progId, &found)) && IsEqualCLSID(found, clsid), name + " names its class");
  const std::wstring key = L"CLSID\\" + GuidText(clsid);
  Check(RegistryText(key + L"\\InprocServer32", L"ThreadingModel") == "Apartment", name + " apartment model");
  Check(RegistryText(key + L"\\VersionIndependentProgID", nullptr) == name,
        name + " version-independent ProgID");
  Check(RegistryText(key + L"\\TypeLib", nullptr) == Narrow(GuidText(LIBID_Velmoric).c_str()),
        name + " type library");
  IUnknown* object = nullptr;
  const HRESULT created =
      CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, iid, reinterpret_cast<void**>(&object));
  Check(SUCCEEDED(created), name + " can be created");
  if (object) object->Release();
}

void CheckRegistered() {
  ITypeLib* library = nullptr;
  // Version 1.0 at the neutral locale. If it cannot be loaded, this single failure is recorded and
  // nothing else is checked.
  if (FAILED(LoadRegTypeLib(LIBID_Velmoric, 1, 0, LOCALE_NEUTRAL, &library))) {
    return Check(false, "type library Velmoric 1.0 is registered");
  }
  BSTR libraryName = nullptr;
  // Index -1 asks for the library's own documentation rather than a type's.
  library->GetDocumentation(-1, &libraryName, nullptr, nullptr, nullptr);
  Check(Narrow(libraryName) == "Velmoric", "library name " + Narrow(libraryName));
  SysFreeString(libraryName);
  CheckClass(library, CLSID_MainClass, "MainClass", IID__MainClass);
  CheckClass(library, CLSID_DB, "DB", IID__DB);
  CheckInterface(library, IID__MainClass, "_MainClass", kMainClass);
  CheckInterface(library, IID__DB, "_DB", kDB);
  // The ProgID checks below use only the registry and CoCreateInstance, so the library can be
  // released first.
  library->Release();
  CheckProgId(L"Velmoric.MainClass", CLSID_MainClass, IID__MainClass);
  CheckProgId(L"Velmoric.DB", CLSID_DB, IID__DB);
}

// Each of the four checks runs regardless of the others. Anything created or loaded by mistake is
// still released.
void CheckAbsent() {
  CLSID found = {};
  Check(FAILED(CLSIDFromProgID(L"Velmoric.MainClass", &found)), "Velmoric.MainClass is gone");
  Check(FAILED(CLSIDFromProgID(L"Velmoric.DB", &found)), "Velmoric.DB is gone");
  IUnknown* object = nullptr;
  Check(FAILED(CoCreateInstance(CLSID_MainClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                reinterpret_cast<void**>(&object))),
        "MainClass cannot be created");
  if (object) object->Release();
  ITypeLib* library = nullptr;
  Check(FAILED(LoadRegTypeLib(LIBID_Velmoric, 1, 0, LOCALE_NEUTRAL, &library)), "type library is gone");
  if (library) library->Release();
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  // Bad usage exits with 2, apart from 1 for failed checks.
  if (mode != "registered" && mode != "absent") {
    std::printf("usage: velmoric_tlbcheck registered|absent\n");
    return 2;
  }
  // Initialises a single-threaded apartment, matching the apartment model the registration must
  // declare.
  CoInitialize(nullptr);
  if (mode == "registered") {
    CheckRegistered();
  } else {
    CheckAbsent();
  }
  CoUninitialize();
  // The pointer size in bits tells a 32-bit build's summary from a 64-bit one's.
  std::printf("tlbcheck %s (%d-bit): %d passed, %d failed\n", mode.c_str(),
              static_cast<int>(sizeof(void*) * 8), passed, failed);
  return failed == 0 ? 0 : 1;
}
