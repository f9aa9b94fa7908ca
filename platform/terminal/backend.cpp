// The terminal backend: the screen memory shown on a real terminal through
// the ANSI writer, keys read raw and decoded to DOS codes. The terminal's
// normal screen is used (no alternate screen), so the last picture stays
// visible after the program ends, as it would on DOS.
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "base/decimal_text.h"
#include "platform/host.h"
#include "platform/terminal/key_decode.h"
#include "platform/platform.h"
#include "platform/terminal/screen_writer.h"
#include "platform/terminal/terminfo.h"

namespace platform {
namespace {

// How long a lone ESC waits for the rest of a sequence: long enough for a
// terminal's sequence to arrive whole, short enough that Esc answers at once.
constexpr int kEscapeTimeoutMs = 30;

volatile std::sig_atomic_t gResized = 0;

extern "C" void OnResize(int) { gResized = 1; }

// The signals of a program's own faults, which end it at once (with a core
// dump): a handler cannot go on after them, but it can give the terminal
// back first. Those sent from outside that end a program end the run the
// orderly way (host_process.cpp).
constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};
constexpr size_t kFaultSignalCount = sizeof kFaultSignals / sizeof kFaultSignals[0];

class TerminalBackend;
TerminalBackend* volatile gShown = nullptr;  // the backend whose terminal a fault restores
struct sigaction gSavedFault[kFaultSignalCount];

extern "C" void OnFault(int signo, siginfo_t* info, void* context);

void WriteAll(int fd, const char* data, size_t length) {
  while (length > 0) {
    ssize_t n = ::write(fd, data, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data += n;
    length -= static_cast<size_t>(n);
  }
}

// Writes into a fixed buffer; for Restore, which must not allocate.
struct FixedText {
  char bytes[128];
  size_t length = 0;
  void Append(const char* s, size_t n) {
    for (size_t i = 0; i < n && length < sizeof bytes; ++i) bytes[length++] = s[i];
  }
  void Append(const std::string& s) { Append(s.data(), s.size()); }
};

class TerminalBackend final : public Backend {
 public:
  TerminalBackend(const TerminalFacts& facts, const termios& saved, const termios& raw)
      : writer_(facts.traits), facts_(facts), saved_(saved), raw_(raw) {
    for (const auto& [bytes, key] : facts.keys) decoder_.AddSequence(bytes, key);
    // Restore's fixed part, made now so that Restore needs no allocation.
    static constexpr char kCancelAndReset[] = "\030\033[0m";  // CAN ends a half-sent sequence
    restorePrefix_.Append(kCancelAndReset, sizeof kCancelAndReset - 1);
    restorePrefix_.Append(facts.autowrapOn);
    restorePrefix_.Append(facts.traits.showCursor);
    out_.reserve(32 * 1024);
    struct sigaction action {};
    action.sa_handler = OnResize;
    sigemptyset(&action.sa_mask);
    sigaction(SIGWINCH, &action, &savedResize_);
    InstallFaultHandlers();
    out_ = facts.autowrapOff;
    Flush();
    QuerySize();
  }
  ~TerminalBackend() override {
    Restore();
    if (gShown == this) gShown = nullptr;
  }

  void Present() override;
  int ReadKeyByte() override;
  void Delay(uint16_t ms) override;
  void Tone(uint16_t hz) override;
  void Restore() override;
  void SuspendForChild() override;
  void ResumeAfterChild() override;

 private:
  void InstallFaultHandlers() {
    gShown = this;
    struct sigaction fault {};
    fault.sa_sigaction = OnFault;
    sigemptyset(&fault.sa_mask);
    fault.sa_flags = SA_SIGINFO;
    for (size_t i = 0; i < kFaultSignalCount; ++i) sigaction(kFaultSignals[i], &fault, &gSavedFault[i]);
  }
  void QuerySize();
  void Flush() {
    WriteAll(STDOUT_FILENO, out_.data(), out_.size());
    out_.clear();
  }
  // A signal broke a wait: a break ends the run, a resize redraws.
  void AfterInterrupt() {
    PollBreak();
    if (gResized) Present();
  }

  ScreenWriter writer_;
  KeyDecoder decoder_;
  TerminalFacts facts_;
  termios saved_;
  termios raw_;
  struct sigaction savedResize_ {};
  FixedText restorePrefix_;
  std::string out_;
  volatile std::sig_atomic_t columns_ = kScreenColumns;
  volatile std::sig_atomic_t rows_ = kScreenRows;
  bool tooSmall_ = false;
  bool noticeShown_ = false;
  volatile std::sig_atomic_t restored_ = 0;
  bool inputEnded_ = false;
};

void TerminalBackend::QuerySize() {
  winsize size{};
  int columns = 0, rows = 0;
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0) {
    columns = size.ws_col;
    rows = size.ws_row;
  }
  if (columns <= 0 || rows <= 0) {
    columns = facts_.entryColumns > 0 ? facts_.entryColumns : kScreenColumns;
    rows = facts_.entryRows > 0 ? facts_.entryRows : kScreenRows;
  }
  columns_ = columns;
  rows_ = rows;
  tooSmall_ = columns < kScreenColumns || rows < kScreenRows;
  noticeShown_ = false;
  writer_.Invalidate();
}

void TerminalBackend::Present() {
  if (restored_) return;
  if (gResized) {
    gResized = 0;
    QuerySize();
  }
  if (tooSmall_) {
    if (!noticeShown_) writer_.RenderTooSmall(columns_, rows_, out_);
    noticeShown_ = true;
  } else {
    writer_.Render(Console(), out_);
  }
  Flush();
}

int TerminalBackend::ReadKeyByte() {
  for (;;) {
    if (decoder_.HasOutput()) return decoder_.Pop();
    if (restored_ || inputEnded_) return -1;
    pollfd waits[2] = {{STDIN_FILENO, POLLIN, 0}, {SignalWakeFd(), POLLIN, 0}};
    int ready = ::poll(waits, waits[1].fd >= 0 ? 2 : 1, decoder_.Pending() ? kEscapeTimeoutMs : -1);
    if (ready < 0) {
      if (errno != EINTR) return -1;
      AfterInterrupt();
      continue;
    }
    if (waits[1].revents != 0) {  // a signal came, perhaps before the wait began
      DrainSignalWake();
      AfterInterrupt();
      if ((waits[0].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
    }
    if (ready == 0) {  // nothing more came: what is held is complete
      decoder_.Flush();
      continue;
    }
    char bytes[256];
    ssize_t n = ::read(STDIN_FILENO, bytes, sizeof bytes);
    if (n < 0 && errno == EINTR) {
      AfterInterrupt();
      continue;
    }
    if (n <= 0) {  // the terminal is gone: no key will ever come
      decoder_.Flush();
      inputEnded_ = true;
      continue;
    }
    decoder_.Feed(std::string_view(bytes, static_cast<size_t>(n)));
  }
}

void TerminalBackend::Delay(uint16_t ms) {
  timespec remaining{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
  while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) AfterInterrupt();
}

void TerminalBackend::Tone(uint16_t hz) {
  if (hz <= 18 || restored_) return;
  WriteAll(STDOUT_FILENO, facts_.bellBytes.data(), facts_.bellBytes.size());
}

// Only async-signal-safe calls and no allocation: a fatal path may end here.
void TerminalBackend::Restore() {
  if (restored_) return;
  restored_ = 1;
  FixedText text = restorePrefix_;
  // Below the drawn screen (or the notice), where the shell's prompt goes.
  int rows = rows_;
  int below = tooSmall_ ? rows : kScreenRows + 1;
  text.Append("\033[", 2);
  char digits[base::kMaxDecimalDigits];
  text.Append(digits, base::DecimalDigits(static_cast<uint32_t>(below <= rows ? below : rows), digits));
  text.Append(";1H", 3);
  if (below > rows) text.Append("\n", 1);
  WriteAll(STDOUT_FILENO, text.bytes, text.length);
  tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
  sigaction(SIGWINCH, &savedResize_, nullptr);
}

void TerminalBackend::SuspendForChild() {
  if (restored_) return;
  Present();
  out_ = "\033[0m";
  out_ += facts_.autowrapOn;
  out_ += facts_.traits.showCursor;
  Flush();
  tcsetattr(STDIN_FILENO, TCSADRAIN, &saved_);
}

void TerminalBackend::ResumeAfterChild() {
  if (restored_) return;
  tcsetattr(STDIN_FILENO, TCSADRAIN, &raw_);
  out_ = facts_.autowrapOff;
  Flush();
  // The child may have written anywhere: draw every cell again.
  writer_.Invalidate();
  Present();
}

// Raw input, but with ISIG kept so that Ctrl-C still raises SIGINT (the
// host turns it into exit status 255). Ctrl-Z and Ctrl-\ arrive as bytes,
// as on DOS, instead of stopping or killing the program without the
// terminal restored.
// Gives the terminal back, then lets the signal do what it did before:
// the earlier handler (a sanitizer's report) or the default end. A fault
// of the program itself comes back when the instruction runs again; one
// sent from outside is raised anew, to be taken once this handler returns.
extern "C" void OnFault(int signo, siginfo_t* info, void*) {
  if (TerminalBackend* shown = gShown; shown != nullptr) shown->Restore();
  for (size_t i = 0; i < kFaultSignalCount; ++i)
    if (kFaultSignals[i] == signo) sigaction(signo, &gSavedFault[i], nullptr);
  if (info == nullptr || info->si_code <= 0) raise(signo);
}

termios RawMode(const termios& saved) {
  termios raw = saved;
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT | PARMRK);
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | IEXTEN);
  raw.c_lflag |= ISIG;
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  raw.c_cc[VSUSP] = _POSIX_VDISABLE;
  raw.c_cc[VQUIT] = _POSIX_VDISABLE;
  return raw;
}

}  // namespace

std::unique_ptr<Backend> MakeTerminalBackend(std::string& reason) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    reason = "standard input and output must both be a terminal";
    return nullptr;
  }
  TerminalFacts facts;
  if (!ReadTerminalFacts(STDOUT_FILENO, facts, reason)) return nullptr;
  termios saved{};
  if (tcgetattr(STDIN_FILENO, &saved) != 0) {
    reason = std::string("cannot read the terminal's modes: ") + std::strerror(errno);
    return nullptr;
  }
  termios raw = RawMode(saved);
  if (tcsetattr(STDIN_FILENO, TCSADRAIN, &raw) != 0) {
    reason = std::string("cannot set the terminal's modes: ") + std::strerror(errno);
    return nullptr;
  }
  return std::make_unique<TerminalBackend>(facts, saved, raw);
}

}  // namespace platform
