// The faults set by InjectFault and --fault, and the count of each one's
// uses. Only the program's own thread calls the DOS layer, so there is no
// locking.
#include <array>
#include <charconv>
#include <vector>

#include "platform/dos/fault_points.h"

namespace platform {
namespace {

struct Fault {
  FaultSpec spec;
  uint64_t uses = 0;  // uses of spec.call since the fault was set
};

// Kept in the order the faults were set, which FaultAt relies on to let the earliest one win.
std::vector<Fault> gFaults;

struct CallName {
  DosCall call;
  std::string_view name;
};

// ParseFaultOption compares these names exactly, so a DosCall without a row here cannot be chosen
// with --fault.
constexpr std::array<CallName, 15> kCallNames{{
    {DosCall::Open, "open"},           {DosCall::Create, "create"},     {DosCall::Read, "read"},
    {DosCall::Write, "write"},         {DosCall::Close, "close"},       {DosCall::Delete, "delete"},
    {DosCall::MakeDir, "makedir"},     {DosCall::ChangeDir, "changedir"}, {DosCall::FindFirst, "findfirst"},
    {DosCall::FindNext, "findnext"},   {DosCall::GetStamp, "getstamp"}, {DosCall::SetStamp, "setstamp"},
    {DosCall::DiskFree, "diskfree"},   {DosCall::Exec, "exec"},         {DosCall::Replace, "replace"},
}};

constexpr uint32_t kLargestCode = 255;

// The whole text must be one number that fits 32 bits: "3x" stops before the end, and a sign or an
// overflow is an error.
bool ParseNumber(std::string_view text, uint32_t& value) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, value);
  return error == std::errc{} && stop == end;
}

// The next field up to ':' (or the end); moves `text` past it.
std::string_view NextField(std::string_view& text, bool& more) {
  // From "write:3:101" this takes "write", leaves "3:101" and sets `more`; without a colon the
  // field is all that is left and `more` is false.
  size_t colon = text.find(':');
  std::string_view field = text.substr(0, colon);
  more = colon != std::string_view::npos;
  text.remove_prefix(more ? colon + 1 : text.size());
  return field;
}

}  // namespace

void InjectFault(DosCall call, uint32_t nthUse, Status status, uint32_t count) {
  if (nthUse == 0 || count == 0) return;
  gFaults.push_back(Fault{FaultSpec{call, nthUse, status, count}, 0});
}

void ClearFaults() { gFaults.clear(); }

// The loop goes on after a hit, so that every fault on this call counts the use, even when an
// earlier one gives the status.
Status FaultAt(DosCall call) {
  Status hit = kOk;
  for (Fault& fault : gFaults) {
    if (fault.spec.call != call) continue;
    ++fault.uses;
    // With nthUse 3 and count 2, uses 3 and 4 fire (differences 0 and 1) and use 5 does not. The
    // first test keeps the unsigned subtraction from wrapping, and subtracting avoids a 32-bit
    // overflow of nthUse + count.
    bool fires = fault.uses >= fault.spec.nthUse && fault.uses - fault.spec.nthUse < fault.spec.count;
    if (fires && hit == kOk) hit = fault.spec.status;
  }
  return hit;
}

std::string ParseFaultOption(std::string_view text, FaultSpec& spec) {
  const std::string wanted = "--fault " + std::string(text) + ": wants CALL:N:CODE[:COUNT] (see --help)";
  std::string_view rest = text;
  bool more = false;
  std::string_view name = NextField(rest, more);
  const CallName* known = nullptr;
  for (const CallName& entry : kCallNames)
    if (entry.name == name) known = &entry;
  if (known == nullptr || !more) return wanted;
  uint32_t nth = 0, code = 0, count = 1;
  // NextField sets `more` before it is tested at the end, so a missing CODE is refused here.
  if (!ParseNumber(NextField(rest, more), nth) || nth == 0 || !more) return wanted;
  if (!ParseNumber(NextField(rest, more), code) || code == 0 || code > kLargestCode) return wanted;
  // A colon after CODE demands a COUNT, so "write:3:101:" is refused, and so is a fifth field;
  // without that colon count stays 1.
  if (more && (!ParseNumber(NextField(rest, more), count) || count == 0 || more)) return wanted;
  spec = FaultSpec{known->call, nth, static_cast<Status>(code), count};
  return {};
}

}  // namespace platform
