// The whole scene of Sumtrail for the world's logical screen, in the order it is built. Each
// screen's builder is in content/scene/ (scene_build.hpp lists them); the per-frame presentation
// that follows game state is presentation/scene_dressing.*.
#include "content/scene_builder.hpp"

#include <string>

#include "audio/give_me_the_music.hpp"
#include "audio/make_noise.hpp"
#include "content/scene/scene_build.hpp"
#include "content/sounds.hpp"
#include "controller/game_play_manager.hpp"
#include "platform/texts.hpp"
#include "platform/world.hpp"
#include "play/time_counter.hpp"
#include "presentation/miss_note.hpp"
#include "presentation/teaching.hpp"
#include "progression/progress_transfer.hpp"
#include "rules/limits.hpp"
#include "services/services.hpp"

using namespace theme;

namespace {

Element* BuildBackground(Element& root, const Layout& layout) {
  Element* bg = Node(&root, "Background", layout.Centre(), layout.screen);
  Paint(bg, Shape::Rect, kBackground);
  bg->Add<CoversSurface>();  // on into the bars around the screen, its glows uncut
  Paint(Node(bg, "GlowTop", layout.glowTop, {560, 560}), Shape::Circle, kBackgroundGlow);
  Paint(Node(bg, "GlowBottom", layout.glowBottom, {640, 640}), Shape::Circle, kBackgroundGlow2);
  // Faint operation marks in the margins that no screen uses.
  const struct {
    float size;
    Shape shape;
  } marks[] = {{36, Shape::IconDivide}, {34, Shape::IconMultiply}, {36, Shape::IconPlus}, {32, Shape::IconMultiply}};
  for (size_t i = 0; i < layout.marks.size(); ++i)
    Icon(bg, "Mark", layout.marks[i], marks[i].size, marks[i].shape, kMark, 7);
  return bg;
}

// The controller and its companions on one element.
GamePlayManager& BuildController(Element& root, const GameContent& content, const GameServices& services) {
  // All companions share this element, which is how BuildAudio finds them again through
  // gm.element.
  Element* host = root.AddChild("GamePlayManager");
  GamePlayManager& gm = host->Add<GamePlayManager>();
  host->Add<TimeCounter>();
  host->Add<MakeNoise>();
  host->Add<GiveMeTheMusic>();
  Advertising& ad = host->Add<Advertising>();
  // The address is kept here and for the analytics, social and sharing services below, so these
  // must outlive the controller.
  ad.service = &services.ads;
  ad.controller = &gm;
  gm.analytics = &services.analytics;
  gm.socialNetworkSdk = &services.social;
  gm.sharing = &services.share;
  gm.codeEntry = services.codeEntry;
  ad.gameId = content.ads.gameId;
  ad.testMode = content.ads.testMode;

  gm.resultTextColor = kResultText;
  gm.lineColor = kLine;
  gm.numberColor = kNumberFace;
  gm.signColors.assign(kSignFaces.begin(), kSignFaces.end());
  gm.islemColors.assign(kIslemColors.begin(), kIslemColors.end());
  // Cleared first so that the list ends with exactly kMaxSignCount entries. Colours count from 0
  // and names from 1: the first entry pairs kIslemColors[0] with "Spark1".
  gm.numberMaterials.clear();
  for (int i = 0; i < kMaxSignCount; ++i)
    gm.numberMaterials.push_back({kIslemColors[i], "Spark" + std::to_string(i + 1)});
  gm.musicBtnTextColors.assign(kToggleColors.begin(), kToggleColors.end());
  gm.soundBtnTextColors.assign(kToggleColors.begin(), kToggleColors.end());
  gm.reducedMotionBtnTextColors.assign(kToggleColors.begin(), kToggleColors.end());
  return gm;
}

// The audio pools copy inactive, clip-less templates under the camera.
void BuildAudio(Element& root, GamePlayManager& gm) {
  Element* camera = root.AddChild("Main Camera");
  Element* sfxTemplate = camera->AddChild("AudioSource");
  sfxTemplate->Add<AudioOutput>();
  sfxTemplate->SetActive(false);
  Element* musicTemplate = camera->AddChild("MusicSource");
  musicTemplate->Add<AudioOutput>();
  musicTemplate->SetActive(false);

  MakeNoise& noise = *gm.element->Get<MakeNoise>();
  noise.audioSourceTemplate = sfxTemplate;
  noise.mainCamera = camera;
  noise.AudioList = sounds::EffectTable();

  GiveMeTheMusic& music = *gm.element->Get<GiveMeTheMusic>();
  music.musicSourceTemplate = musicTemplate;
  music.mainCamera = camera;
  music.musics = sounds::MusicTracks();
  music.musicVolume = 0.22f;  // under the quietest effect by 6 dB and more
}

}  // namespace

Scene BuildScene(World& world, const GameContent& content, const GameServices& services) {
  Element& root = world.root();
  // Built left to right, and mirrored as a whole where the language is written right to left.
  root.direction = texts::RightToLeft() ? LayoutDirection::kRightToLeft : LayoutDirection::kLeftToRight;
  const Layout layout = LayoutFor(world.screenSize());
  Scene scene;
  scene.background = BuildBackground(root, layout);
  GamePlayManager& gm = BuildController(root, content, services);
  // Each frame the miss is told before the lessons look at it, and both before the dressing,
  // whose hint for the running result gives way to them.
  scene.missNote = &root.AddChild("MissNote")->Add<MissNote>();
  scene.missNote->game = &gm;
  scene.teaching = &root.AddChild("Teaching")->Add<Teaching>();
  scene.teaching->game = &gm;
  scene.teaching->miss = scene.missNote;
  SceneDressing& dressing = root.AddChild("SceneDressing")->Add<SceneDressing>();
  dressing.game = &gm;
  dressing.layout = layout;
  scene.dressing = &dressing;
  scene.transfer = &root.AddChild("ProgressTransfer")->Add<ProgressTransfer>();
  scene.transfer->game = &gm;
  SceneBuild build(world, content, layout, scene, gm, gm, gm, dressing);
  BuildHud(build, root);
  BuildSplash(build, root);
  BuildMenu(build, root);
  BuildExamScreen(build, root);
  BuildStore(build, root);
  BuildRecords(build, root);
  BuildProgressTransfer(build, root);
  BuildAudio(root, gm);
  BuildExit(build, root);
  BuildStorageNotice(build, root);
  BuildFocusRing(build, root);
  scene.controller = &gm;
  return scene;
}
