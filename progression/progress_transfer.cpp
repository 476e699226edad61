#include "progression/progress_transfer.hpp"

#include <algorithm>
#include <utility>

#include "audio/make_noise.hpp"
#include "controller/game_play_manager.hpp"
#include "platform/store.hpp"
#include "platform/texts.hpp"
#include "rules/exam_code.hpp"
#include "rules/progress_keys.hpp"
#include "services/services.hpp"

using texts::Fill;
using texts::Tr;
using texts::TrN;

namespace {
constexpr size_t kShownGroups = 25;  // the code box's five lines

// What is stored, less the schools' numbers that are 0 (their counters and records read 0 when
// absent, and the import writes 0 for every number a code does not hold): they cost letters
// and carry nothing. The game's own keys stay, as some of them tell 0 from absent (a switch).
StoredValues Transferred(StoredValues values) {
  for (auto it = values.begin(); it != values.end();) {
    const int32_t* number = std::get_if<int32_t>(&it->second);
    const bool gameKey = std::find(keys::kGameKeys.begin(), keys::kGameKeys.end(), it->first) != keys::kGameKeys.end();
    it = number && *number == 0 && !gameKey ? values.erase(it) : std::next(it);
  }
  return values;
}

void ShowProgress(const ProgressSummary& progress, Label* pi, Label* schools) {
  // TRANSLATORS: a pi balance on the question before a progress code replaces the progress here.
  pi->text = Fill(Tr("{0} \xCF\x80"), {std::to_string(progress.pi)});
  schools->text = Fill(TrN("{0} school passed", "{0} schools passed", progress.schoolsPassed),
                       {std::to_string(progress.schoolsPassed)});
}
}  // namespace

std::string ShownCode(const std::string& grouped, size_t groups) {
  std::vector<std::string> all = texts::ListOf(grouped, ' ');
  if (all.size() <= groups) return grouped;
  std::string shown;
  for (size_t i = 0; i < groups - 3; ++i) shown += all[i] + " ";
  return shown + "\xE2\x80\xA6 " + all[all.size() - 2] + " " + all.back();
}

void ProgressTransfer::OpenCloseCode() {
  const bool open = !codePanel->activeSelf();
  if (open) {
    code_ = GroupedProgressCode(EncodeProgressCode(Transferred(game->Store().All())));
    codeText->text = ShownCode(code_, kShownGroups);
    copyNotice->text.clear();
  }
  // In place of the records it is opened from, and they come back when it closes.
  codePanel->SetActive(open);
  game->recordsPanel->SetActive(!open);
  game->makeNoise->PlaySFX(open ? Effect::PopupOpen : Effect::PopupClose);
}

void ProgressTransfer::CopyCode() {
  game->sharing->Copy(code_, [this](ShareOutcome outcome) {
    // The page shows a code it could not copy selected, with its own words.
    if (outcome == ShareOutcome::Selected) return;
    // TRANSLATORS: under the progress code, what became of its copy.
    copyNotice->text = Tr(outcome == ShareOutcome::Copied ? N_("Copied") : N_("Could not copy"));
  });
}

texts::Phrase ProgressTransfer::Enter(const std::string& typed) {
  if (!IsProgressCodeForm(typed)) return game->OpenExamCode(typed);
  ProgressCodeResult decoded = DecodeProgressCode(NormalizeExamCode(typed));
  if (!decoded.values) return decoded.error;
  ShowProgress(SummarizeProgress(game->Store().All()), piHere, schoolsHere);
  ShowProgress(SummarizeProgress(*decoded.values), piCoded, schoolsCoded);
  offered_ = std::move(decoded.values);
  importPanel->SetActive(true);
  game->makeNoise->PlaySFX(Effect::PopupOpen);
  return {};
}

void ProgressTransfer::ImportYes() {
  accepted_ = std::exchange(offered_, std::nullopt);
  importPanel->SetActive(false);
}

void ProgressTransfer::ImportNo() {
  offered_.reset();
  importPanel->SetActive(false);
  game->makeNoise->PlaySFX(Effect::PopupClose);
}

std::optional<StoredValues> ProgressTransfer::TakeAccepted() { return std::exchange(accepted_, std::nullopt); }
