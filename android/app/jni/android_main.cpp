// The game's entry point on Android: SDL's activity calls SDL_main in libmain.so.
#include <SDL_main.h>

#include "app/Program.h"

extern "C" int SDL_main(int argc, char* argv[]) { return bm::runProgram(argc, argv); }
