#include "services/simulated_ads.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "content/theme.hpp"
#include "platform/world.hpp"

namespace {

const std::string kPlacement = "rewardedVideo";

// The overlay uses the game's palette; like a video it covers every screen completely.
constexpr Color kShade = theme::kBackground;
constexpr Color kTitle = theme::kText;
constexpr Color kDim = theme::kTextMuted;
constexpr Color kRing = theme::kAccent;
constexpr Color kScreen = theme::kSurface;
constexpr Color kSkip = theme::kSurfaceHigh;

void AddText(Element* e, const std::string& text, float fontSize, Color color, bool bold) {
  Label& label = e->Add<Label>();
  label.text = text;
  label.fontSize = fontSize;
  label.color = color;
  label.bold = bold;
}

Element* AddLabel(Element* parent, const std::string& name, const std::string& text, Vec3 at, float fontSize,
                  Color color, bool bold) {
  Element* e = parent->AddChild(name);
  e->localPosition = at;
  e->size = {600, fontSize * 1.4f};
  AddText(e, text, fontSize, color, bold);
  return e;
}

Element* AddShape(Element* parent, const std::string& name, Shape shape, Vec3 at, Vec2 size, Color color,
                  float thickness = 6) {
  Element* e = parent->AddChild(name);
  e->localPosition = at;
  e->size = size;
  Image& image = e->Add<Image>();
  image.shape = shape;
  image.color = color;
  image.thickness = thickness;
  if (shape == Shape::RoundedRect) image.cornerRadius = std::min({36.0f, size.x / 2, size.y / 2});
  return e;
}

}  // namespace

void SimulatedAdDriver::Update() { service->Tick(); }

SimulatedAdService::SimulatedAdService(World& world) : world_(world) {}

void SimulatedAdService::Initialize(const std::string& gameId, bool testMode) {
  gameId_ = gameId;
  testMode_ = testMode;
  readyAt_ = world_.time() + kReadyDelay;
  if (!overlay_) BuildOverlay();
  testBadge_->SetActive(testMode_);
}

void SimulatedAdService::BuildOverlay() {
  // Made after the scene, so it is the last thing drawn and hit-tested: it covers everything.
  Element* holder = world_.Create("RewardedVideoService");
  holder->Add<SimulatedAdDriver>().service = this;

  overlay_ = holder->AddChild("RewardedVideo");
  overlay_->size = {kLogicalWidth, kLogicalHeight};
  Image& shade = overlay_->Add<Image>();
  shade.color = kShade;
  shade.raycastTarget = true;

  // The stand-in video: a screen with the countdown in its middle, framed like a player.
  AddShape(overlay_, "Screen", Shape::RoundedRect, {0, -60, 0}, {640, 620}, kScreen);
  AddLabel(overlay_, "Title", "Rewarded video", {0, -300, 0}, theme::kFontHeadline, kTitle, true);

  AddShape(overlay_, "Track", Shape::Ring, {0, -30, 0}, {260, 260}, theme::kSurfaceHigh, 14);
  ring_ = AddShape(overlay_, "Progress", Shape::Ring, {0, -30, 0}, {260, 260}, kRing, 14);
  countdown_ = AddLabel(overlay_, "Countdown", "", {0, -30, 0}, 96, kTitle, true)->Get<Label>();
  AddLabel(overlay_, "Seconds", "SECONDS LEFT", {0, 150, 0}, theme::kFontSmall - 4, kDim, true);

  AddLabel(overlay_, "Note", "Your reward arrives when the video ends", {0, 330, 0}, theme::kFontBody, kDim, false);
  AddShape(overlay_, "Mark", Shape::IconPi, {0, 440, 0}, {64, 64}, theme::kGold, 10);
  AddLabel(overlay_, "Thanks", "Thank you for supporting Sumtrail", {0, 510, 0}, theme::kFontSmall, kDim, false);

  // Top right, as video ads place it.
  skipButton_ = AddShape(overlay_, "Skip", Shape::RoundedRect, {220, -560, 0}, {220, 88}, kSkip);
  skipButton_->Get<Image>()->cornerRadius = 44;  // a pill
  AddText(skipButton_, "Skip", theme::kFontButton - 4, kTitle, true);
  skipButton_->Add<Button>().onPress = [this] { SkipNow(); };

  // Test mode says so quietly, in a small tag opposite the skip control.
  testBadge_ = AddShape(overlay_, "Test", Shape::RoundedRect, {-270, -560, 0}, {120, 44}, theme::kSurfaceHigh);
  AddText(testBadge_, "TEST", theme::kFontSmall - 4, theme::kGold, true);

  overlay_->SetActive(false);
}

bool SimulatedAdService::IsReady(const std::string& placement) {
  return placement == kPlacement && initialised() && !showing_ && !failPending_ && world_.time() >= readyAt_;
}

AdContentKind SimulatedAdService::GetContent(const std::string& placement) {
  return IsReady(placement) ? AdContentKind::ShowableAd : AdContentKind::None;
}

void SimulatedAdService::Show(const std::string& placement, std::function<void(ShowResult)> finished) {
  assert(finished);
  assert(!showing_ && "one video at a time: the wrapper asks for readiness first");
  bool fail = failNextShow_ || !IsReady(placement);
  failNextShow_ = false;
  finished_ = std::move(finished);
  if (fail) {
    // Reported from the frame loop, like every other result.
    failPending_ = true;
    return;
  }
  showing_ = true;
  remaining_ = kVideoSeconds;
  overlay_->SetActive(true);
  ShowCountdown();
}

void SimulatedAdService::ShowCountdown() {
  countdown_->text = std::to_string(static_cast<int>(std::ceil(remaining_)));
  ring_->fx.reveal = remaining_ / kVideoSeconds;
}

void SimulatedAdService::Tick() {
  if (failPending_) {
    failPending_ = false;
    Deliver(ShowResult::Failed);
    return;
  }
  if (!showing_) return;
  remaining_ -= world_.deltaTime();
  if (remaining_ <= 0) {
    End(ShowResult::Finished);
    return;
  }
  ShowCountdown();
}

void SimulatedAdService::End(ShowResult result) {
  if (!showing_) return;
  showing_ = false;
  overlay_->SetActive(false);
  Deliver(result);
}

void SimulatedAdService::Deliver(ShowResult result) {
  readyAt_ = world_.time() + kReadyDelay;
  // Moved out first: the reward may ask for the next video.
  auto finished = std::move(finished_);
  finished_ = nullptr;
  finished(result);
}
