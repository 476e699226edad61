// content/scene/progress_code.cpp: the progress code's panel, over the records, and the
// question asked before a progress code from the code box replaces the progress here.
#include "content/scene/scene_build.hpp"
#include "progression/progress_transfer.hpp"
#include "platform/texts.hpp"

using namespace theme;
using texts::Tr;

namespace {

constexpr Vec2 kTransferPanelSize{640, 660};

class TransferBuilder : public SceneBuild {
 public:
  explicit TransferBuilder(const SceneBuild& b) : SceneBuild(b), transfer_(*scene_->transfer) {}

  void BuildCodePanel(Element& root) {
    const Vec2 c = layout().Centre();
    const Panel p = TitledPanel(&root, "ProgressCode", c, kTransferPanelSize, Tr("PROGRESS CODE"));
    const float top = p.top;
    // TRANSLATORS: the progress code's panel, over the code; CODE: the menu's control of that caption.
    TextNode(p.card, "About", {c.x, top + 184}, {560, 190},
             Tr("Your whole progress in one code.\nEnter it under CODE on another\nphone or browser to go on there."),
             kTypeBody, kTextMuted);
    Element* box = Node(p.card, "CodeBox", {c.x, top + 384}, {580, 192});
    Paint(box, Shape::RoundedRect, kSurfaceHigh).cornerRadius = 22;
    transfer_.codeText = &TextNode(box, "Code", {c.x, top + 384}, {540, 172}, "", kTypeCaption, kText, true);
    transfer_.copyNotice = &TextNode(p.card, "CopyNotice", {c.x, top + 508}, {560, 40}, "", kTypeCaption, kText, true);
    ProgressTransfer* transfer = &transfer_;
    Element* copy = PillButton(p.card, "copyCodeBtn", {c.x, top + 592}, kPanelPill, kAccent, Tr("COPY"), kText,
                               [transfer] { transfer->CopyCode(); });
    Control("copyCodeBtn", copy);
    Control("progressCodePanel", p.panel);
    AddCloseButton(p, "progressCodeCloseBtn", [transfer] { transfer->OpenCloseCode(); });
    transfer_.codePanel = p.panel;
    p.panel->SetActive(false);
  }

  void BuildImportPanel(Element& root) {
    const Vec2 c = layout().Centre();
    const Panel p = TitledPanel(&root, "ImportProgress", c, kTransferPanelSize, Tr("PROGRESS CODE"));
    const float top = p.top;
    // TRANSLATORS: the question before a progress code entered under CODE is taken.
    TextNode(p.card, "Question", {c.x, top + 160}, {560, 110}, Tr("Replace all progress here\nwith the progress in this code?"),
             kTypeBody, kText);
    // TRANSLATORS: the two columns of the question: the progress on this device, and in the code.
    Column(p.card, {c.x - 150, top}, Tr("HERE"), transfer_.piHere, transfer_.schoolsHere);
    Column(p.card, {c.x + 150, top}, Tr("IN THE CODE"), transfer_.piCoded, transfer_.schoolsCoded);
    ProgressTransfer* transfer = &transfer_;
    const Vec2 pill{220, kPillHeight};
    Element* no = PillButton(p.card, "importNoBtn", {c.x - 125, top + 560}, pill, kSurfaceHigh, Tr("NO"), kText,
                             [transfer] { transfer->ImportNo(); });
    Element* yes = PillButton(p.card, "importYesBtn", {c.x + 125, top + 560}, pill, kWarning, Tr("YES"), kText,
                              [transfer] { transfer->ImportYes(); });
    no->Get<Button>()->focusFirst = true;
    Control("importNoBtn", no);
    Control("importYesBtn", yes);
    Control("importPanel", p.panel);
    transfer_.importPanel = p.panel;
    p.panel->SetActive(false);
  }

 private:
  // A column of the question, whose top centre is `at`.
  void Column(Element* card, Vec2 at, const std::string& caption, Label*& pi, Label*& schools) {
    TextNode(card, "Caption", {at.x, at.y + 262}, {280, 30}, caption, kTypeCaption, kTextMuted, true);
    pi = &TextNode(card, "Pi", {at.x, at.y + 322}, {280, 60}, "", FitStep("99999 \xCF\x80", 270, kTypeTitle, true), kGold,
                   true);
    schools = &TextNode(card, "Schools", {at.x, at.y + 410}, {280, 80}, "", kTypeBody, kText);
  }

  ProgressTransfer& transfer_;
};

}  // namespace

void BuildProgressTransfer(SceneBuild& b, Element& root) {
  TransferBuilder builder(b);
  builder.BuildCodePanel(root);
  builder.BuildImportPanel(root);
}
