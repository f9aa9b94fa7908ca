// Internal to platform/: where the DOS calls ask whether an injected fault
// (see fault_injection.h) hits this use, and the --fault option's syntax.
#pragma once

#include <array>
#include <cstddef>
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

// The name of each call in --fault (CALL), as --help lists them.
struct FaultCallName {
  DosCall call;
  std::string_view name;
};

inline constexpr std::array<FaultCallName, 15> kFaultCallNames{{
    {DosCall::Open, "open"},           {DosCall::Create, "create"},       {DosCall::Read, "read"},
    {DosCall::Write, "write"},         {DosCall::Close, "close"},         {DosCall::Delete, "delete"},
    {DosCall::MakeDir, "makedir"},     {DosCall::ChangeDir, "changedir"}, {DosCall::FindFirst, "findfirst"},
    {DosCall::FindNext, "findnext"},   {DosCall::GetStamp, "getstamp"},   {DosCall::SetStamp, "setstamp"},
    {DosCall::DiskFree, "diskfree"},   {DosCall::Exec, "exec"},           {DosCall::Replace, "replace"},
}};

// One row per call, in the order of DosCall, so that a call added there
// without a name here stops the build rather than going missing from
// --fault and its help.
constexpr bool EveryCallNamedInOrder() {
  for (size_t i = 0; i < kFaultCallNames.size(); ++i)
    if (static_cast<size_t>(kFaultCallNames[i].call) != i) return false;
  return kFaultCallNames.size() == static_cast<size_t>(DosCall::Replace) + 1;
}
static_assert(EveryCallNamedInOrder(), "kFaultCallNames names every DosCall, in order");

// One --fault value, CALL:N:CODE[:COUNT] with CALL the lower-case name of
// the call ("write:3:101"), N and COUNT from 1, CODE 1..255. Returns what
// is wrong with it, empty when `spec` holds it.
std::string ParseFaultOption(std::string_view text, FaultSpec& spec);


}  // namespace platform
