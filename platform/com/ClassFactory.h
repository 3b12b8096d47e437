#pragma once

#include <ole2.h>
#include <windows.h>

namespace velmoric::com {

// The class object of one creatable class: makes new objects (no aggregation) and locks the server.
// Create gives a new object with one reference, or null when there is no memory; it may raise (the object's
// constructors may), which CreateInstance answers as every interface method does (ComBoundary.h).
class ClassFactory final : public IClassFactory {
 public:
  using Create = IUnknown* (*)();
  explicit ClassFactory(Create create);
  virtual ~ClassFactory();

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** object) override;
  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override;

 private:
  Create create_;
  long references_ = 1;
};

}  // namespace velmoric::com
