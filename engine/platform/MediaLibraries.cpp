// SDL's picture, sound and font libraries, opened the first time the engine calls into
// them instead of when the program starts. On a desktop each pulls in a dozen more (image
// codecs, music synthesisers and sound servers, text shaping), and resolving them cost
// the loader more than a headless run of a room costs itself; a run that opens no window
// and no sound device never needs them. Every function of theirs the engine calls is
// defined here under its own name and hands over to the library once it is open. When a
// library cannot be opened its functions fail the way the library reports a failure (no
// picture, -1, SDL_GetError saying which library is missing), and the game goes on
// without sound or text as it does when a device is missing.
//
// A function of these libraries the engine starts to call must be added here, or the
// desktop build does not link. The phone build links the libraries as usual and compiles
// none of this (BM_MEDIA_ON_DEMAND is not defined there).
#include "engine/platform/MediaLibraries.h"

#if defined(BM_MEDIA_ON_DEMAND)

#include <dlfcn.h>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <mutex>
#include <string>

namespace bm {
namespace {

struct Library {
  Library(const char* s, const char* w) : soname(s), what(w) {}
  const char* soname;  // the name the runtime package installs (the same for every SDL 2 release)
  const char* what;
  std::once_flag once;
  void* handle = nullptr;
  std::string error;
};

Library gImage{"libSDL2_image-2.0.so.0", "picture"};
Library gMixer{"libSDL2_mixer-2.0.so.0", "sound"};
Library gTtf{"libSDL2_ttf-2.0.so.0", "font"};

void* openLibrary(Library& lib) {
  std::call_once(lib.once, [&lib] {
    lib.handle = dlopen(lib.soname, RTLD_NOW | RTLD_LOCAL);
    if (!lib.handle) {
      const char* why = dlerror();
      lib.error = std::string("the ") + lib.what + " library " + lib.soname + " cannot be opened: " + (why ? why : "?");
    }
  });
  if (!lib.handle) SDL_SetError("%s", lib.error.c_str());
  return lib.handle;
}

// The library's own function of that name (looked up in the library, never in this
// program, so it cannot be one of the functions below); null when it is missing.
template <class Fn>
Fn find(Library& lib, const char* name) {
  void* h = openLibrary(lib);
  return h ? reinterpret_cast<Fn>(dlsym(h, name)) : nullptr;
}

// Says why a call found no function, every time it is made.
void failed(Library& lib, const char* name) {
  if (openLibrary(lib)) SDL_SetError("the %s library %s has no %s", lib.what, lib.soname, name);
}

// `real`: the library's function, looked up on the first call.
#define BM_REAL(lib, name)                                    \
  static const auto real = find<decltype(&name)>(lib, #name); \
  if (!real) failed(lib, #name)

// Functions that take a stream and free it must free it on failure as well.
void closeIfOwned(SDL_RWops* src, int freesrc) {
  if (src && freesrc) SDL_RWclose(src);
}

}  // namespace

MediaLibrariesOpened mediaLibrariesOpened() {
  auto open = [](const char* soname) {
    void* h = dlopen(soname, RTLD_LAZY | RTLD_NOLOAD);
    if (h) dlclose(h);  // only drops the count RTLD_NOLOAD added
    return h != nullptr;
  };
  return {open(gImage.soname), open(gMixer.soname), open(gTtf.soname)};
}

bool mediaOpensOnDemand() { return true; }

}  // namespace bm

using bm::closeIfOwned;
using bm::failed;
using bm::gImage;
using bm::gMixer;
using bm::gTtf;

// ---- pictures ----
extern "C" int IMG_Init(int flags) {
  BM_REAL(gImage, IMG_Init);
  return real ? real(flags) : 0;
}

extern "C" SDL_Surface* IMG_Load_RW(SDL_RWops* src, int freesrc) {
  BM_REAL(gImage, IMG_Load_RW);
  if (!real) return closeIfOwned(src, freesrc), nullptr;
  return real(src, freesrc);
}

extern "C" int IMG_SavePNG(SDL_Surface* surface, const char* file) {
  BM_REAL(gImage, IMG_SavePNG);
  return real ? real(surface, file) : -1;
}

// ---- sound ----
extern "C" int Mix_OpenAudio(int frequency, Uint16 format, int channels, int chunksize) {
  BM_REAL(gMixer, Mix_OpenAudio);
  return real ? real(frequency, format, channels, chunksize) : -1;
}

extern "C" int Mix_AllocateChannels(int numchans) {
  BM_REAL(gMixer, Mix_AllocateChannels);
  return real ? real(numchans) : 0;
}

extern "C" Mix_Chunk* Mix_LoadWAV_RW(SDL_RWops* src, int freesrc) {
  BM_REAL(gMixer, Mix_LoadWAV_RW);
  if (!real) return closeIfOwned(src, freesrc), nullptr;
  return real(src, freesrc);
}

extern "C" void Mix_FreeChunk(Mix_Chunk* chunk) {
  BM_REAL(gMixer, Mix_FreeChunk);
  if (real) real(chunk);
}

extern "C" int Mix_PlayChannel(int channel, Mix_Chunk* chunk, int loops) {
  BM_REAL(gMixer, Mix_PlayChannel);
  return real ? real(channel, chunk, loops) : -1;
}

extern "C" int Mix_Volume(int channel, int volume) {
  BM_REAL(gMixer, Mix_Volume);
  return real ? real(channel, volume) : 0;
}

extern "C" int Mix_HaltChannel(int channel) {
  BM_REAL(gMixer, Mix_HaltChannel);
  return real ? real(channel) : 0;
}

extern "C" int Mix_Playing(int channel) {
  BM_REAL(gMixer, Mix_Playing);
  return real ? real(channel) : 0;
}

extern "C" void Mix_CloseAudio(void) {
  BM_REAL(gMixer, Mix_CloseAudio);
  if (real) real();
}

// ---- text ----
extern "C" int TTF_Init(void) {
  BM_REAL(gTtf, TTF_Init);
  return real ? real() : -1;
}

extern "C" void TTF_Quit(void) {
  BM_REAL(gTtf, TTF_Quit);
  if (real) real();
}

extern "C" TTF_Font* TTF_OpenFontRW(SDL_RWops* src, int freesrc, int ptsize) {
  BM_REAL(gTtf, TTF_OpenFontRW);
  if (!real) return closeIfOwned(src, freesrc), nullptr;
  return real(src, freesrc, ptsize);
}

extern "C" void TTF_CloseFont(TTF_Font* font) {
  BM_REAL(gTtf, TTF_CloseFont);
  if (real) real(font);
}

extern "C" int TTF_FontLineSkip(const TTF_Font* font) {
  BM_REAL(gTtf, TTF_FontLineSkip);
  return real ? real(font) : 0;
}

extern "C" int TTF_SizeUTF8(TTF_Font* font, const char* text, int* w, int* h) {
  BM_REAL(gTtf, TTF_SizeUTF8);
  return real ? real(font, text, w, h) : -1;
}

extern "C" SDL_Surface* TTF_RenderUTF8_Blended(TTF_Font* font, const char* text, SDL_Color fg) {
  BM_REAL(gTtf, TTF_RenderUTF8_Blended);
  return real ? real(font, text, fg) : nullptr;
}

#else

namespace bm {
MediaLibrariesOpened mediaLibrariesOpened() { return {true, true, true}; }  // linked with the program
bool mediaOpensOnDemand() { return false; }
}  // namespace bm

#endif  // BM_MEDIA_ON_DEMAND
