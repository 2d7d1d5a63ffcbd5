// The asset service: where content lives on disk, and named assets loaded once and shared.
//
// Two roots: the source content directory (scenes, templates, animation clips: files we
// write by hand) and the generated content directory (art, sounds, music made at build
// time). Each kind of asset ("sprite", "audio", "clip", "template") has a loader; loaded
// assets are cached by kind and name, and so are failures, so a missing asset is read
// from disk once and reported with the same message every time.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"

namespace bm {

class Assets : public Service {
 public:
  static constexpr ServiceSlot kSlot = ServiceSlot::Assets;

  // A loader makes the asset `name` of its kind, or returns nullptr and says why in
  // `error` (the message names the asset and the file it looked for).
  using Loader = std::function<std::shared_ptr<const void>(const std::string& name, std::string& error)>;

  Assets();

  // Also empties the cache: the same name may mean another file now.
  void setRoots(std::string sourceContentDir, std::string generatedContentDir);
  const std::string& sourceRoot() const { return sourceRoot_; }
  const std::string& generatedRoot() const { return generatedRoot_; }
  std::string sourcePath(const std::string& rel) const { return join(sourceRoot_, rel); }
  std::string generatedPath(const std::string& rel) const { return join(generatedRoot_, rel); }

  // Replaces an earlier loader of the same kind (and forgets what it loaded).
  void registerKind(std::string kind, Loader loader);
  bool hasKind(std::string_view kind) const;
  // Kinds every new Assets service starts with. Areas add theirs from their type
  // registration function (e.g. registerAudioTypes), which runs once per program while
  // services come and go with Engine::reset().
  static void registerDefaultKind(std::string kind, Loader loader);

  // Cached. nullptr with `error` set when the kind is unknown or the loader failed.
  std::shared_ptr<const void> load(std::string_view kind, const std::string& name, std::string& error);
  // Typed helpers; the first logs the error and returns nullptr.
  template <class T>
  std::shared_ptr<const T> get(const std::string& name) {
    std::string error;
    auto p = get<T>(name, error);
    if (!p) logFailure(error);
    return p;
  }
  template <class T>
  std::shared_ptr<const T> get(const std::string& name, std::string& error) {
    return std::static_pointer_cast<const T>(load(AssetTraits<T>::kind, name, error));
  }

  // Reads a whole text file; false with a message naming the file when it cannot.
  static bool readFile(const std::string& path, std::string& text, std::string& error);
  static bool fileExists(const std::string& path);

  void clearCache();
  size_t cachedCount() const { return cache_.size(); }

  // ---- live reload: content changed on disk while the game runs ----
  // Drops one cached asset (loaded or failed): the next load reads its file again.
  void forget(std::string_view kind, const std::string& name);
  // Drops the failures of a kind cached so far: their files may be there now.
  void forgetFailures(std::string_view kind);
  // Names of the loaded assets of a kind, in no fixed order.
  std::vector<std::string> loadedNames(std::string_view kind) const;
  // Reads a loaded asset's file again and puts the new contents into the object everyone
  // already holds, so whoever uses it sees the change without asking again. When the file
  // fails to load, the old contents stay and false says why. An asset not loaded yet is
  // only forgotten (true): its first use reads the file.
  template <class T>
  bool refresh(const std::string& name, std::string& error) {
    const std::string key = std::string(AssetTraits<T>::kind) + '\n' + name;
    auto it = cache_.find(key);
    if (it == cache_.end() || !it->second.asset) {
      forget(AssetTraits<T>::kind, name);
      return true;
    }
    auto k = kinds_.find(AssetTraits<T>::kind);
    if (k == kinds_.end()) return error = "no loader for assets of kind \"" + std::string(AssetTraits<T>::kind) + "\"", false;
    auto fresh = std::static_pointer_cast<const T>(k->second(name, error));
    if (!fresh) return false;
    // Every cached asset was made by its loader as a new, non-const object.
    *const_cast<T*>(static_cast<const T*>(it->second.asset.get())) = *fresh;
    return true;
  }

 private:
  struct Entry {
    std::shared_ptr<const void> asset;
    std::string error;
  };
  static std::string join(const std::string& root, const std::string& rel);
  static void logFailure(const std::string& error);
  static std::vector<std::pair<std::string, Loader>>& defaultKinds();

  std::string sourceRoot_;
  std::string generatedRoot_;
  std::unordered_map<std::string, Loader> kinds_;
  std::unordered_map<std::string, Entry> cache_;  // key: kind + '\n' + name
};

inline Assets& assets() { return Engine::get().service<Assets>(); }

}  // namespace bm
