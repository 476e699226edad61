#include "services/simulated_ads.hpp"

#include <cassert>
#include <cmath>

#include "content/scene/parts.hpp"
#include "platform/world.hpp"
#include "platform/texts.hpp"

namespace {

const std::string kPlacement = "rewardedVideo";

// The overlay uses the game's palette; like a video it covers every screen completely.
constexpr Color kShade = theme::kBackground;
constexpr Color kTitle = theme::kText;
constexpr Color kDim = theme::kTextMuted;
constexpr Color kRing = theme::kAccent;
constexpr Color kScreen = theme::kSurface;
constexpr Color kSkip = theme::kSurfaceHigh;

// Where the overlay's parts stand, from the screen's centre: stacked on an upright screen; on
// a wide one the stand-in video stands beside its words.
struct OverlayPlaces {
  Vec2 screen, title, ring, seconds, note, mark, thanks, skip, test;
};

OverlayPlaces PlacesOn(Vec2 screen) {
  if (screen.x <= screen.y)
    return {{0, -60}, {0, -300}, {0, -30}, {0, 150}, {0, 330}, {0, 440}, {0, 510}, {220, -560}, {-270, -560}};
  const float right = screen.x / 2, top = -screen.y / 2;
  return {{-300, 0},    {-300, -240},  {-300, 30},  {-300, 210},           {330, -60},
          {330, 50},    {330, 120},    {right - 140, top + 64}, {-right + 100, top + 44}};
}

Element* AddLabel(Element* parent, const std::string& name, const std::string& text, Vec2 at, float fontSize,
                  Color color, bool bold) {
  return TextNode(parent, name, at, {600, fontSize * 1.4f}, text, fontSize, color, bold).element;
}

}  // namespace

void SimulatedAdDriver::Update() { service->Tick(); }

double SimulatedAdDriver::NextUpdateIn() const { return service->NextTickIn(); }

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

  const Vec2 size = world_.screenSize(), centre = size * 0.5f;
  const OverlayPlaces at = PlacesOn(size);
  auto At = [centre](Vec2 offset) { return centre + offset; };
  overlay_ = Node(holder, "RewardedVideo", centre, size);
  overlay_->layer = kVideoLayer;
  Paint(overlay_, Shape::Rect, kShade).raycastTarget = true;

  // The stand-in video: a screen with the countdown in its middle, framed like a player.
  Paint(Node(overlay_, "Screen", At(at.screen), {640, 620}), Shape::RoundedRect, kScreen).cornerRadius = 36;
  AddLabel(overlay_, "Title", texts::Tr("Rewarded video"), At(at.title), theme::kTypeLabel, kTitle, true);

  Paint(Node(overlay_, "Track", At(at.ring), {260, 260}), Shape::Ring, theme::kSurfaceHigh, 14);
  ring_ = Node(overlay_, "Progress", At(at.ring), {260, 260});
  Paint(ring_, Shape::Ring, kRing, 14);
  countdown_ = &TextNode(overlay_, "Countdown", At(at.ring), {600, theme::kTypeHero * 1.4f}, "", theme::kTypeHero, kTitle, true);
  AddLabel(overlay_, "Seconds", texts::Tr("SECONDS LEFT"), At(at.seconds), theme::kTypeCaption, kDim, true);

  AddLabel(overlay_, "Note", texts::Tr("Your reward arrives when the video ends"), At(at.note), theme::kTypeCaption, kDim, false);
  Paint(Node(overlay_, "Mark", At(at.mark), {64, 64}), Shape::IconPi, theme::kGold, 10);
  AddLabel(overlay_, "Thanks", texts::Tr("Thank you for supporting Sumtrail"), At(at.thanks), theme::kTypeCaption, kDim, false);

  // Top right, as video ads place it.
  skipButton_ = Node(overlay_, texts::Tr("Skip"), At(at.skip), {220, 88});
  PaintPill(skipButton_, kSkip);
  Write(skipButton_, texts::Tr("Skip"), theme::kTypeBody, kTitle, true);
  OnPress(skipButton_, [this] { SkipNow(); });

  // Test mode says so quietly, in a small tag opposite the skip control.
  testBadge_ = Node(overlay_, "Test", At(at.test), {120, 44});
  PaintPill(testBadge_, theme::kSurfaceHigh);
  Write(testBadge_, texts::Tr("TEST"), theme::kTypeCaption, theme::kGold, true);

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

double SimulatedAdService::NextTickIn() const {
  if (showing_ || failPending_) return 0;
  return world_.time() < readyAt_ ? readyAt_ - world_.time() : kNever;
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
