// What the mop and the broom share: one row per patch a tool knows (the touched object's name,
// its log lines and its restore), the rub itself, the delayed restore, and the tool's body.
#pragma once
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Handle.h"
#include "engine/physics/Collider.h"
#include "game/props/ReferenceScript.h"

namespace game::props {

struct CleaningRow {
  std::string_view touchedName;
  const char* firstLine;
  const char* secondLine;
  bm::ObjectRef ReferenceScript::*restores;
};

// How long a patch rubbed away stays away.
constexpr float kPatchComesBackAfter = 20.0f;

// A step of rubbing `other` with `tool`: fades a known patch by 0.01, or, once it is gone,
// schedules its return 20 s later.
void rubPatch(bm::Component& tool, const bm::Ref<ReferenceScript>& ref, const CleaningRow* rows, int count,
              bm::Collider& other);
// The return of a row's patch now; while an item stands on the spot it tries again shortly.
void restoreRow(bm::Component& tool, const bm::Ref<ReferenceScript>& ref, bm::ObjectRef ReferenceScript::*field);

}  // namespace game::props

namespace game {

// The body of a cleaning tool: the room's ReferenceScript taken at start, and a rub on every
// physics step it touches something. The mop and the broom differ only in their rows (and
// the names of their restores).
class CleaningTool : public bm::Behaviour {
 public:
  bm::Ref<ReferenceScript> forReference;  // the room's own one is taken at start

  static void declareFields(bm::Fields<CleaningTool>& f);
  void onStart() override;
  void onTriggerStay(bm::Collider& other) override;
  void onCollisionStay(bm::Collider& other) override;

 protected:
  CleaningTool(const props::CleaningRow* rows, int count) : rows_(rows), count_(count) {}
  void restore(bm::ObjectRef ReferenceScript::*field) { props::restoreRow(*this, forReference, field); }

 private:
  const props::CleaningRow* rows_;
  int count_;
};

}  // namespace game
