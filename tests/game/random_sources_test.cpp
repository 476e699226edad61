// The exams a seed gives depend on the rules' draws alone: what the player sees and hears
// (panels, sounds, music, particles, turns of the screen) draws from its own source.
#include "audio/make_noise.hpp"
#include "game_fixture.hpp"
#include "support/schools.hpp"

namespace {
class RandomSourcesTest : public GameFixture {
 protected:
  // The codes of the first exam and of the one after it, each started from the menu.
  std::vector<std::string> TwoExams(const std::function<void()>& meanwhile) {
    // A first run each time, with generated exams only: an authored one would be the same
    // whatever the draws.
    app.reset();
    store = MemoryStore();
    Start(ContentOf({MakeSchool({.name = "Alpha", .examCount = 9, .forceUnlock = true})}));
    PastSplash();
    std::vector<std::string> codes;
    for (int exam = 0; exam < 2; ++exam) {
      meanwhile();
      game().PlayGameBtnClicked();
      Wait(1);
      codes.push_back(game().examCode);
      meanwhile();
      // A new exam: the next one is drawn afresh rather than resumed.
      game().NextLevelBtnClicked();
      Wait(1);
      codes.push_back(game().examCode);
      game().Menu();
      Wait(1);
    }
    return codes;
  }
};

TEST_F(RandomSourcesTest, PanelsSoundsMusicAndTurnsLeaveTheExamsAsTheSeedDrawsThem) {
  const std::vector<std::string> plain = TwoExams([] {});
  ASSERT_FALSE(plain.front().empty());

  const std::vector<std::string> busy = TwoExams([this] {
    GamePlayManager& g = game();
    if (g.menuUI->activeInHierarchy()) {
      g.OpenCloseRecords();
      Wait(0.5f);
      g.OpenCloseRecords();
      g.OpenCloseStore();
      Wait(0.5f);
      g.OpenCloseStore();
    }
    for (int i = 0; i < 5; ++i) g.makeNoise->PlaySFX(Effect::Solve);
    g.MusicBtnClicked();
    g.MusicBtnClicked();
    app->FitScreen({1280, 720});
    Wait(0.3f);
    app->FitScreen({720, 1280});
    Wait(3);
  });
  EXPECT_EQ(busy, plain);
}
}  // namespace
