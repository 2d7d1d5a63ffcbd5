// Component enable switch; the rest of the lifecycle is driven by the world.
#include "engine/core/Component.h"

#include "engine/core/World.h"

namespace bm {

void Component::setEnabled(bool e) {
  if (enabled_ == e) return;
  enabled_ = e;
  if (object_ && !removed_) object_->world().notifyEnabledState(this);
}

}  // namespace bm
