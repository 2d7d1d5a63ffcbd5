// Reading animation clips from their JSON files, and sampling their tracks.
#include "engine/anim/AnimationClip.h"

#include <algorithm>

#include "engine/assets/Assets.h"
#include "engine/assets/JsonFile.h"
#include "engine/assets/SpriteAsset.h"

namespace bm {

// Times at or outside the ends hold the first or last key, and a track without keys gives a
// default key. In between, the two neighbouring keys are blended in a straight line: with keys 10
// at t=1 and 20 at t=3, sampling at 1.5 gives u = 0.25 and the value 12.5.
AnimKey AnimTrack::sample(float t) const {
  if (keys.empty()) return {};
  // These two tests leave only times strictly between the first and last key, so the search below
  // finds neither begin() nor end() and both next and next - 1 can be read.
  if (t <= keys.front().t) return keys.front();
  if (t >= keys.back().t) return keys.back();
  // The first key after t; keys are in time order.
  const auto next = std::upper_bound(keys.begin(), keys.end(), t, [](float x, const AnimKey& k) { return x < k.t; });
  const AnimKey& b = *next;
  const AnimKey& a = *(next - 1);
  // A stepped track holds the earlier key until the next one is due. That key comes back with its
  // own time, while a blended key carries the sampled time. Of several keys at one time inside the
  // track, the last is used, which makes a jump.
  if (stepped()) return a;
  const float span = b.t - a.t;
  const float u = span > 0 ? (t - a.t) / span : 1.0f;
  // Starting from a copy of the earlier key carries over whatever is not blended, such as its
  // sprite.
  AnimKey out = a;
  out.t = t;
  // Only components that both keys supply count: between [x, y] and [x, y, z] the result has two,
  // so a z given on one side alone is not reported as part of the value.
  out.count = std::min(a.count, b.count);
  for (int i = 0; i < 4; ++i) out.v[static_cast<size_t>(i)] = lerp(a.v[static_cast<size_t>(i)], b.v[static_cast<size_t>(i)], u);
  return out;
}

namespace {

// Collects the first problem with its JSON path.
struct Reader {
  std::string fileName;
  std::string error;

  // Later problems do not replace the first. The constant false lets a reader record a problem and
  // give up in one return statement, and an empty path is shown as "/", the root.
  bool fail(const std::string& path, const std::string& msg) {
    if (error.empty()) error = fileName + ": " + (path.empty() ? "/" : path) + ": " + msg;
    return false;
  }
};

// Lets the colour field codec report into the clip reader.
class ValueContext : public FieldContext {
 public:
  // Clip values are plain data here, so this context finds no objects and loads no assets; sprites
  // are loaded by readValue itself.
  SceneObject* resolveObject(const std::string&) override { return nullptr; }
  std::shared_ptr<const void> loadAsset(std::string_view, const std::string&) override { return nullptr; }
  void error(const std::string& message) override { message_ = message; }
  std::string message_;
};

// Accepts an array of minCount to maxCount numbers and stores how many there were in count.
// maxCount must not exceed the four slots of v. On failure k may be partly filled, so the caller
// has to drop it.
bool readNumbers(const Json& j, AnimKey& k, int minCount, int maxCount) {
  if (!j.is_array() || static_cast<int>(j.size()) < minCount || static_cast<int>(j.size()) > maxCount) return false;
  for (size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_number()) return false;
    if (!detail::finiteFloat(j[i], k.v[i])) return false;  // fits a double, not a float
  }
  k.count = static_cast<int>(j.size());
  return true;
}

// Turns the "v" of one key into numbers or a sprite, in the form its property needs. False means
// the reason is already in r.
bool readValue(Reader& r, const std::string& path, AnimProperty p, const Json& j, AnimKey& k) {
  switch (p) {
    case AnimProperty::Position:
      if (!readNumbers(j, k, 2, 3)) return r.fail(path, "expected a position [x, y] or [x, y, z], got " + detail::describe(j));
      return true;
    case AnimProperty::Rotation:
      // A single number is the z angle and lands in v[0] with count 1, whereas an array puts x
      // there with count 3. Users of the key must look at count to tell the two apart.
      if (j.is_number()) {
        if (!detail::finiteFloat(j, k.v[0])) return r.fail(path, "number " + j.dump() + " is too large for a float");
        k.count = 1;
        return true;
      }
      if (!readNumbers(j, k, 3, 3))
        return r.fail(path, "expected a rotation in degrees (z) or [x, y, z], got " + detail::describe(j));
      return true;
    case AnimProperty::Scale:
      // One number scales x and y alike: 2 is stored just as [2, 2] would be.
      if (j.is_number()) {
        if (!detail::finiteFloat(j, k.v[0])) return r.fail(path, "number " + j.dump() + " is too large for a float");
        k.v[1] = k.v[0];
        k.count = 2;
        return true;
      }
      if (!readNumbers(j, k, 2, 3)) return r.fail(path, "expected a scale (a number, [x, y] or [x, y, z]), got " + detail::describe(j));
      return true;
    case AnimProperty::Color: {
      ValueContext ctx;
      Color c;
      if (!FieldCodec<Color>::read(c, j, ctx)) return r.fail(path, ctx.message_);
      k.v = {c.r, c.g, c.b, c.a};
      k.count = 4;
      return true;
    }
    case AnimProperty::Alpha:
      // An alpha may also be written as an array of one number, so [0.5] reads the same as 0.5.
      if (j.is_array() && j.size() == 1 && j[0].is_number() && detail::finiteFloat(j[0], k.v[0])) return k.count = 1, true;
      if (!j.is_number() || !detail::finiteFloat(j, k.v[0]))
        return r.fail(path, "expected an alpha (a number 0..1), got " + detail::describe(j));
      k.count = 1;
      return true;
    case AnimProperty::Sprite: {
      if (j.is_null()) return k.count = 1, true;  // no sprite
      if (!j.is_string() || j.get<std::string>().empty())
        return r.fail(path, "expected a sprite name, got " + detail::describe(j));
      std::string why;
      // Sprites are fetched while the clip is read, so a missing one rejects the clip at load time
      // instead of showing up during play.
      auto s = assets().load(AssetTraits<SpriteAsset>::kind, j.get<std::string>(), why);
      if (!s) return r.fail(path, "missing sprite \"" + j.get<std::string>() + "\"" + (why.empty() ? "" : " (" + why + ")"));
      // The loaded asset comes back untyped. The cast is valid only because the kind asked for is
      // the one belonging to SpriteAsset.
      k.sprite = std::static_pointer_cast<const SpriteAsset>(s);
      k.count = 1;
      return true;
    }
    case AnimProperty::Active:
      if (j.is_boolean()) return k.v[0] = j.get<bool>() ? 1.0f : 0.0f, k.count = 1, true;
      // Numbers work as switches too: above 0.5 is on, while 0.5 itself is off.
      if (j.is_number()) return k.v[0] = j.get<float>() > 0.5f ? 1.0f : 0.0f, k.count = 1, true;
      return r.fail(path, "expected true or false, got " + detail::describe(j));
  }
  return false;
}

// Rejects anything but an object, and any key outside the allowed list, so a misspelt optional key
// is reported rather than silently ignored. Callers can look up members afterwards without testing
// the type again.
bool checkKeys(Reader& r, const std::string& path, const Json& j, std::initializer_list<const char*> allowed) {
  if (!j.is_object()) return r.fail(path, "expected an object, got " + detail::describe(j));
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool known = false;
    for (const char* a : allowed) known = known || it.key() == a;
    if (!known) {
      std::string list;
      for (const char* a : allowed) list += std::string(list.empty() ? "" : ", ") + a;
      return r.fail(path + "/" + it.key(), "unknown key (expected " + list + ")");
    }
  }
  return true;
}

bool readTime(Reader& r, const std::string& path, const Json& obj, float& t) {
  if (!obj.contains("t")) return r.fail(path, "missing \"t\" (the time in seconds)");
  const Json& j = obj["t"];
  if (!j.is_number() || !detail::finiteFloat(j, t) || t < 0)
    return r.fail(path + "/t", "expected a time >= 0 in seconds, got " + detail::describe(j));
  return true;
}

}  // namespace

// Gives the finished clip, or null with error naming the file and the first problem. A clip is
// never returned half read.
std::shared_ptr<AnimationClip> parseAnimationClip(const std::string& text, const std::string& fileName, std::string& error) {
  Json root;
  try {
    root = Json::parse(text);
  } catch (const Json::parse_error& e) {
    const size_t upTo = std::min(text.size(), e.byte > 0 ? static_cast<size_t>(e.byte - 1) : size_t{0});
    const long line = 1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(upTo), '\n');
    std::string what = e.what();
    // Drops the JSON library's bracketed error code and keeps the readable part.
    if (auto p = what.find("] "); p != std::string::npos) what = what.substr(p + 2);
    error = fileName + ":" + std::to_string(line) + ": " + what;
    return nullptr;
  } catch (const Json::exception& e) {  // a number too large for a double: no position given
    std::string what = e.what();
    if (auto p = what.find("] "); p != std::string::npos) what = what.substr(p + 2);
    const TextPosition at = numberOverflowPosition(text, what);
    error = fileName + (at.line > 0 ? ":" + std::to_string(at.line) : std::string()) + ": " + what;
    return nullptr;
  }
  Reader r{fileName, {}};
  // Hands the recorded problem to the caller's error. In the returns below, the comma runs r.fail
  // first, so the message exists before it is copied here.
  auto fail = [&] {
    error = r.error;
    return nullptr;
  };
  if (!checkKeys(r, "", root, {"name", "length", "loop", "tracks", "events"})) return fail();
  auto clip = std::make_shared<AnimationClip>();
  if (root.contains("name")) {
    if (!root["name"].is_string() || root["name"].get<std::string>().empty())
      return r.fail("/name", "expected the clip's name, got " + detail::describe(root["name"])), fail();
    clip->name = root["name"].get<std::string>();
  }
  // Tells a written length, even 0, from an absent one. A written length is kept even when keys or
  // events lie beyond it.
  bool haveLength = false;
  if (root.contains("length")) {
    float len = 0;
    if (!root["length"].is_number() || !detail::finiteFloat(root["length"], len) || len < 0)
      return r.fail("/length", "expected a length >= 0 in seconds, got " + detail::describe(root["length"])), fail();
    clip->length = len;
    haveLength = true;
  }
  if (root.contains("loop")) {
    if (!root["loop"].is_boolean()) return r.fail("/loop", "expected true or false, got " + detail::describe(root["loop"])), fail();
    clip->loop = root["loop"].get<bool>();
  }
  float lastTime = 0;
  if (root.contains("tracks")) {
    const Json& tracks = root["tracks"];
    if (!tracks.is_array()) return r.fail("/tracks", "expected an array of tracks"), fail();
    for (size_t i = 0; i < tracks.size(); ++i) {
      const std::string tp = "/tracks/" + std::to_string(i);
      const Json& tj = tracks[i];
      if (!checkKeys(r, tp, tj, {"path", "property", "keys"})) return fail();
      AnimTrack track;
      if (tj.contains("path")) {
        if (!tj["path"].is_string()) return r.fail(tp + "/path", "expected an object path (\"\" = the animated object)"), fail();
        track.path = tj["path"].get<std::string>();
      }
      if (!tj.contains("property")) return r.fail(tp, "missing \"property\""), fail();
      {
        ValueContext ctx;
        if (!FieldCodec<AnimProperty>::read(track.property, tj["property"], ctx)) return r.fail(tp + "/property", ctx.message_), fail();
      }
      // At least one key is required, so a track read here always has something to sample.
      if (!tj.contains("keys") || !tj["keys"].is_array() || tj["keys"].empty())
        return r.fail(tp + "/keys", "expected a non-empty array of keys {\"t\": seconds, \"v\": value}"), fail();
      const Json& keys = tj["keys"];
      for (size_t k = 0; k < keys.size(); ++k) {
        const std::string kp = tp + "/keys/" + std::to_string(k);
        if (!checkKeys(r, kp, keys[k], {"t", "v"})) return fail();
        AnimKey key;
        if (!readTime(r, kp, keys[k], key.t)) return fail();
        // The binary search in sample depends on this order. Equal times are allowed and give a
        // sudden change of value.
        if (!track.keys.empty() && key.t < track.keys.back().t)
          return r.fail(kp + "/t", "keys must be in time order (" + detail::describe(keys[k]["t"]) + " comes after " +
                                       std::to_string(track.keys.back().t) + ")"),
                 fail();
        if (!keys[k].contains("v")) return r.fail(kp, "missing \"v\" (the value)"), fail();
        if (!readValue(r, kp + "/v", track.property, keys[k]["v"], key)) return fail();
        lastTime = std::max(lastTime, key.t);
        track.keys.push_back(std::move(key));
      }
      clip->tracks.push_back(std::move(track));
    }
  }
  if (root.contains("events")) {
    const Json& events = root["events"];
    if (!events.is_array()) return r.fail("/events", "expected an array of events"), fail();
    for (size_t i = 0; i < events.size(); ++i) {
      const std::string ep = "/events/" + std::to_string(i);
      if (!checkKeys(r, ep, events[i], {"t", "call"})) return fail();
      AnimEvent ev;
      if (!readTime(r, ep, events[i], ev.t)) return fail();
      // A missing "call" is treated as null, so the test below reports it in the same way as a
      // wrong type.
      const Json& call = events[i].contains("call") ? events[i]["call"] : Json();
      if (!call.is_string() || call.get<std::string>().empty())
        return r.fail(ep + "/call", "expected the name of an operation to call, got " + detail::describe(call)), fail();
      ev.call = call.get<std::string>();
      lastTime = std::max(lastTime, ev.t);
      clip->events.push_back(std::move(ev));
    }
    // Unlike keys, events may be written in any order. The stable sort keeps events at the same
    // time in file order.
    std::stable_sort(clip->events.begin(), clip->events.end(), [](const AnimEvent& a, const AnimEvent& b) { return a.t < b.t; });
  }
  // Without a written length the clip ends at its latest key or event: a last key at 1.2 and an
  // event at 1.5 give 1.5, and a clip with neither gets 0.
  if (!haveLength) clip->length = lastTime;
  return clip;
}

std::shared_ptr<const void> loadAnimationClipAsset(const std::string& name, std::string& error) {
  // The name becomes part of a file path, so parent steps and a leading slash are refused.
  // Subfolders are allowed: "hero/walk" is read from anim/hero/walk.json. The empty test must come
  // first, since front() needs a character.
  if (name.empty() || name.find("..") != std::string::npos || name.front() == '/')
    return error = "animation clip \"" + name + "\": not a clip name", nullptr;
  const std::string rel = "anim/" + name + ".json";
  const std::string path = assets().sourcePath(rel);
  std::string text, why;
  if (!Assets::readFile(path, text, why)) return error = "animation clip \"" + name + "\": " + why, nullptr;
  auto clip = parseAnimationClip(text, path, error);
  if (!clip) return nullptr;
  // A clip that leaves its name out takes the one it was asked for by, so only a written name can
  // fail the comparison that follows.
  if (clip->name.empty()) clip->name = name;
  if (clip->name != name) {
    error = path + ": /name: \"" + clip->name + "\" differs from the file's name \"" + name +
            "\" (animator states are named after their clip)";
    return nullptr;
  }
  return clip;
}

}  // namespace bm
