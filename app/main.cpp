// boomanor: the program. See the README for its command line.
#include "app/Program.h"

int main(int argc, char** argv) { return bm::runProgram(argc, argv); }
