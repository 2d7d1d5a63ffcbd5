// Registers every engine component type that scene files may name, and the engine's asset
// kinds. The program calls it once at start-up, before reading any content.
#pragma once

namespace bm {
void registerEngineTypes();
}
