// A keyframed animation clip from content/anim/NAME.json (asset kind "clip"):
//
//   {"name": "ghost_float", "length": 2, "loop": true,
//    "tracks": [{"path": "", "property": "position", "keys": [{"t": 0, "v": [0, 0]}, ...]}],
//    "events": [{"t": 0.5, "call": "OperationName"}]}
//
// A track's path is "" for the animated object itself or "Child/Sub" below it. Properties:
// position ([x, y] or [x, y, z], local), rotation (z degrees, or [x, y, z]), scale (a number,
// [x, y] or [x, y, z]), color ([r, g, b(, a)] or "#rrggbb(aa)"), alpha (a number), sprite (a
// sprite name) and active (true/false). Keys are linear in between, except sprite and active,
// which step: the last key at or before the time holds.
#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/Math.h"

namespace bm {

struct SpriteAsset;

enum class AnimProperty { Position, Rotation, Scale, Color, Alpha, Sprite, Active };

template <>
struct EnumNames<AnimProperty> {
  static constexpr const char* names[] = {"position", "rotation", "scale", "color", "alpha", "sprite", "active"};
};

struct AnimKey {
  float t = 0;
  std::array<float, 4> v{0, 0, 0, 0};          // numbers of the value (active: 1 or 0)
  int count = 0;                              // how many of v were written (position [x, y]: 2)
  std::shared_ptr<const SpriteAsset> sprite;  // sprite tracks
};

struct AnimTrack {
  std::string path;
  AnimProperty property = AnimProperty::Position;
  std::vector<AnimKey> keys;  // sorted by time

  // The value at time t: linear between keys (held before the first and after the last);
  // for stepped properties the key at or before t. `count` of the returned key says how many
  // numbers it carries. An empty track returns a key with count 0.
  AnimKey sample(float t) const;
  bool stepped() const { return property == AnimProperty::Sprite || property == AnimProperty::Active; }
};

struct AnimEvent {
  float t = 0;
  std::string call;
};

struct AnimationClip {
  std::string name;
  float length = 0;  // seconds; from the file, else the time of the last key or event
  bool loop = false;
  std::vector<AnimTrack> tracks;
  std::vector<AnimEvent> events;  // sorted by time
};

template <>
struct AssetTraits<AnimationClip> {
  static constexpr const char* kind = "clip";
};

using AnimationClipPtr = std::shared_ptr<const AnimationClip>;

// Reads a clip from JSON text. Errors say "FILE:LINE: ..." for broken JSON and
// "FILE: /tracks/0/keys/1/v: ..." (a JSON path) for wrong content. Sprite names are loaded
// through the asset service.
std::shared_ptr<AnimationClip> parseAnimationClip(const std::string& text, const std::string& fileName,
                                                  std::string& error);
// The "clip" asset loader: content/anim/NAME.json.
std::shared_ptr<const void> loadAnimationClipAsset(const std::string& name, std::string& error);

}  // namespace bm
