#include "frontends/web/web_share.hpp"

#include <emscripten.h>

#include <utility>
#include <vector>

namespace {

// clang-format off
EM_JS(void, js_share, (const char* text, int id), {
  SumtrailWeb.share(UTF8ToString(text), id);
});
EM_JS(void, js_copy, (const char* text, int id), {
  SumtrailWeb.copy(UTF8ToString(text), id);
});
// clang-format on

// Answers from the page, by share id, until the next frame takes them.
std::vector<std::pair<int, ShareOutcome>>& Answers() {
  static std::vector<std::pair<int, ShareOutcome>> answers;
  return answers;
}

}  // namespace

// The page's answer: 0 copied, 1 shared, 2 failed, 3 cancelled, 4 selected (ShareOutcome's order).
extern "C" EMSCRIPTEN_KEEPALIVE void sumtrail_share_answered(int id, int outcome) {
  if (outcome < 0 || outcome > static_cast<int>(ShareOutcome::Selected)) outcome = static_cast<int>(ShareOutcome::Failed);
  Answers().push_back({id, static_cast<ShareOutcome>(outcome)});
}

int WebShare::Wait(std::function<void(ShareOutcome)> done) {
  const int id = nextId_++;
  waiting_[id] = std::move(done);
  return id;
}

void WebShare::Share(const std::string& text, std::function<void(ShareOutcome)> done) {
  js_share(text.c_str(), Wait(std::move(done)));
}

void WebShare::Copy(const std::string& text, std::function<void(ShareOutcome)> done) {
  js_copy(text.c_str(), Wait(std::move(done)));
}

void WebShare::DeliverAnswers() {
  std::vector<std::pair<int, ShareOutcome>> answers = std::exchange(Answers(), {});
  for (auto [id, outcome] : answers) {
    auto it = waiting_.find(id);
    if (it == waiting_.end()) continue;
    std::function<void(ShareOutcome)> done = std::move(it->second);
    waiting_.erase(it);
    done(outcome);
  }
}
