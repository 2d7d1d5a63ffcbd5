// One step of the game's fixed clock, as the engine tests advance it.
#pragma once

inline constexpr float kFrame = 1.0f / 60;
