// Fatal-signal report (see CrashReport.h).
#include "app/CrashReport.h"

#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>

namespace bm::crash {
namespace {

// Keeps a short account of the run in fixed memory and writes it to standard error when a fatal
// signal arrives. begin fills the header and takes over the signals, setFrame and noteEvent update
// the account as the run goes on, and end hands the signals back. The handler and text() read the
// same buffers, the notes as a ring from oldest to newest.
constexpr int kLines = 16;
constexpr size_t kLineBytes = 120;
constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

char gHeader[256];
char gLines[kLines][kLineBytes];
std::atomic<int> gNext{0};
std::atomic<long> gFrame{-1};
bool gInstalled = false;
struct sigaction gOld[sizeof kSignals / sizeof kSignals[0]];

void put(const char* s) {
  size_t n = std::strlen(s);
  while (n > 0) {
    const ssize_t w = ::write(2, s, n);
    if (w <= 0) return;
    s += w;
    n -= static_cast<size_t>(w);
  }
}

void putNumber(long v) {
  char buf[24];
  int i = sizeof buf - 1;
  buf[i] = '\0';
  const bool neg = v < 0;
  // Negating v + 1 rather than v keeps the smallest long from overflowing: -1 gives 0, then 1.
  unsigned long u = neg ? static_cast<unsigned long>(-(v + 1)) + 1 : static_cast<unsigned long>(v);
  do {
    buf[--i] = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u && i > 1);
  if (neg) buf[--i] = '-';
  put(buf + i);
}

void write(int sig) {
  put("\nfatal signal ");
  putNumber(sig);
  put(" (");
  put(sig == SIGSEGV ? "SIGSEGV" : sig == SIGBUS ? "SIGBUS" : sig == SIGFPE ? "SIGFPE" : sig == SIGILL ? "SIGILL" : "SIGABRT");
  put(") in ");
  put(gHeader);
  put(", frame ");
  putNumber(gFrame.load());
  put("\nlast events:\n");
  const int next = gNext.load();
  for (int k = 0; k < kLines; ++k) {
    // gNext is the slot written next, so once the ring is full it holds the oldest note: after 18
    // notes it is 2, and slots 2 to 15, then 0 and 1, are printed.
    const char* line = gLines[(next + k) % kLines];
    if (!line[0]) continue;
    put("  ");
    put(line);
    put("\n");
  }
}

void onSignal(int sig) {
  write(sig);
  // Die of the same signal, as the default would have: the exit status stays honest.
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

}  // namespace

void begin(uint64_t seed, const std::string& what) {
  std::string h = what + ", seed " + std::to_string(seed);
  std::strncpy(gHeader, h.c_str(), sizeof gHeader - 1);
  gHeader[sizeof gHeader - 1] = '\0';
  std::memset(gLines, 0, sizeof gLines);
  gNext = 0;
  gFrame = -1;
  // A second begin only renews the notes; installing again would save onSignal itself in gOld, and
  // end would then restore that.
  if (gInstalled) return;
  struct sigaction sa {};
  sa.sa_handler = onSignal;
  sigemptyset(&sa.sa_mask);
  // The default action is back as soon as the handler is entered, so a repeat of the same signal
  // does not start a second report.
  sa.sa_flags = SA_RESETHAND;
  for (size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i) sigaction(kSignals[i], &sa, &gOld[i]);
  gInstalled = true;
}

void setFrame(long frame) { gFrame = frame; }

void noteEvent(const std::string& line) {
  const int i = gNext.load() % kLines;
  // Cleared first so a signal mid-copy never prints a line without its end.
  gLines[i][0] = '\0';
  std::strncpy(gLines[i] + 1, line.c_str() + (line.empty() ? 0 : 1), kLineBytes - 2);
  gLines[i][kLineBytes - 1] = '\0';
  gLines[i][0] = line.empty() ? '\0' : line[0];
  gNext = (i + 1) % kLines;
}

void end() {
  if (!gInstalled) return;
  for (size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i) sigaction(kSignals[i], &gOld[i], nullptr);
  gInstalled = false;
}

std::string text() {
  std::string s = std::string(gHeader) + ", frame " + std::to_string(gFrame.load()) + "\n";
  const int next = gNext.load();
  for (int k = 0; k < kLines; ++k) {
    const char* line = gLines[(next + k) % kLines];
    if (line[0]) s += std::string("  ") + line + "\n";
  }
  return s;
}

}  // namespace bm::crash
