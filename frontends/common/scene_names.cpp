#include "frontends/common/scene_names.hpp"

#include <type_traits>

#include "content/scene_builder.hpp"
#include "game/scene_fields.hpp"

namespace {

// Names every scene field (see ForEachSceneField), its entries and its parts.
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

  // The item comes first, then its children and parts under "name.part". A child index past the
  // end is skipped.
  template <class T>
  void One(const std::string& name, T* item, ChildParts parts) {
    if (!item) return;
    Add(name, item);
    Element* e = ElementOf(item);
    for (const ChildPart& p : parts)
      if (p.index < e->childCount()) Add(name + "." + p.name, e->child(p.index));
    auto part = [&](const char* partName, auto* x) { Add(name + "." + partName, x); };
    // if constexpr discards the call for other types, so it need only compile for a Tabela.
    if constexpr (std::is_same_v<T, Tabela>) ForEachBoardPart(*item, part);
    if constexpr (std::is_same_v<T, SchoolBtn>) ForEachSchoolButtonPart(*item, part);
  }
  template <class T>
  void Many(const std::string& name, const std::vector<T*>& items, ChildParts parts) {
    // A null entry adds nothing but still uses up its index, so later entries keep their array
    // positions.
    for (size_t i = 0; i < items.size(); ++i) One(name + "[" + std::to_string(i) + "]", items[i], parts);
  }
  template <class T>
  void Optional(const std::string& name, T* item) {
    One(name, item, {});
  }

 private:
  static Element* ElementOf(Element* e) { return e; }
  static Element* ElementOf(const Component* c) { return c->element; }
};

}  // namespace

std::vector<NamedElement> NamedElements(const GameState& c, const Scene& scene, Element* adSkip) {
  Names n;
  ForEachSceneField(c, n);
  for (auto& [name, e] : scene.controls)
    if (!n.Has(name)) n.Add(name, e);  // some controls are also fields ("soundBtn")
  n.Add(kAdSkipControl, adSkip);
  return n.list;
}

std::array<BoardRow, 3> BoardRows(const GameState& c) {
  return {{{"firstRowTabelas", &c.firstRowTabelas},
           {"secondRowTabelas", &c.secondRowTabelas},
           {"thirdRowTabelas", &c.thirdRowTabelas}}};
}
