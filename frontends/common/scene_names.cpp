#include "frontends/common/scene_names.hpp"

#include "content/scene_builder.hpp"
#include "exams/tabela.hpp"
#include "game/game_play_manager.hpp"
#include "play/connect_line.hpp"
#include "progression/school_btn.hpp"

namespace {

class Names {
 public:
  std::vector<NamedElement> list;

  bool Has(const std::string& name) const {
    for (const NamedElement& e : list)
      if (e.name == name) return true;
    return false;
  }
  void Add(const std::string& name, Element* e) {
    if (e) list.push_back({name, e});
  }
  void Add(const std::string& name, const Component* c) {
    if (c) Add(name, c->element);
  }
  // A part found by child index; nothing when the element has no such child.
  void AddChild(const std::string& name, const Element* parent, size_t index) {
    if (parent && index < parent->childCount()) Add(name, parent->child(index));
  }
  template <class T>
  void AddAll(const std::string& name, const std::vector<T*>& items) {
    for (size_t i = 0; i < items.size(); ++i) Add(Indexed(name, i), items[i]);
  }
  void AddBoards(const std::string& name, const std::vector<Tabela*>& boards) {
    for (size_t i = 0; i < boards.size(); ++i) AddBoard(Indexed(name, i), boards[i]);
  }
  void AddBoard(const std::string& name, const Tabela* t) {
    if (!t) return;
    Add(name, t);
    Add(name + ".formulBtn", t->formulBtn);
    Add(name + ".scoreText", t->scoreText);
    Add(name + ".underline", t->underline);
    Add(name + ".formulText", t->formulText);
    Add(name + ".circle", t->circle);
    Add(name + ".timeText", t->timeText);
    Add(name + ".piCountText", t->piCountText);
    AddChild(name + ".numberParticles", t->element, 7);
    AddChild(name + ".signParticles", t->element, 8);
  }
  // Elements whose text sits on child 0 and whose drawn-in line is child 1.
  void AddWithLabelAndLine(const std::string& name, Element* e) {
    Add(name, e);
    AddChild(name + ".label", e, 0);
    AddChild(name + ".line", e, 1);
  }

 private:
  static std::string Indexed(const std::string& name, size_t i) { return name + "[" + std::to_string(i) + "]"; }
};

}  // namespace

std::vector<NamedElement> NamedElements(GamePlayManager& c, const Scene& scene, Element* adSkip) {
  Names n;
  n.AddAll("piCounts", c.piCounts);
  n.Add("gameUI", c.gameUI);
  n.Add("menuUI", c.menuUI);
  n.Add("splashUI", c.splashUI);
  n.Add("seperator", c.seperator);
  n.Add("soundBtn", c.soundBtn);
  n.Add("dailyQuizBtn", c.dailyQuizBtn);
  n.AddChild("dailyQuizBtn.label", c.dailyQuizBtn, 0);
  n.AddChild("dailyQuizBtn.image", c.dailyQuizBtn, 1);
  for (size_t i = 0; i < c.schoolBtns.size(); ++i) {
    std::string name = "schoolBtns[" + std::to_string(i) + "]";
    n.Add(name, c.schoolBtns[i]);
    n.Add(name + ".circle", c.schoolBtns[i]->circle);
    n.Add(name + ".cap", c.schoolBtns[i]->cap);
    n.AddChild(name + ".name", c.schoolBtns[i]->element, 2);
  }
  n.Add("schoolNameText", c.schoolNameText);
  n.Add("schoolExamText", c.schoolExamText);
  for (size_t i = 0; i < c.challengeBtns.size(); ++i) {
    std::string name = "challengeBtns[" + std::to_string(i) + "]";
    n.Add(name, c.challengeBtns[i]);
    if (c.challengeBtns[i]) n.AddChild(name + ".label", c.challengeBtns[i]->element, 0);
  }
  n.Add("musicBtnText", c.musicBtnText);
  n.Add("soundBtnText", c.soundBtnText);
  n.Add("store", c.store);
  n.Add("storeVideoRewardBtn", c.storeVideoRewardBtn);
  n.Add("block", c.block);
  n.Add("firstRow", c.firstRow);
  n.AddBoards("firstRowTabelas", c.firstRowTabelas);
  n.Add("secondRow", c.secondRow);
  n.AddBoards("secondRowTabelas", c.secondRowTabelas);
  n.Add("thirsRow", c.thirsRow);
  n.AddBoards("thirdRowTabelas", c.thirdRowTabelas);
  n.AddBoards("tabelas", c.tabelas);
  n.AddAll("numberBtns", c.numberBtns);
  n.AddAll("signBtns", c.signBtns);
  n.Add("dotsAnimation", c.dotsAnimation);
  n.AddAll("numberDots", c.numberDots);
  n.AddAll("signDots", c.signDots);
  n.AddWithLabelAndLine("playBtn", c.playBtn);
  n.AddWithLabelAndLine("dailyQuizEndBtn", c.dailyQuizEndBtn);
  n.Add("temenni", c.temenni);
  n.AddWithLabelAndLine("derece", c.derece);
  n.AddWithLabelAndLine("finishTime", c.finishTime);
  n.Add("examSchoolName", c.examSchoolName);
  n.Add("examCounter", c.examCounter);
  n.Add("timerText", c.timerText);
  n.Add("resultText", c.resultText);
  n.Add("resultUnderline", c.resultUnderline);
  n.Add("resultSign", c.resultSign);
  n.Add("cheatPanel", c.cheatPanel);
  n.Add("videoBtn", c.videoBtn);
  n.Add("videoNotReadyBtn", c.videoNotReadyBtn);
  n.Add("piCribBtn", c.piCribBtn);
  n.AddAll("piCribPriceTexts", c.piCribPriceTexts);
  n.Add("cheatFormul", c.cheatFormul);
  n.AddBoard("cheatTabela", c.cheatTabela);
  n.Add("graduateBtn", c.graduateBtn);
  n.Add("graduateCap", c.graduateCap);
  n.Add("graduateSname", c.graduateSname);
  n.Add("graduateText", c.graduateText);
  n.Add("graduateParticle", c.graduateParticle);
  for (auto& [name, e] : scene.controls)
    if (!n.Has(name)) n.Add(name, e);  // some controls are also fields ("soundBtn")
  n.Add(kAdSkipControl, adSkip);
  return n.list;
}

std::array<BoardRow, 3> BoardRows(const GamePlayManager& c) {
  return {{{"firstRowTabelas", &c.firstRowTabelas},
           {"secondRowTabelas", &c.secondRowTabelas},
           {"thirdRowTabelas", &c.thirdRowTabelas}}};
}
