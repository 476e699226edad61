#pragma once
// The controller's scene fields, in declaration order: the one list that the headless target
// names (frontends/common/scene_names.*) and, through them, the state dump and the scene tests
// walk. A new scene field of the controller goes here, and into docs/headless.md (a test
// checks that every target named there resolves).
#include <cstddef>
#include <initializer_list>

#include "controller/game_state.hpp"
#include "exams/tabela.hpp"
#include "play/connect_line.hpp"
#include "progression/school_btn.hpp"

// A part of an element found by child index: "dailyQuizBtn.label" is child 0.
struct ChildPart {
  const char* name;
  size_t index;
};
using ChildParts = std::initializer_list<ChildPart>;

// Calls on `v`, for every scene field of the controller in declaration order:
//   v.One(name, pointer, parts)   an element or component, set by the scene builder;
//   v.Many(name, items, parts)    an array of them, each entry named "name[i]";
//   v.Optional(name, pointer)     a field set only in some states (the board a hint is for).
// `parts` are children by index, named after a dot. Boards and school buttons bring parts of
// their own (ForEachBoardPart, ForEachSchoolButtonPart).
template <class Visitor>
void ForEachSceneField(const GameState& c, Visitor& v) {
  const ChildParts labelAndLine{{"label", 0}, {"line", 1}};
  v.Many("piCounts", c.piCounts, {});
  v.One("gameUI", c.gameUI, {});
  v.One("menuUI", c.menuUI, {});
  v.One("splashUI", c.splashUI, {});
  v.One("seperator", c.seperator, {});
  v.One("soundBtn", c.soundBtn, {});
  v.One("dailyQuizBtn", c.dailyQuizBtn, {{"label", 0}, {"image", 1}});
  v.Many("schoolBtns", c.schoolBtns, {});
  v.One("schoolNameText", c.schoolNameText, {});
  v.One("schoolExamText", c.schoolExamText, {});
  v.Many("challengeBtns", c.challengeBtns, {{"label", 0}});
  v.One("musicBtnText", c.musicBtnText, {});
  v.One("soundBtnText", c.soundBtnText, {});
  v.One("reducedMotionBtnText", c.reducedMotionBtnText, {});
  v.One("store", c.store, {});
  v.One("storeVideoRewardBtn", c.storeVideoRewardBtn, {});
  v.One("block", c.block, {});
  v.One("firstRow", c.firstRow, {});
  v.Many("firstRowTabelas", c.firstRowTabelas, {});
  v.One("secondRow", c.secondRow, {});
  v.Many("secondRowTabelas", c.secondRowTabelas, {});
  v.One("thirsRow", c.thirsRow, {});
  v.Many("thirdRowTabelas", c.thirdRowTabelas, {});
  v.Many("tabelas", c.tabelas, {});
  v.Many("numberBtns", c.numberBtns, {});
  v.Many("signBtns", c.signBtns, {});
  v.One("dotsAnimation", c.dotsAnimation, {});
  v.Many("numberDots", c.numberDots, {});
  v.Many("signDots", c.signDots, {});
  v.One("playBtn", c.playBtn, labelAndLine);
  v.One("dailyQuizEndBtn", c.dailyQuizEndBtn, labelAndLine);
  v.One("temenni", c.temenni, {});
  v.One("derece", c.derece, labelAndLine);
  v.One("finishTime", c.finishTime, labelAndLine);
  v.One("examSchoolName", c.examSchoolName, {});
  v.One("examCounter", c.examCounter, {});
  v.One("timerText", c.timerText, {});
  v.One("resultText", c.resultText, {});
  v.One("resultUnderline", c.resultUnderline, {});
  v.One("resultSign", c.resultSign, {});
  v.One("cheatPanel", c.cheatPanel, {});
  v.One("videoBtn", c.videoBtn, {});
  v.One("videoNotReadyBtn", c.videoNotReadyBtn, {});
  v.One("piCribBtn", c.piCribBtn, {});
  v.Many("piCribPriceTexts", c.piCribPriceTexts, {});
  v.One("cheatFormul", c.cheatFormul, {});
  v.Optional("cheatTabela", c.cheatTabela);  // while a hint panel is open
  v.One("graduateBtn", c.graduateBtn, {});
  v.One("graduateCap", c.graduateCap, {});
  v.One("graduateSname", c.graduateSname, {});
  v.One("graduateText", c.graduateText, {});
  v.One("graduateParticle", c.graduateParticle, {});
  v.One("examCodeText", c.examCodeText, {});
  v.One("newBestText", c.newBestText, {});
  v.One("shareNotice", c.shareNotice, {});
  v.One("storageNotice", c.storageNotice, {});
  v.One("recordsPanel", c.recordsPanel, {});
}

// A board's parts, each an element or a component: its fields, then its particle children.
template <class F>
void ForEachBoardPart(const Tabela& t, F&& f) {
  f("formulBtn", t.formulBtn);
  f("scoreText", t.scoreText);
  f("underline", t.underline);
  f("formulText", t.formulText);
  f("circle", t.circle);
  f("timeText", t.timeText);
  f("piCountText", t.piCountText);
  f("numberParticles", t.element->childCount() > 7 ? t.element->child(7) : nullptr);
  f("signParticles", t.element->childCount() > 8 ? t.element->child(8) : nullptr);
}

// A school button's parts: its circle and cap fields and its name (child 2).
template <class F>
void ForEachSchoolButtonPart(const SchoolBtn& b, F&& f) {
  f("circle", b.circle);
  f("cap", b.cap);
  f("name", b.element->childCount() > 2 ? b.element->child(2) : nullptr);
}
