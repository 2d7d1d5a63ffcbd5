// Parses the command line and starts the desktop game, the headless runner or the checker.
#include "app/Program.h"

#include <cstdio>

namespace bm {
int runProgram(int, char**) {
  std::fprintf(stderr, "boomanor: not ready yet\n");
  return 1;
}
}  // namespace bm
