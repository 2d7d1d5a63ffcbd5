// A grown-up in the menu, by finger only: the padlock, the four digits read off the gate, and
// in the corner the rate link (the menu's rate button, with its scene-start calls to the rate
// prompt and the banner), the privacy page, the consent; the cross back to a menu where the
// child's Play works. Every press is a tap where the button is drawn.
#include "../game/FlowFixture.h"
#include "engine/device/Device.h"
#include "game/ads/MobAdsNetwork.h"
#include "game/flow/GrownUpsCorner.h"
#include "game/flow/ParentalGate.h"
#include "game/flow/RatePrompt.h"

using namespace flowtest;

namespace {

class GrownUpsCorner : public FlowFixture {};

TEST_F(GrownUpsCorner, AGrownUpReachesTheRateLinkAndThePrivacyPageByFingerPastTheGate) {
  load(bm::scenes().sceneName(0));
  seconds(1.2f);
  tap("Canvas/Safe/Play");
  ASSERT_TRUE(until("MainMenu", 8));
  step();
  const std::string w = "GrownUps/Panel/Fit/Window/";
  const int events = bm::settings().getInt(game::RatePrompt::kEventsKey);

  tap("Canvas/Safe/GrownUps");
  auto* gate = game::ParentalGate::instance.get();
  ASSERT_TRUE(gate && gate->isOpen());
  EXPECT_FALSE(shown("GrownUps/Panel")) << "the gate first";
  for (int d : std::vector<int>(gate->asked())) tap("ParentalGate/Panel/Fit/Window/Keys/K" + std::to_string(d));
  ASSERT_TRUE(shown("GrownUps/Panel"));
  EXPECT_EQ(bm::settings().getInt(game::RatePrompt::kEventsKey), events + 1) << "the rate link's scene-start call";
  ASSERT_TRUE(game::MobAdsNetwork::Instance());
  EXPECT_EQ(game::MobAdsNetwork::Instance()->statusOfBanner, game::BannerStatus::Hide) << "no banner beside the links";

  struct Link {
    const char* button;
    const char* opens;
  };
  const Link links[] = {
      {"Rate", "https://play.google.com/store/apps/details?id=org.boomanor.game"},
      {"Privacy/Page", "https://boomanor.example.org/privacy-policy.html"},
  };
  for (const Link& l : links) {
    SCOPED_TRACE(l.button);
    const size_t before = bm::device().openedUrls().size();
    tap(w + l.button);
    EXPECT_FALSE(gate->isOpen()) << "past the gate once is enough inside the corner";
    ASSERT_EQ(bm::device().openedUrls().size(), before + 1);
    EXPECT_EQ(bm::device().openedUrls().back(), l.opens);
  }
  // Room is kept for the house's own grown-ups' button: nothing is drawn there to take a tap.
  EXPECT_EQ(bm::ui().buttonAt(middleOf(w + "HouseSlot")), nullptr);

  tap(w + "Close");
  EXPECT_FALSE(shown("GrownUps/Panel"));
  EXPECT_FALSE(anyLock());
  tap("Canvas/Safe/Play");
  EXPECT_TRUE(until("OutDoorScene", 8)) << "and the child plays on";
}

}  // namespace
