// The washroom taps' parts.
#include "game/props/WashRoomRefernce.h"

namespace game {

// Registers nine fields and does nothing else. They form three sets, the water, ellipse and
// particle fields, each numbered 1 to 3, and every registered string repeats its member's exact
// spelling.
void WashRoomRefernce::declareFields(bm::Fields<WashRoomRefernce>& f) {
  f.field("Water1", &WashRoomRefernce::Water1)
      .field("Water2", &WashRoomRefernce::Water2)
      .field("Water3", &WashRoomRefernce::Water3)
      .field("EllipseUpside1", &WashRoomRefernce::EllipseUpside1)
      .field("EllipseUpside2", &WashRoomRefernce::EllipseUpside2)
      .field("EllipseUpside3", &WashRoomRefernce::EllipseUpside3)
      .field("Particle1Water", &WashRoomRefernce::Particle1Water)
      .field("Particle2Water", &WashRoomRefernce::Particle2Water)
      .field("Particle3Water", &WashRoomRefernce::Particle3Water);
}

}  // namespace game
