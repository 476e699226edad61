// The texts of the hidden screens and panels are readied while the game runs, before they show.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "controller/game_play_manager.hpp"
#include "frontends/headless/driver.hpp"
#include "support/recording_painter.hpp"
#include "support/waits.hpp"

namespace {

TEST(HiddenTexts, TheStorePanelsTextsAreReadiedBeforeItOpensAtTheSizesItDrawsThem) {
  RecordingPainter painter;
  painter.keepsPicture = true;  // as a window: only frames that drew little ready texts
  DriverOptions options;
  options.frame = [&painter](GameApp& app, const InputState& input) {
    app.Frame(Driver::kFrame, input);
    app.RenderChanges(painter);
  };
  Driver d(std::move(options));
  d.Wait(kPastSplashSeconds + 1);
  const std::vector<RecordingPainter::Prepared> readied = painter.prepared;
  std::set<std::string> panelTexts;
  ForEachElement(*d.controller().store, [&](Element& e) {
    if (auto* label = e.Get<Label>(); label && !label->text.empty()) panelTexts.insert(label->text);
  });
  ASSERT_FALSE(panelTexts.empty());

  d.Tap("storeOpenBtn");
  d.Wait(1);
  painter.keepsPicture = false;  // the whole frame, every text in it
  d.Frames(1);
  std::set<std::string> drawn;
  for (const RecordingPainter::Call& c : painter.calls) {
    if (!panelTexts.count(c.what)) continue;
    drawn.insert(c.what);
    EXPECT_TRUE(std::any_of(readied.begin(), readied.end(),
                            [&](const RecordingPainter::Prepared& p) { return p.text == c.what && p.size == c.size; }))
        << "\"" << c.what << "\" at " << c.size;
  }
  EXPECT_EQ(drawn, panelTexts);
}

}  // namespace
