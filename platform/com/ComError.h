#pragma once

#include <ole2.h>
#include <windows.h>

#include "runtime/Error.h"

namespace velmoric::com {

// Runtime errors cross the automation boundary as the platform's script hosts expect them: the HRESULT
// 0x800A0000 + number (the facility of controls), with the description in the error info, so that a caller's
// Err.Number is the runtime error number. A number that is itself a failing HRESULT (an error a host object
// raised with one) goes back unchanged.
HRESULT ResultOf(int32_t number);

// The error as EXCEPINFO of a failed IDispatch::Invoke; info may be null.
void FillExcepInfo(const runtime::Error& error, EXCEPINFO* info);

// Publishes the error as the thread's error info for callers of the interface iid.
void PublishErrorInfo(const runtime::Error& error, REFIID iid);

// The runtime error that stands for a failed call into a host object: the object's own number and description
// from info when it raised one (DISP_E_EXCEPTION), else the number of a dispatch failure the platform knows
// (unknown member 438, type mismatch 13, wrong argument count 450, ...) or the HRESULT itself.
runtime::Error ErrorFromCall(HRESULT result, EXCEPINFO* info);

}  // namespace velmoric::com
