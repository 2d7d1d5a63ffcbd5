// The player's own files (the settings store, the rooms the child arranged): read with a
// size limit, written whole and atomically (temporary file, flush, sync, rename, sync of the
// folder), and set aside under a numbered name when damaged, so nothing the player had is
// ever overwritten by the next write.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace bm::storefile {

enum class ReadResult { Ok, Missing, Failed, TooLarge };

// folder + "/" + name (folder may already end in '/').
std::string joinPath(const std::string& folder, std::string_view name);

// Reads the whole file; TooLarge once it holds more than maxBytes (`what` names the kind of
// file in the reason: "a settings file"). `why` says what went wrong.
ReadResult read(const std::string& path, size_t maxBytes, const char* what, std::string& text, std::string& why);

// Sets a damaged file aside under the first free name: NAME.damaged, then NAME.damaged.2,
// .3, ... so a second damaged file never replaces the first one kept. Returns the name it
// now has, or "" (with errno) when it could not be kept.
std::string keepAside(const std::string& path);

// Writes `text` as `path` through path.tmp. `sync` false skips the syncs to the disk (a
// throw-away folder). On failure the old file is unchanged, the temporary one is gone and
// `why` says which step failed ("writing /x/settings.txt.tmp failed: No space left").
bool writeAtomically(const std::string& path, std::string_view text, bool sync, std::string& why);

// The checksum the stores put on their last line: FNV-1a, small, and any torn or flipped
// byte changes it. As 8 hex digits by hex8.
uint32_t checksum(std::string_view bytes);
std::string hex8(uint32_t v);

}  // namespace bm::storefile
