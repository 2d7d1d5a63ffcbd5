// The command line of boomanor: the desktop game, the headless runner and the content check.
#pragma once

namespace bm {
int runProgram(int argc, char** argv);
}
