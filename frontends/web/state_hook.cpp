#include "frontends/web/state_hook.hpp"

#include <nlohmann/json.hpp>

#include "rules/records.hpp"
#include "exams/tabela.hpp"
#include "frontends/common/scene_names.hpp"
#include "frontends/web/local_storage_store.hpp"
#include "game/app.hpp"
#include "controller/game_play_manager.hpp"
#include "rules/progress_keys.hpp"
#include "play/connect_line.hpp"
#include "progression/progress_transfer.hpp"

namespace {

using nlohmann::json;

// x and y are the centre here, while Controls gives the top-left corner. Sizes are only scaled,
// without the offsets: at scale 0.5 a width of 200 becomes 100. Hidden elements get a place too,
// with visible false.
json Place(const Element& e, const Letterbox& box) {
  Rect r = e.WorldRect();
  Vec2 centre = box.LogicalToWindow(r.Center());
  return {{"x", centre.x}, {"y", centre.y}, {"w", r.w * box.scale}, {"h", r.h * box.scale},
          {"visible", e.activeInHierarchy()}};
}

std::string LabelText(const Label* l) { return l ? l->text : std::string(); }

// inUse is how many buttons the exam fills; the rest of the list is left out. With 5 numbers and 8
// buttons the indexes run from 0 to 4; a shorter list ends the loop first.
json Buttons(const std::vector<ConnectLine*>& buttons, size_t inUse, const Letterbox& box) {
  json out = json::array();
  for (size_t i = 0; i < inUse && i < buttons.size(); ++i) {
    const ConnectLine& b = *buttons[i];
    json j = Place(*b.element, box);
    j["index"] = i;
    // A button has either value or sign. The character is wrapped in a string because a bare char
    // would become a JSON number.
    if (b.number)
      j["value"] = b.numberValue;
    else
      j["sign"] = std::string(1, IslemChar(b.islem));
    j["enabled"] = b.hitArea && b.hitArea->enabled;
    out.push_back(std::move(j));
  }
  return out;
}

json Boards(const GamePlayManager& c, const Letterbox& box) {
  json out = json::array();
  for (const Tabela* t : c.tabelas) {
    json j = Place(*t->element, box);
    j["score"] = t->score;
    j["formul"] = t->formul;
    j["solved"] = t->solved;
    j["ipucuUseCount"] = t->ipucuUseCount;
    out.push_back(std::move(j));
  }
  return out;
}

bool Shown(const Element* e) { return e && e->activeInHierarchy(); }

// A rectangle of the scene by its top-left corner and size, in CSS pixels.
json Box(const std::string& name, const Rect& r, const Letterbox& box) {
  const Vec2 topLeft = box.LogicalToWindow({r.x, r.y});
  return {{"name", name}, {"left", topLeft.x}, {"top", topLeft.y}, {"w", r.w * box.scale}, {"h", r.h * box.scale}};
}

// Every place that a finger can use now: buttons that take a press and enabled drag areas,
// each under its element's name with the rectangle that takes the pointer (top-left corner
// and size, CSS pixels), in scene-tree order.
json Controls(World& world, const Letterbox& box) {
  json out = json::array();
  ForEachElement(world.root(), [&](Element& e) {
    if (!e.activeInHierarchy()) return;
    const Button* button = e.Get<Button>();
    const HitArea* area = e.Get<HitArea>();
    if (!(button && button->CanPress()) && !(area && area->enabled)) return;
    out.push_back(Box(e.name, e.HitRect(), box));
  });
  return out;
}

// What the picture shows that a line over it must leave clear: the places a finger can use,
// every button as drawn (one that takes no press now, as the selected school's, too) and every
// text, each under its element's name, in scene-tree order.
json Taken(World& world, const Letterbox& box) {
  json out = Controls(world, box);
  ForEachElement(world.root(), [&](Element& e) {
    const Label* label = e.Get<Label>();
    if (e.activeInHierarchy() && (e.Get<Button>() || (label && !label->text.empty())))
      out.push_back(Box(e.name, e.WorldRect(), box));
  });
  return out;
}

json Picture(GameApp& app, const Letterbox& box) {
  return {{"left", box.offsetX}, {"top", box.offsetY}, {"w", app.screen().x * box.scale}, {"h", app.screen().y * box.scale}};
}

}  // namespace

std::string TakenBoxesJson(GameApp& app, const Letterbox& box) {
  return json{{"screen", Picture(app, box)}, {"boxes", Taken(app.world(), box)}}.dump();
}

std::string StateJson(GameApp& app, const Letterbox& box, bool progressKept) {
  GamePlayManager& c = app.controller();
  const SchoolSetup& school = c.SelectedSchool();
  json progress = json::parse(EncodeProgress(c.Store().All()))["values"];
  json elements = json::object();
  for (auto& [name, e] : NamedElements(c, app.scene(), nullptr)) elements[name] = Place(*e, box);

  json state = {
      {"frame", app.world().frameCount()},
      {"screens", {{"splash", Shown(c.splashUI)}, {"menu", Shown(c.menuUI)}, {"game", Shown(c.gameUI)}}},
      {"examStart", c.examStart},
      {"dailyQuiz", c.dailyQuiz},
      {"codedExam", c.codedExam.has_value()},
      {"examCode", c.examCode},
      {"resultCard", c.resultCard},
      {"shareNotice", Shown(c.shareNotice->element) ? c.shareNotice->text : std::string()},
      {"copyNotice", Shown(app.scene().transfer->copyNotice->element) ? app.scene().transfer->copyNotice->text : std::string()},
      {"solveCount", c.solveCount},
      {"pi", c.Store().GetInt(keys::PiCount)},
      {"piLabel", c.piCounts.empty() ? std::string() : LabelText(c.piCounts.front())},
      {"school",
       {{"name", school.sName},
        {"currentExam", school.currentExam},
        {"examCount", school.examCount},
        {"hasSavedLevel", school.hasSavedLevel}}},
      {"examCounter", LabelText(c.examCounter)},
      {"timer", LabelText(c.timerText)},
      {"result", LabelText(c.resultText)},
      {"chain", c.selectedNumberValues},
      {"boards", Boards(c, box)},
      {"numberBtns", Buttons(c.numberBtns, c.usedNumbers.size(), box)},
      {"signBtns", Buttons(c.signBtns, c.usedSigns.size(), box)},
      {"elements", std::move(elements)},
      {"controls", Controls(app.world(), box)},
      {"taken", Taken(app.world(), box)},
      {"screen", Picture(app, box)},
      {"progress", std::move(progress)},
      {"progressKept", progressKept},
  };
  return state.dump();
}
