// What a run writes when it dies of a fatal signal (a crash, an abort from a sanitizer):
// its seed, the frame it was on and the last events it fed, so the run can be repeated.
// Everything the handler prints is kept ready in fixed buffers: a signal handler may not
// allocate or format.
#pragma once
#include <cstdint>
#include <string>

namespace bm {

namespace crash {
// Installs the handlers for this run (replacing an earlier run's notes).
void begin(uint64_t seed, const std::string& what);
void setFrame(long frame);
// One line about an event just fed; the last few are printed.
void noteEvent(const std::string& line);
// Restores the handlers that were there before.
void end();
// The text the handler would write now (tests).
std::string text();
}  // namespace crash

}  // namespace bm
