// content/scene/overlays.cpp: what stands over every screen: the top bar's separator and sound
// toggle, the exit panel, the storage notice and the ring of the focused control.
#include "content/scene/scene_build.hpp"
#include "content/tweens.hpp"
#include "effects/companions.hpp"
#include "platform/texts.hpp"

using namespace theme;
using texts::Tr;
using namespace tweens;

namespace {

class OverlayBuilder : public SceneBuild {
 public:
  explicit OverlayBuilder(const SceneBuild& b) : SceneBuild(b) {}

  // Shown on the menu and the game screen from the end of the splash on.
  void BuildHud(Element& root) {
    const Layout& l = layout();
    Element* sep = Node(&root, "Seperator", {l.screen.x / 2, l.topBarHeight}, {l.screen.x - 48, 2});
    Paint(sep, Shape::Rect, kSurfaceLine);
    gm().seperator = sep;

    Element* sound = Node(&root, "SoundBtn", {l.soundBtnX, l.topBarY}, {kIconButton, kIconButton});
    gm().soundBtnText = &Toggle(sound, Shape::IconSound, Tr("SOUND"), controls_.Run(Operation::SoundBtnClicked));
    gm().soundBtn = sound;
    Control("soundBtn", sound);
  }

  // The exit panel: on its own, always active element, above everything.
  void BuildExit(Element& root) {
    Element* host = Node(&root, "ExitGame", layout().Centre(), {});
    exitGame& exit = host->Add<exitGame>();
    const Vec2 c = layout().exitAt;
    const Panel p = BuildPanel(host, "ExitPanel", c, kExitPanelSize);
    Element* card = p.card;
    TextNode(card, "Question", {c.x, c.y - 80}, {500, 70}, Tr("Quit Sumtrail?"), kTypeLabel, kText, true);
    const Vec2 pill{220, kPillHeight};
    Element* no = PillButton(card, "exitNoBtn", {c.x - 125, c.y + 70}, pill, kSurfaceHigh, Tr("NO"), kText,
                             [&exit] { exit.ExitNO(); });
    Element* yes = PillButton(card, "exitYesBtn", {c.x + 125, c.y + 70}, pill, kWarning, Tr("YES"), kText,
                              [&exit] { exit.ExitYES(); });
    no->Get<Button>()->focusFirst = true;
    Control("exitNoBtn", no);
    Control("exitYesBtn", yes);
    Control("exitPanel", p.panel);
    exit.exitPanel = p.panel;
    exit.Awake();
  }

  // At the foot of every screen while progress is not reaching the disk (GameApp shows it from
  // the store's state); it takes no pointer, so a press there reaches what is beneath.
  void BuildStorageNotice(Element& root) {
    Element* notice = Node(&root, "StorageNotice", layout().storageNoticeAt, layout().storageNoticeSize);
    notice->layer = kCoverLayer;
    PaintPill(notice, kWarning);
    gm().storageNotice = &Write(notice, Tr("Progress is not being saved"), kTypeBody, kText);
    notice->SetActive(false);
  }

  // Shown, sized and shaped by the dressing around whichever control keys have focused.
  void BuildFocusRing(Element& root) {
    Element* ring = Node(&root, "FocusRing", layout().Centre(), {});
    ring->layer = kFocusLayer;
    Paint(ring, Shape::Outline, kFocusRing, kFocusRingWidth);
    ring->SetActive(false);
    dressing_->focusRing = ring;
  }
};

}  // namespace

void BuildHud(SceneBuild& b, Element& root) { OverlayBuilder(b).BuildHud(root); }
void BuildExit(SceneBuild& b, Element& root) { OverlayBuilder(b).BuildExit(root); }
void BuildStorageNotice(SceneBuild& b, Element& root) { OverlayBuilder(b).BuildStorageNotice(root); }
void BuildFocusRing(SceneBuild& b, Element& root) { OverlayBuilder(b).BuildFocusRing(root); }
