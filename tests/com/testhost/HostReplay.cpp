/*
 * Stands in for the host's user context, database, layout store and progress sink by matching each
 * call against the transcript and handing back the answer recorded on Linux. Each object turns its
 * arguments into text fields, with the member name first, and passes them to Replay::Answer. Every
 * object holds a reference to the same Replay, so they all share one cursor and one failure list.
 * The answer fields are decoded back into Variants, a names array or a by-reference statement.
 * After the first mismatch every later call fails, so the first wrong call is the one reported.
 */
#include "testhost/HostReplay.h"

#include <stdexcept>

#include "runtime/Conversions.h"
#include "transcript/Transcript.h"

namespace velmoric::comtest {
namespace {

using Fields = std::vector<std::string>;

// Caps a call's text at 600 characters plus "..." so that a failure message quoting a long
// statement stays readable.
std::string Shown(const Fields& fields) {
  std::string text = JoinLine(fields);
  return text.size() > 600 ? text.substr(0, 600) + "..." : text;
}

// Any field that does not decode as a value raises error 51, the same code that Answer uses for
// mismatches.
runtime::Variant Decoded(const std::string& field) {
  const auto value = DecodeValue(field);
  if (!value) throw DispatchError{51, "transcript: not a value: " + field};
  return *value;
}

// Reads one field of an answer as text. Execute, for example, reads index 0 for its result and
// index 1 for the resolved statement.
std::string AnswerText(const Fields& answer, std::size_t index = 0) {
  if (answer.size() <= index) throw DispatchError{51, "transcript: answer too short"};
  return runtime::CStr(Decoded(answer[index]));
}

// A call's argument as the transcript writes it: a value with its kind.
std::string Encoded(const VARIANT* argument) {
  return EncodeValue(ValueOf(argument));
}

// A whole-number argument the host declares as Long.
std::string EncodedLong(const VARIANT* argument) {
  // Goes through LongArg before encoding, so the written kind is that of LongArg's result and not
  // the argument's own kind.
  return EncodeValue(runtime::Variant(LongArg(argument)));
}

class FieldInfo : public DispatchObject {
 public:
  explicit FieldInfo(runtime::Variant dataType)
      : DispatchObject("FieldInfo"), dataType_(std::move(dataType)) {}

 protected:
  const std::vector<std::string>& Members() const override {
    static const std::vector<std::string> members = {"DataType"};
    return members;
  }
  // There is one member, so every call answers DataType whatever its index.
  void Call(std::size_t, WORD, const Args&, VARIANT* result) override { SetResult(result, dataType_); }

 private:
  runtime::Variant dataType_;
};

// Fills the caller's names array: element i (from 1) is the name of column i.
void FillNames(VARIANT* argument, const Fields& names) {
  // The lower bound is 1, so a names list of 2 fills elements 1 and 2.
  SAFEARRAYBOUND bound{static_cast<ULONG>(names.size()), 1};
  const VARTYPE outer = V_VT(argument);
  // A by-reference array of Variants gets Variant elements that each wrap a BSTR; otherwise the
  // elements are plain BSTRs.
  const bool ofVariants = outer == (VT_BYREF | VT_ARRAY | VT_VARIANT);
  SAFEARRAY* array = SafeArrayCreate(ofVariants ? VT_VARIANT : VT_BSTR, 1, &bound);
  for (LONG i = 0; i < static_cast<LONG>(names.size()); ++i) {
    LONG index = i + 1;
    BSTR name = NewBstr(names[static_cast<std::size_t>(i)]);
    if (ofVariants) {
      VARIANT element;
      V_VT(&element) = VT_BSTR;
      V_BSTR(&element) = name;
      SafeArrayPutElement(array, &index, &element);
    } else {
      SafeArrayPutElement(array, &index, name);
    }
    // SafeArrayPutElement stores its own copy of the string, so each round's local BSTR is freed
    // here.
    SysFreeString(name);
  }
  // A by-reference Variant is cleared and given the new array. A by-reference array has its old
  // array destroyed and replaced. Any other shape destroys the new array and raises error 13.
  if (outer == (VT_BYREF | VT_VARIANT)) {
    VariantClear(V_VARIANTREF(argument));
    V_VT(V_VARIANTREF(argument)) = VT_ARRAY | VT_BSTR;
    V_ARRAY(V_VARIANTREF(argument)) = array;
  } else if (outer == (VT_BYREF | VT_ARRAY | VT_BSTR) || ofVariants) {
    if (*V_ARRAYREF(argument)) SafeArrayDestroy(*V_ARRAYREF(argument));
    *V_ARRAYREF(argument) = array;
  } else {
    SafeArrayDestroy(array);
    throw DispatchError{13,
                        "fieldsInRS: names must be passed by reference (kind " + std::to_string(outer) + ")"};
  }
}

class Database : public DispatchObject {
 public:
  explicit Database(Replay& replay) : DispatchObject("db"), replay_(replay) {}

 protected:
  const std::vector<std::string>& Members() const override {
    static const std::vector<std::string> members = {"RunSql",       "m_error",     "getString", "CloseRS",
                                                     "MoveFirst",    "getBookmark", "Count",     "fieldsInRS",
                                                     "getFieldInfo", "schemaInfo",  "Execute",   "GetSql"};
    return members;
  }

  // The member index follows the order of Members(); index 0 is RunSql.
  void Call(std::size_t member, WORD, const Args& a, VARIANT* result) override {
    switch (member) {
      case 0:
        RequireArgs(a, 2, "RunSql");
        return SetResult(result, Decoded(Answer({"RunSql", TextArg(a[0]), TextArg(a[1])}).at(0)));
      case 1:
        return SetResult(result, runtime::Variant(AnswerText(Answer({"m_error"}))));
      case 2: {
        // Outside 3 to 5 arguments, the check is left to RequireArgs with 5.
        if (a.size() < 3 || a.size() > 5) RequireArgs(a, 5, "getString");
        // A missing start is written as "-" and a missing count as 0. So getString(rs, a, b)
        // records "getString", rs, a, b, "-" and an encoded 0.
        const std::string start = a.size() < 4 || IsMissing(a[3]) ? "-" : Encoded(a[3]);
        const std::string count =
            a.size() < 5 || IsMissing(a[4]) ? EncodeValue(runtime::Variant(int32_t{0})) : EncodedLong(a[4]);
        return SetResult(
            result, runtime::Variant(AnswerText(
                        Answer({"getString", TextArg(a[0]), TextArg(a[1]), TextArg(a[2]), start, count}))));
      }
      case 3:
        RequireArgs(a, 1, "CloseRS");
        Answer({"CloseRS", TextArg(a[0])});
        return;
      case 4:
        RequireArgs(a, 1, "MoveFirst");
        Answer({"MoveFirst", TextArg(a[0])});
        return;
      case 5:
        RequireArgs(a, 1, "getBookmark");
        return SetResult(result, Decoded(Answer({"getBookmark", TextArg(a[0])}).at(0)));
      case 6:
        RequireArgs(a, 1, "Count");
        return SetResult(result,
                         runtime::Variant(runtime::CLng(Decoded(Answer({"Count", TextArg(a[0])}).at(0)))));
      case 7: {
        RequireArgs(a, 2, "fieldsInRS");
        const Fields answer = Answer({"fieldsInRS", TextArg(a[0])});
        // Field 0 of the answer is the result and the rest are column names. An answer of [r,
        // "ID", "Name"] fills a 1-based array with 2 names and returns r.
        FillNames(a[1], Fields(answer.begin() + 1, answer.end()));
        return SetResult(result, Decoded(answer.at(0)));
      }
      case 8: {
        RequireArgs(a, 2, "getFieldInfo");
        const Fields answer = Answer({"getFieldInfo", TextArg(a[0]), TextArg(a[1])});
        // A recorded "-" means there is no field info, and the caller gets a null object.
        return SetObject(result, answer.at(0) == "-" ? nullptr : Make<FieldInfo>(Decoded(answer.at(0))));
      }
      case 9:
        RequireArgs(a, 1, "schemaInfo");
        return SetResult(result, runtime::Variant(AnswerText(Answer({"schemaInfo", EncodedLong(a[0])}))));
      case 10: {
        RequireArgs(a, 1, "Execute");
        const Fields answer = Answer({"Execute", TextArg(a[0])});
        // The statement goes back by reference, as the host resolved it.
        if (V_VT(a[0]) == (VT_BYREF | VT_BSTR)) {
          SysFreeString(*V_BSTRREF(a[0]));
          *V_BSTRREF(a[0]) = NewBstr(AnswerText(answer, 1));
        } else if (V_VT(a[0]) == (VT_BYREF | VT_VARIANT)) {
          VariantClear(V_VARIANTREF(a[0]));
          SetResult(V_VARIANTREF(a[0]), runtime::Variant(AnswerText(answer, 1)));
        }
        return SetResult(result, runtime::Variant(AnswerText(answer)));
      }
      case 11:
        RequireArgs(a, 3, "GetSql");
        return SetResult(result,
                         Decoded(Answer({"GetSql", TextArg(a[0]), TextArg(a[1]), Encoded(a[2])}).at(0)));
    }
  }

 private:
  Fields Answer(const Fields& call) { return replay_.Answer(call); }
  Replay& replay_;
};

class LayoutStore : public DispatchObject {
 public:
  explicit LayoutStore(Replay& replay) : DispatchObject("stdlib"), replay_(replay) {}

 protected:
  const std::vector<std::string>& Members() const override {
    static const std::vector<std::string> members = {"getlayout"};
    return members;
  }
  void Call(std::size_t, WORD, const Args& a, VARIANT* result) override {
    RequireArgs(a, 3, "getlayout");
    const Fields answer = replay_.Answer({"getlayout", TextArg(a[0]), TextArg(a[1]), EncodedLong(a[2])});
    SetResult(result, runtime::Variant(AnswerText(answer)));
  }

 private:
  Replay& replay_;
};

class User : public DispatchObject {
 public:
  // db and stdlib are created once, with one reference each held until the destructor releases
  // them.
  explicit User(Replay& replay)
      : DispatchObject("us"),
        replay_(replay),
        db_(Make<Database>(replay)),
        stdlib_(Make<LayoutStore>(replay)) {}
  ~User() override {
    db_->Release();
    stdlib_->Release();
  }

 protected:
  const std::vector<std::string>& Members() const override {
    static const std::vector<std::string> members = {"getprop", "db", "stdlib"};
    return members;
  }
  void Call(std::size_t member, WORD, const Args& a, VARIANT* result) override {
    if (member == 0) {
      RequireArgs(a, 2, "getprop");
      return SetResult(result, Decoded(replay_.Answer({"getprop", TextArg(a[0]), Encoded(a[1])}).at(0)));
    }
    IDispatch* object = member == 1 ? db_ : stdlib_;
    // The added reference is the one the caller receives. User keeps its own reference until it is
    // destroyed.
    object->AddRef();
    SetObject(result, object);
  }

 private:
  Replay& replay_;
  IDispatch* db_;
  IDispatch* stdlib_;
};

class Progress : public DispatchObject {
 public:
  explicit Progress(Replay& replay) : DispatchObject("SetMother"), replay_(replay) {}

 protected:
  const std::vector<std::string>& Members() const override {
    static const std::vector<std::string> members = {"setInformation", "setProgress"};
    return members;
  }
  // Progress calls ignore the answer fields; only the match with the transcript matters.
  void Call(std::size_t member, WORD, const Args& a, VARIANT*) override {
    if (member == 0) {
      RequireArgs(a, 1, "setInformation");
      replay_.Answer({"setInformation", TextArg(a[0])});
    } else {
      RequireArgs(a, 1, "setProgress");
      replay_.Answer({"setProgress", Encoded(a[0])});
    }
  }

 private:
  Replay& replay_;
};

}  // namespace

Replay::Replay(std::vector<std::vector<std::string>> lines) : lines_(std::move(lines)) {
  // The first line must be exactly two fields, "params" and the string. next_ starts at 1, past
  // that line.
  if (lines_.empty() || lines_[0].size() != 2 || lines_[0][0] != "params") {
    throw std::runtime_error("the transcript does not begin with the parameter string");
  }
  params_ = lines_[0][1];
}

Fields Replay::Answer(const Fields& call) {
  // After the first failure this throws without advancing or recording again, so Failures() holds
  // only the first wrong call.
  if (!failures_.empty()) throw DispatchError{51, "the host stopped answering after a wrong call"};
  if (next_ >= lines_.size()) {
    failures_.push_back("call past the end of the transcript: " + Shown(call));
    throw DispatchError{51, failures_.back()};
  }
  const Fields& line = lines_[next_];
  std::size_t marker = 0;
  while (marker < line.size() && line[marker] != "=" && line[marker] != "!") ++marker;
  if (marker == line.size() || Fields(line.begin(), line.begin() + static_cast<long>(marker)) != call) {
    failures_.push_back("call " + std::to_string(next_) + " differs:\n  expected: " +
                        Shown(Fields(line.begin(), line.begin() + static_cast<long>(marker))) +
                        "\n  received: " + Shown(call));
    throw DispatchError{51, failures_.back()};
  }
  // The cursor advances before the "!" check, so a recorded error uses up its line just as a
  // normal answer does.
  ++next_;
  const Fields answer(line.begin() + static_cast<long>(marker) + 1, line.end());
  if (line[marker] == "!") {
    // An error line holds a code and then a message. ["!", "13", "bad"] raises DispatchError 13
    // with "bad".
    throw DispatchError{std::stoi(answer.at(0)), answer.at(1)};
  }
  return answer;
}

IDispatch* MakeUser(Replay& replay) {
  return Make<User>(replay);
}

IDispatch* MakeProgress(Replay& replay) {
  return Make<Progress>(replay);
}

}  // namespace velmoric::comtest
