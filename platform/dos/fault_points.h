// Internal to platform/: where the DOS calls ask whether an injected fault
// (see fault_injection.h) hits this use, and the --fault option's syntax.
#pragma once

#include <string>
#include <string_view>

#include "platform/dos/fault_injection.h"

namespace platform {

// Counts one use of `call`: the status of the fault that hits it, or kOk
// when none does.
Status FaultAt(DosCall call);

struct FaultSpec {
  DosCall call = DosCall::Open;
  uint32_t nthUse = 1;
  Status status = kOk;
  uint32_t count = 1;
};

// One --fault value, CALL:N:CODE[:COUNT] with CALL the lower-case name of
// the call ("write:3:101"), N and COUNT from 1, CODE 1..255. Returns what
// is wrong with it, empty when `spec` holds it.
std::string ParseFaultOption(std::string_view text, FaultSpec& spec);

}  // namespace platform
