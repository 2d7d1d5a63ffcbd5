// Roots, the kind registry and the cache of the asset service.
#include "engine/assets/Assets.h"

#include "engine/assets/SpriteAsset.h"
#include "engine/core/Log.h"
#include "engine/platform/FileIO.h"

namespace bm {

// The list is built on first use, so registration does not depend on the order of static
// initialisation.
std::vector<std::pair<std::string, Assets::Loader>>& Assets::defaultKinds() {
  // Type-level like the type registry: kinds are known for the whole program run.
  static std::vector<std::pair<std::string, Loader>> kinds;
  return kinds;
}

void Assets::registerDefaultKind(std::string kind, Loader loader) {
  auto& kinds = defaultKinds();
  // Registering a kind again replaces its loader, so repeated start-up registration adds no second
  // entry.
  for (auto& k : kinds)
    if (k.first == kind) {
      k.second = std::move(loader);
      return;
    }
  kinds.emplace_back(std::move(kind), std::move(loader));
}

Assets::Assets() {
  kinds_["sprite"] = loadSpriteAsset;
  // The defaults are copied here, so a later registerDefaultKind does not reach this instance;
  // registerKind does. A default named "sprite" would replace the loader set above.
  for (auto& [kind, loader] : defaultKinds()) kinds_[kind] = loader;
}

void Assets::setRoots(std::string sourceContentDir, std::string generatedContentDir) {
  sourceRoot_ = std::move(sourceContentDir);
  generatedRoot_ = std::move(generatedContentDir);
  // Cached results, failures included, came from the old roots. Assets already handed out live on
  // through their shared pointers.
  clearCache();
}

std::string Assets::join(const std::string& root, const std::string& rel) {
  if (root.empty()) return rel;
  if (rel.empty()) return root;
  return root.back() == '/' ? root + rel : root + "/" + rel;
}

void Assets::registerKind(std::string kind, Loader loader) {
  // The prefix is built before kind is moved from below. Its newline ends the kind, so "clip" does
  // not match keys of a kind "clips".
  const std::string prefix = kind + '\n';
  for (auto it = cache_.begin(); it != cache_.end();) {
    if (it->first.rfind(prefix, 0) == 0) it = cache_.erase(it);
    else ++it;
  }
  kinds_[std::move(kind)] = std::move(loader);
}

bool Assets::hasKind(std::string_view kind) const { return kinds_.count(std::string(kind)) != 0; }

std::shared_ptr<const void> Assets::load(std::string_view kind, const std::string& name, std::string& error) {
  std::string key;
  key.reserve(kind.size() + 1 + name.size());
  key.append(kind).append(1, '\n').append(name);
  if (auto it = cache_.find(key); it != cache_.end()) {
    // Failures are cached too: a missing file is tried once and the same message is given again
    // until the entry is dropped. On success, error is left untouched.
    if (!it->second.asset) error = it->second.error;
    return it->second.asset;
  }
  auto k = kinds_.find(std::string(kind));
  if (k == kinds_.end()) {
    error = "no loader for assets of kind \"" + std::string(kind) + "\" (asked for \"" + name + "\")";
    return nullptr;  // not cached: the kind may be registered later
  }
  Entry e;
  if (name.empty()) {
    e.error = "empty " + std::string(kind) + " name";
  } else {
    std::string err;
    // A loader may call load for other assets, as clips do for their sprites, so the cache can
    // change during this call; no cache iterator is held across it.
    e.asset = k->second(name, err);
    if (!e.asset) e.error = err.empty() ? "cannot load " + std::string(kind) + " \"" + name + "\"" : err;
  }
  if (!e.asset) error = e.error;
  // Copied out first, because the entry is moved into the cache before the return.
  auto asset = e.asset;
  cache_.emplace(std::move(key), std::move(e));
  return asset;
}

void Assets::clearCache() { cache_.clear(); }

void Assets::forget(std::string_view kind, const std::string& name) {
  std::string key(kind);
  // Drops a success or a failure alike, so the next load runs the loader again.
  cache_.erase(key.append(1, '\n').append(name));
}

void Assets::forgetFailures(std::string_view kind) {
  const std::string prefix = std::string(kind) + '\n';
  for (auto it = cache_.begin(); it != cache_.end();) {
    // Loaded assets stay, so only names that failed are tried again.
    if (!it->second.asset && it->first.rfind(prefix, 0) == 0) it = cache_.erase(it);
    else ++it;
  }
}

std::vector<std::string> Assets::loadedNames(std::string_view kind) const {
  std::vector<std::string> out;
  const std::string prefix = std::string(kind) + '\n';
  for (const auto& [key, e] : cache_)
    if (e.asset && key.rfind(prefix, 0) == 0) out.push_back(key.substr(prefix.size()));
  return out;
}

void Assets::logFailure(const std::string& error) { logError(error); }

// Through the platform's file layer (SDL's RWops), so packed files read the same way.
bool Assets::readFile(const std::string& path, std::string& text, std::string& error) {
  return readWholeFile(path, text, error);
}

bool Assets::fileExists(const std::string& path) { return canReadFile(path); }

}  // namespace bm
