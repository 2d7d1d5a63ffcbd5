// Text: the game's font (shipped in its data folder and read like any other asset) at
// the pixel sizes asked for, line breaking, and a cache of drawn lines that lets go of
// lines nobody drew for a while.
#include <algorithm>
#include <cmath>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/platform/FileIO.h"
#include "engine/render/RenderBackend.h"

namespace bm {

namespace {
// Turns strings into placed textures, one per line of text. font() opens the font at a whole pixel
// size and keeps it, lines() breaks the text, textLine() finds or makes each line's texture, and
// layoutText() places them for drawText() to copy out. Each use stamps a texture with the current
// frame, which evictTexts() compares with this limit. Opening a font may empty both caches, so
// font pointers and text entries shouldn't be held across a call to font().
constexpr uint64_t kTextKeepFrames = 120;  // text textures unused this long are freed
}  // namespace

// An empty result means there is no Assets service or no data folder, and font() treats it as a
// file that can't be opened.
std::string Renderer::fontFile() {
  auto* a = Engine::get().findService<Assets>();
  if (!a || a->generatedRoot().empty()) return {};
  return a->generatedPath(std::string("fonts/") + kFontFileName);
}

void Renderer::Backend::closeFonts() {
  for (auto& [px, f] : fonts) TTF_CloseFont(f);
  fonts.clear();
}

void Renderer::Backend::destroyTexts() {
  for (auto& [k, t] : texts) SDL_DestroyTexture(t.tex);
  texts.clear();
}

TTF_Font* Renderer::Backend::font(float pixelSize) {
  // The library is started on first need and only once; after a failure each later call returns
  // null without logging again.
  if (!ttfTried) {
    ttfTried = true;
    ttfOk = TTF_Init() == 0;
    if (!ttfOk) logError(std::string("text cannot be drawn: the font library did not start: ") + TTF_GetError());
  }
  if (!ttfOk) return nullptr;
  // Another data folder (tests switch between them) means another font file.
  const std::string path = Renderer::fontFile();
  if (path != fontPath) {
    // The keys of the cached lines don't name the font file, so lines drawn with the old font
    // would otherwise be found again.
    destroyTexts();
    closeFonts();
    fontPath = path;
    fontReported = false;
  }
  // Sizes are shared by whole pixels: 17.6 and 18.2 both use the font at 18.
  const int px = std::clamp(static_cast<int>(std::lround(pixelSize)), 1, 512);
  if (auto it = fonts.find(px); it != fonts.end()) return it->second;
  if (fonts.size() > 24) {  // a window being resized walks through many sizes
    destroyTexts();
    closeFonts();
  }
  std::string why;
  SDL_RWops* rw = path.empty() ? nullptr : openForReading(path, why);
  TTF_Font* f = rw ? TTF_OpenFontRW(rw, 1, px) : nullptr;  // closes rw, also on failure
  if (!f) {
    // Logged once per font path, as this can be reached in every frame.
    if (!fontReported)
      logError("font " + (path.empty() ? std::string("(no data folder set)") : path) +
               " cannot be opened: " + (rw ? std::string(TTF_GetError()) : why));
    fontReported = true;
    return nullptr;
  }
  fonts[px] = f;
  return f;
}

// Splits text into lines: '\n' always, and at spaces to fit wrapWidth (> 0).
std::vector<std::string> Renderer::Backend::lines(TTF_Font* f, const std::string& text, float wrapWidth) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    const size_t nl = text.find('\n', start);
    const std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    if (wrapWidth <= 0) {
      // Without wrapping each paragraph is one line. Empty paragraphs count too, so "a\n" gives
      // two lines, the second one empty.
      out.push_back(para);
    } else {
      std::string line;
      size_t i = 0;
      // Runs up to and including size(), so an empty paragraph still passes once and the last word
      // ends the loop with i = size() + 1.
      while (i <= para.size()) {
        size_t sp = para.find(' ', i);
        if (sp == std::string::npos) sp = para.size();
        const std::string word = para.substr(i, sp - i);
        const std::string candidate = line.empty() ? word : line + " " + word;
        int w = 0, h = 0;
        TTF_SizeUTF8(f, candidate.c_str(), &w, &h);
        // The line is closed before the word that would overflow it. A single word wider than
        // wrapWidth stays whole on its own line, because an empty line is never closed.
        if (static_cast<float>(w) > wrapWidth && !line.empty()) {
          out.push_back(line);
          line = word;
        } else {
          line = candidate;
        }
        i = sp + 1;
      }
      out.push_back(line);
    }
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return out;
}


// Returns null for an empty line or a failed texture, and callers have to allow for that.
TextEntry* Renderer::Backend::textLine(TTF_Font* f, float pixelSize, const std::string& line) {
  if (line.empty() || !sdl) return nullptr;
  const std::string key = std::to_string(std::lround(pixelSize)) + '\x1f' + line;
  auto it = texts.find(key);
  if (it == texts.end()) {
    // Drawn in white so that one texture serves every colour: drawText() tints it with colour and
    // alpha modulation.
    SDL_Surface* s = TTF_RenderUTF8_Blended(f, line.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) return nullptr;
    TextEntry e;
    e.tex = SDL_CreateTextureFromSurface(sdl, s);
    e.w = s->w;
    e.h = s->h;
    SDL_FreeSurface(s);
    if (!e.tex) return nullptr;
    SDL_SetTextureBlendMode(e.tex, SDL_BLENDMODE_BLEND);
    it = texts.emplace(key, e).first;
  }
  it->second.lastFrame = frame;
  return &it->second;
}

void Renderer::Backend::evictTexts() {
  for (auto it = texts.begin(); it != texts.end();) {
    if (frame - it->second.lastFrame > kTextKeepFrames) {
      SDL_DestroyTexture(it->second.tex);
      it = texts.erase(it);
    } else {
      ++it;
    }
  }
}


// Empty lines add to the height but not to the width, matching the space layoutText() gives them.
Vec2 Renderer::Backend::measureText(const std::string& text, float px, float wrapWidth) {
  TTF_Font* f = font(px);
  if (!f || text.empty()) return {};
  const auto ls = lines(f, text, wrapWidth);
  int widest = 0;
  for (auto& l : ls) {
    int w = 0, h = 0;
    if (!l.empty()) TTF_SizeUTF8(f, l.c_str(), &w, &h);
    widest = std::max(widest, w);
  }
  return {static_cast<float>(widest), static_cast<float>(TTF_FontLineSkip(f) * static_cast<int>(ls.size()))};
}

Vec2 Renderer::Backend::layoutText(const std::string& text, Rect box, float px, TextAnchor anchor, bool wrap,
                                    std::vector<PlacedLine>& out) {
  out.clear();
  TTF_Font* f = font(px);
  if (!f || text.empty()) return {};
  const auto ls = lines(f, text, wrap ? box.w : 0);
  const float skip = static_cast<float>(TTF_FontLineSkip(f));
  float widest = 0;
  std::vector<TextEntry*> entries;
  for (auto& l : ls) {
    TextEntry* e = textLine(f, px, l);
    entries.push_back(e);
    if (e) widest = std::max(widest, static_cast<float>(e->w));
  }
  const float blockH = skip * static_cast<float>(ls.size());
  // The anchor is read as a 3 by 3 grid, row by row from the top left: 5 gives hor = 2 and ver =
  // 1, right-aligned and centred vertically.
  const int a = static_cast<int>(anchor), hor = a % 3, ver = a / 3;
  // The box counts y from the bottom. In a viewport 1080 high, a box at y = 100 with height 50 has
  // its top at 930.
  const float top = viewport.h - (box.y + box.h);  // pixels from the top
  float y = ver == 0 ? top : (ver == 1 ? top + (box.h - blockH) * 0.5f : top + box.h - blockH);
  for (auto* e : entries) {
    if (e) {
      const float w = static_cast<float>(e->w);
      const float x = hor == 0 ? box.x : (hor == 1 ? box.x + (box.w - w) * 0.5f : box.x + box.w - w);
      // Whole pixel positions keep the glyphs sharp, since the texture is copied at its own size.
      out.push_back(PlacedLine{e, SDL_FRect{std::round(x), std::round(y), w, static_cast<float>(e->h)}});
    }
    // Also moves on for lines without a texture, so blank lines keep their room.
    y += skip;
  }
  return {widest, blockH};
}

Vec2 Renderer::Backend::drawText(const std::string& text, Rect box, float px, Color c, TextAnchor anchor, bool wrap) {
  if (!font(px) || text.empty()) return {};
  flush();  // text goes out as copies: what was queued must be drawn first
  const Vec2 size = layoutText(text, box, px, anchor, wrap, placed);
  const SDL_Color sc = toSdl(c);
  for (const PlacedLine& l : placed) {
    SDL_SetTextureColorMod(l.entry->tex, sc.r, sc.g, sc.b);
    SDL_SetTextureAlphaMod(l.entry->tex, sc.a);
    SDL_RenderCopyF(sdl, l.entry->tex, nullptr, &l.dst);
  }
  return size;
}

Vec2 Renderer::measureText(const std::string& text, float px, float wrapWidth) {
  return backend_->measureText(text, px, wrapWidth);
}

}  // namespace bm
