// The keys the game keeps in the settings store, and how it reads them. Each of these keys
// holds 0 or 1; a store edited by hand or damaged by an old version may hold anything else,
// which is read as the nearest of the two (with one warning per key a run) and written back
// whole on the next change.
#pragma once
#include <string>

namespace game {

namespace keys {
inline constexpr const char* IsFirstTime = "IsFirstTime";
inline constexpr const char* Volume = "Volume";
inline constexpr const char* Music = "Music";
inline constexpr const char* Vibration = "Vibration";
inline constexpr const char* Privacy = "Privacy";
inline constexpr const char* ConsentSet = "ConsentSet";
}  // namespace keys

// 0 or 1: the stored value, or the nearest of the two; 0 when the key was never written.
int readStoredSwitch(const std::string& key);
void writeStoredSwitch(const std::string& key, int value);

// Forgets which keys were warned about (a fresh run of the program).
void resetStoredSettingsWarnings();

}  // namespace game
