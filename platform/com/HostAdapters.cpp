/*
 * Implements the host-interface adapters by forwarding each member to the host member of the same
 * name through LateBound, converting arguments to and from runtime Variants. Most members pass
 * their arguments as a list to Call. getString, fieldsInRS, getFieldInfo and Execute build
 * VARIANTs by hand so they can pass a missing or by-reference argument, and they call Invoke
 * directly. Answers are converted with CStr, CBool or CLng, so an answer those conversions reject
 * raises.
 */
#include "HostAdapters.h"

#include <windows.h>

#include "VariantConvert.h"
#include "runtime/Conversions.h"
#include "runtime/Error.h"

namespace velmoric::com {

using runtime::Variant;

std::string TextOf(const Variant& value) {
  return runtime::CStr(value);
}

Variant UserContextAdapter::getprop(const std::string& name, const Variant& def) {
  return us_.Call("getprop", {Variant(name), def});
}

std::shared_ptr<host::IDatabase> UserContextAdapter::db() {
  // A new adapter wraps whatever us.db gives now. Object raises 91 when the host answers Nothing
  // and 424 when it answers a non-object.
  return std::make_shared<DatabaseAdapter>(us_.Object("db"));
}

std::shared_ptr<host::ILayoutStore> UserContextAdapter::stdlib() {
  return std::make_shared<LayoutStoreAdapter>(us_.Object("stdlib"));
}

bool DatabaseAdapter::RunSql(const std::string& sql, const std::string& setName) {
  // The host's answer goes through CBool, so any value CBool accepts counts, and one it rejects
  // raises.
  return runtime::CBool(db_.Call("RunSql", {Variant(sql), Variant(setName)}));
}

std::string DatabaseAdapter::m_error() const {
  return TextOf(db_.Call("m_error"));
}

std::string DatabaseAdapter::getString(const std::string& setName, const std::string& columnSeparator,
                                       const std::string& rowSeparator, const std::optional<Variant>& start,
                                       int32_t count) {
  // An omitted start goes as the platform's missing argument, so that the host's own default applies.
  ScopedVariant args[5];
  ToVariant(Variant(setName), args[0].get());
  ToVariant(Variant(columnSeparator), args[1].get());
  ToVariant(Variant(rowSeparator), args[2].get());
  if (start) {
    ToVariant(*start, args[3].get());
  } else {
    // VT_ERROR holding DISP_E_PARAMNOTFOUND is the automation form of an omitted optional
    // argument.
    V_VT(args[3].get()) = VT_ERROR;
    V_ERROR(args[3].get()) = DISP_E_PARAMNOTFOUND;
  }
  ToVariant(Variant(count), args[4].get());
  VARIANT raw[5];
  // The raw entries are shallow copies that share the strings held by args, which stays alive
  // until Invoke has returned.
  for (int i = 0; i < 5; ++i) raw[i] = *args[i];
  ScopedVariant result;
  // Invoke reverses the order itself, so raw stays in the written order: setName, the two
  // separators, start, count.
  db_.Invoke("getString", DISPATCH_METHOD | DISPATCH_PROPERTYGET, raw, 5, result.get());
  return TextOf(FromVariant(*result));
}

void DatabaseAdapter::CloseRS(const std::string& setName) {
  db_.Call("CloseRS", {Variant(setName)});
}

void DatabaseAdapter::MoveFirst(const std::string& setName) {
  db_.Call("MoveFirst", {Variant(setName)});
}

Variant DatabaseAdapter::getBookmark(const std::string& setName) {
  return db_.Call("getBookmark", {Variant(setName)});
}

int32_t DatabaseAdapter::Count(const std::string& setName) {
  return runtime::CLng(db_.Call("Count", {Variant(setName)}));
}

namespace {

// The elements from index 1 on of a one-dimensional array, as texts (element i names column i).
std::vector<std::string> NamesFrom(const VARIANT& value) {
  const VARIANT* direct = &value;
  while (V_VT(direct) == (VT_VARIANT | VT_BYREF)) direct = V_VARIANTREF(direct);
  if (!(V_VT(direct) & VT_ARRAY)) return {};
  // Both a direct array and an array held by reference are read.
  SAFEARRAY* array = (V_VT(direct) & VT_BYREF) ? *V_ARRAYREF(direct) : V_ARRAY(direct);
  if (!array || SafeArrayGetDim(array) != 1) return {};
  LONG lower = 0;
  // upper starts below the loop's first index, so if the bound queries fail the loop runs no
  // times.
  LONG upper = -1;
  SafeArrayGetLBound(array, 1, &lower);
  SafeArrayGetUBound(array, 1, &upper);
  VARTYPE type = VT_EMPTY;
  SafeArrayGetVartype(array, &type);
  std::vector<std::string> names;
  // A lower bound of 0 is skipped: for bounds 0 to 3 the names come from elements 1, 2 and 3, and
  // for bounds 1 to 3 from the same elements.
  for (LONG i = lower < 1 ? 1 : lower; i <= upper; ++i) {
    ScopedVariant element;
    if (type == VT_VARIANT) {
      SafeArrayGetElement(array, &i, element.get());
    } else if (type == VT_BSTR) {
      // SafeArrayGetElement gives a copy of the string. The copy is placed in element as a VT_BSTR
      // so that FromVariant reads it like the VT_VARIANT case.
      BSTR text = nullptr;
      SafeArrayGetElement(array, &i, &text);
      V_VT(element.get()) = VT_BSTR;
      V_BSTR(element.get()) = text;
    } else {
      // An array of any other element type raises type mismatch, 13.
      runtime::Raise(runtime::ErrorNumber::TypeMismatch);
    }
    names.push_back(TextOf(FromVariant(*element)));
  }
  return names;
}

}  // namespace

bool DatabaseAdapter::fieldsInRS(const std::string& setName, std::vector<std::string>& names) {
  // The host fills the array it is given by reference.
  ScopedVariant name;
  ToVariant(Variant(setName), name.get());
  ScopedVariant array;
  VARIANT args[2];
  args[0] = *name;
  VariantInit(&args[1]);
  // args[1] is a by-reference VARIANT that points at the empty holder, so whatever the host
  // assigns to that parameter lands in array.
  V_VT(&args[1]) = VT_VARIANT | VT_BYREF;
  V_VARIANTREF(&args[1]) = array.get();
  ScopedVariant result;
  db_.Invoke("fieldsInRS", DISPATCH_METHOD | DISPATCH_PROPERTYGET, args, 2, result.get());
  // The names are read after the call whether the host answered true or false.
  names = NamesFrom(*array);
  return runtime::CBool(FromVariant(*result));
}

std::optional<host::FieldInfo> DatabaseAdapter::getFieldInfo(const std::string& fieldName,
                                                             const std::string& setName) {
  ScopedVariant args[2];
  ToVariant(Variant(fieldName), args[0].get());
  ToVariant(Variant(setName), args[1].get());
  VARIANT raw[2] = {*args[0], *args[1]};
  ScopedVariant result;
  db_.Invoke("getFieldInfo", DISPATCH_METHOD | DISPATCH_PROPERTYGET, raw, 2, result.get());
  const VARIANT& answer = *result;
  // Only a non-null object counts as field information. Nothing, Empty or any other value gives
  // nullopt instead of raising.
  const bool isObject = (V_VT(&answer) == VT_DISPATCH && V_DISPATCH(&answer)) ||
                        (V_VT(&answer) == VT_UNKNOWN && V_UNKNOWN(&answer));
  if (!isObject) return std::nullopt;
  LateBound info = ObjectOf(answer);
  // Only the DataType member of the host's field object is read.
  return host::FieldInfo{info.Call("DataType")};
}

std::string DatabaseAdapter::schemaInfo(int32_t kind) {
  return TextOf(db_.Call("schemaInfo", {Variant(kind)}));
}

std::string DatabaseAdapter::Execute(std::string& sql) {
  // sql goes by reference: the host may give it back rewritten.
  ScopedVariant text;
  ToVariant(Variant(sql), text.get());
  VARIANT arg;
  VariantInit(&arg);
  V_VT(&arg) = VT_VARIANT | VT_BYREF;
  // The argument points at text, so text is both what the host receives and where its rewritten
  // SQL is read from after the call.
  V_VARIANTREF(&arg) = text.get();
  ScopedVariant result;
  db_.Invoke("Execute", DISPATCH_METHOD | DISPATCH_PROPERTYGET, &arg, 1, result.get());
  sql = TextOf(FromVariant(*text));
  return TextOf(FromVariant(*result));
}

Variant DatabaseAdapter::GetSql(const std::string& sql, const std::string& field, const Variant& def) {
  return db_.Call("GetSql", {Variant(sql), Variant(field), def});
}

std::string LayoutStoreAdapter::getlayout(const std::string& layoutSet, const std::string& layoutName,
                                          int32_t kind) {
  return TextOf(stdlib_.Call("getlayout", {Variant(layoutSet), Variant(layoutName), Variant(kind)}));
}

void ProgressSinkAdapter::setInformation(const std::string& text) {
  sink_.Call("setInformation", {Variant(text)});
}

void ProgressSinkAdapter::setProgress(const Variant& value) {
  sink_.Call("setProgress", {value});
}

}  // namespace velmoric::com
