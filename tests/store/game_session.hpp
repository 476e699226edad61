#pragma once
// What the store's crash tests share: a short session of the real game, a watch on what it
// commits, and the checks of a store reopened after a fault.
#include <gtest/gtest.h>

#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "controller/game_state.hpp"
#include "exams/tabela.hpp"
#include "frontends/headless/driver.hpp"
#include "platform/sqlite/sqlite_store.hpp"
#include "platform/sqlite/write_behind_store.hpp"
#include "rules/progress_keys.hpp"
#include "store/fault_vfs.hpp"
#include "support/log_capture.hpp"
#include "support/temp_dir.hpp"

using Values = std::map<std::string, KeyValueStore::Value>;

// Every state the game's commits left in the store, in order, from the empty one on, and the
// game's store of the moment (whose stored count says how many of them are surely on disk).
struct Commits {
  std::vector<Values> states{Values{}};
  int64_t storedBefore = 0;  // commits of earlier runs of the session, all on disk at their end
  WriteBehindStore* live = nullptr;
  int64_t Stored() const { return storedBefore + (live ? live->stats().stored : 0); }
};

// Watches the game's store: after each commit that wrote something, the values as they stand.
class Watched : public KeyValueStore {
 public:
  Watched(std::unique_ptr<KeyValueStore> inner, Commits& commits) : inner_(std::move(inner)), commits_(commits) {
    commits_.live = dynamic_cast<WriteBehindStore*>(inner_.get());
  }
  ~Watched() override {
    Commit();
    commits_.live = nullptr;
    inner_.reset();  // everything is stored now
    commits_.storedBefore = static_cast<int64_t>(commits_.states.size()) - 1;
  }
  std::optional<Value> Read(const std::string& key) const override { return inner_->Read(key); }
  bool Apply(const Batch& batch) override {
    wrote_ = wrote_ || !batch.empty();
    return inner_->Apply(batch);
  }
  std::map<std::string, Value> All() const override { return inner_->All(); }
  void Commit() override {
    inner_->Commit();
    if (wrote_) commits_.states.push_back(inner_->All());
    wrote_ = false;
  }
  bool Flush() override {
    Commit();
    return inner_->Flush();
  }
  int64_t OpenTransaction() const override { return inner_->OpenTransaction(); }
  bool Stored(int64_t transaction) const override { return inner_->Stored(transaction); }
  bool Failing() const override { return inner_->Failing(); }

 private:
  std::unique_ptr<KeyValueStore> inner_;
  Commits& commits_;
  bool wrote_ = false;
};

// In a child of PlayAndGetKilled: tells the parent what the game had shown or held, then kills
// the process at once (SIGKILL), while the game still runs.
struct KillSwitch {
  int report;
  [[noreturn]] void Now(const std::string& told) const {
    for (size_t sent = 0; sent < told.size();) {
      const ssize_t n = write(report, told.data() + sent, told.size() - sent);
      if (n <= 0) break;
      sent += static_cast<size_t>(n);
    }
    kill(getpid(), SIGKILL);
    _exit(1);
  }
};

// Runs `play` in a child, which ends it through the switch, and gives back what it told. Empty,
// with a failure, when the child did not get as far as the kill.
inline std::string PlayAndGetKilled(const std::function<void(const KillSwitch&)>& play) {
  int report[2];
  EXPECT_EQ(pipe(report), 0);
  const pid_t child = fork();
  if (child == 0) {
    close(report[0]);
    try {
      play(KillSwitch{report[1]});
    } catch (const std::exception&) {
    }
    _exit(1);
  }
  close(report[1]);
  std::string told;
  char buffer[4096];
  for (ssize_t n; (n = read(report[0], buffer, sizeof buffer)) > 0;) told.append(buffer, static_cast<size_t>(n));
  close(report[0]);
  int status = 0;
  waitpid(child, &status, 0);
  const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  EXPECT_TRUE(killed && !told.empty()) << "the child did not get as far as the kill";
  return killed ? told : std::string();
}

inline void SolveTheRest(Driver& d) {
  GameState& c = d.state();
  while (std::any_of(c.tabelas.begin(), c.tabelas.end(), [](Tabela* t) { return !t->solved; })) d.Solve(1);
}

// From the splash on: a board of an exam solved, then off to the menu (the exam is saved).
inline void PlayHalfAnExam(Driver& d) {
  d.Wait(3);
  d.Tap("menuPlayBtn");
  d.Wait(1);
  d.Solve(1);
  d.Wait(1);
  d.Tap("gameMenuBtn");
  d.Wait(0.5);
}

// A player's short visit: half an exam, off to the menu (the exam is saved), back later (it
// is taken up), the rest of it solved, and the end of the exam.
inline void PlaySession(const std::string& dataDir, Commits& commits) {
  DriverOptions options;
  options.dataDir = dataDir;
  options.wrapStore = [&](std::unique_ptr<KeyValueStore> store) -> std::unique_ptr<KeyValueStore> {
    return std::make_unique<Watched>(std::move(store), commits);
  };
  Driver d(std::move(options));
  PlayHalfAnExam(d);
  d.Restart();
  d.Wait(3);
  d.Tap("menuPlayBtn");
  d.Wait(1);
  SolveTheRest(d);
  d.Wait(3);
}

inline Values Reopened(const std::string& dataDir) {
  SqliteStore store((std::filesystem::path(dataDir) / "progress.db").string());
  EXPECT_TRUE(store.setAsidePath().empty()) << "the store was found damaged";
  return store.All();
}

// A flag of 1 always has its saved exam beside it.
inline void ExpectFlagsWithTheirExams(const Values& values, const std::string& when) {
  for (const auto& [key, value] : values) {
    const size_t at = key.find("HasSavedLevel");
    if (at == std::string::npos || value != KeyValueStore::Value{int32_t{1}}) continue;
    const std::string school = key.substr(0, at);
    EXPECT_TRUE(values.count(keys::SavedLevel(school))) << when << ": the flag of " << school << " has no saved exam";
  }
}

// The last commit whose state the store holds, or -1 when it holds none of them.
inline int64_t StateIndex(const Commits& reference, const Values& values) {
  auto it = std::find(reference.states.rbegin(), reference.states.rend(), values);
  return it == reference.states.rend() ? -1 : reference.states.rend() - it - 1;
}

inline std::string FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Another program's database in WAL mode as that program's crash left it: the file, and the
// log holding writes never moved into the file (without its log the file looks empty).
struct ForeignDatabase {
  std::string file, log;

  static const ForeignDatabase& Made() {
    static const ForeignDatabase made = [] {
      const auto dir = std::filesystem::temp_directory_path() / ("sumtrail-foreign-" + std::to_string(getpid()));
      std::filesystem::create_directories(dir);
      const std::string path = (dir / "notes.db").string();
      sqlite3* db = nullptr;
      sqlite3_open(path.c_str(), &db);
      sqlite3_exec(db,
                   "PRAGMA journal_mode=WAL; CREATE TABLE notes(id INTEGER PRIMARY KEY, text TEXT);"
                   "INSERT INTO notes(text) VALUES('not a game''s progress');",
                   nullptr, nullptr, nullptr);
      ForeignDatabase files{FileBytes(path), FileBytes(path + "-wal")};
      sqlite3_close(db);
      std::filesystem::remove_all(dir);
      return files;
    }();
    return made;
  }

  // Puts it where the game keeps its progress.
  void PlaceIn(const std::string& dataDir) const {
    const auto at = std::filesystem::path(dataDir) / "progress.db";
    std::ofstream(at, std::ios::binary) << file;
    std::ofstream(at.string() + "-wal", std::ios::binary) << log;
  }

  // Whether the file and its log stand unchanged, together, at `path` (the log's index, the
  // -shm file that any reader rebuilds, is not compared).
  bool StandsAt(const std::string& path) const {
    return std::filesystem::exists(path) && FileBytes(path) == file && FileBytes(path + "-wal") == log;
  }
};

// After a fault and one more start, the foreign database is kept whole as progress.db.corrupt-1,
// and nothing else was set aside.
inline void ExpectForeignDatabaseKeptAside(const std::string& dataDir, const std::string& when) {
  const std::string path = (std::filesystem::path(dataDir) / "progress.db").string();
  { SqliteStore nextStart(path); }
  EXPECT_TRUE(ForeignDatabase::Made().StandsAt(path + ".corrupt-1")) << when << ": the foreign database was not kept whole";
  for (const char* file : {".corrupt-2", ".corrupt-2-wal", ".corrupt-2-shm", ".corrupt-2-journal"})
    EXPECT_FALSE(std::filesystem::exists(path + file)) << when << ": " << file << " was set aside as well";
}
