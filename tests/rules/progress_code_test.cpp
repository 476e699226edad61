#include <gtest/gtest.h>

#include <cctype>
#include <limits>

#include "rules/content.hpp"
#include "rules/exam_code.hpp"
#include "rules/progress_code.hpp"
#include "rules/progress_keys.hpp"

namespace {

// A player far into the game: every key the game stores, for every shipped school, each with
// a value of its own (a saved exam is a text with every kind of character JSON escapes).
StoredValues EveryStoredKey() {
  StoredValues values;
  int32_t next = -3;
  auto number = [&](const std::string& key) { values[key] = next++ * 7919; };
  for (const std::string& key : {keys::SchoolIndex, keys::ChallengeBtn, keys::PiCount, keys::MusicVolume,
                                 keys::SoundVolume, keys::ReducedMotion, keys::UnpaidPi, keys::DailyQuizzesPlayed})
    number(key);
  for (const auto& school : LoadEmbeddedContent().content.schools) {
    const std::string& name = school->sName;
    for (const std::string& key : {keys::CurExam(name), keys::Finished(name), keys::Challenge(name), keys::HasSavedLevel(name)})
      number(key);
    for (const std::string& key : keys::SchoolRecordKeys(name, school->examCount)) number(key);
    values[keys::SavedLevel(name)] = R"({"school":")" + name + R"(","quote":"\"","line":"a\nb","tab":"\t","ü":"é"})";
  }
  for (const char* code : {"327L8P2325S4PQ", "3ABCDEFGHJKL"}) {
    number(keys::CodeBestGrade(code));
    number(keys::CodeBestTime(code));
    number(keys::CodePaidBoards(code));
  }
  values[keys::PiCount] = std::numeric_limits<int32_t>::max();
  values[keys::UnpaidPi] = std::numeric_limits<int32_t>::min();
  return values;
}

TEST(ProgressCode, EveryStoredKeyComesBackAsItWas) {
  const StoredValues values = EveryStoredKey();
  const std::string code = EncodeProgressCode(values);
  ASSERT_EQ(code.find_first_not_of(std::string("P") + std::string(kCodeLetters)), std::string::npos) << code;
  ProgressCodeResult back = DecodeProgressCode(code);
  ASSERT_TRUE(back.values) << back.error.English();
  EXPECT_EQ(*back.values, values);

  // As a player may copy it: in lower case, broken over lines, in groups with dashes.
  std::string copied;
  for (size_t i = 0; i < code.size(); ++i) copied += std::string(i % 40 == 39 ? "\n" : i % 5 == 4 ? "-" : "") + char(std::tolower(code[i]));
  back = DecodeProgressCode("  " + copied + "\n");
  ASSERT_TRUE(back.values) << back.error.English();
  EXPECT_EQ(*back.values, values);
  EXPECT_EQ(*DecodeProgressCode(EncodeProgressCode({})).values, StoredValues{});
}

// A code small enough to change in every way one letter can change.
StoredValues SomeProgress() {
  return {{keys::PiCount, 120}, {keys::Finished("Primary"), 1}, {keys::SavedLevel("Middle"), std::string(R"({"examNumber":3})")}};
}

TEST(ProgressCode, EverySingleLetterChangedIsRefused) {
  const std::string code = EncodeProgressCode(SomeProgress());
  const std::string others = std::string(kCodeLetters) + "P-01IO ";
  int refused = 0, tried = 0;
  for (size_t at = 0; at < code.size(); ++at) {
    for (char c : others) {
      if (c == code[at]) continue;
      std::string changed = code;
      changed[at] = c;
      // A letter turned into a separator is a letter taken out: refused as well.
      ProgressCodeResult result = DecodeProgressCode(changed);
      ++tried;
      if (!result.values && !result.error.empty()) ++refused;
      else ADD_FAILURE() << "accepted with " << c << " at " << at << ": " << changed;
    }
  }
  EXPECT_EQ(refused, tried);
}

TEST(ProgressCode, ACodeCutShortForeignOrEmptyIsRefusedWithItsReason) {
  const std::string code = EncodeProgressCode(SomeProgress());
  for (size_t length = 0; length < code.size(); ++length) {
    ProgressCodeResult result = DecodeProgressCode(code.substr(0, length));
    EXPECT_FALSE(result.values) << "accepted cut to " << length;
    EXPECT_FALSE(result.error.empty());
  }
  struct Case {
    std::string code, says;
  };
  const Case cases[] = {
      {"", "No progress code was given."},
      {"   ", "No progress code was given."},
      {"327L8P2325S4PQ", "This is not a progress code: a progress code begins with P."},  // an exam code
      {"P2AB!", "This is not a progress code: \"!\" is not one of its letters (2 to 9 and A to Z without I and O)."},
      {"P2A\u00C9", "This is not a progress code: \"\u00C9\" is not one of its letters (2 to 9 and A to Z without I and O)."},
      {"P2A\xC3", "This is not a progress code: it holds bytes that are not text."},
      {"P2ABC", "This progress code is cut short."},
      {"P3" + code.substr(2), "This progress code is of version 1, which this game does not know (it reads version 0)."},
      {code.substr(0, code.size() - 8) + code.substr(code.size() - 7),
       "This progress code is damaged or cut short: its check letters do not match."},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeProgressCode(c.code).error.English(), c.says) << c.code;
}

TEST(ProgressCode, ValuesThatAreNotStoredValuesAreRefused) {
  std::string error;
  for (const char* text : {R"([1, 2])", R"({"PiCount": 1.5})", R"({"PiCount": 4294967296})", R"({"": 1})", R"({"a": [1]})"}) {
    EXPECT_FALSE(StoredValuesFromJson(nlohmann::json::parse(text), error)) << text;
    EXPECT_FALSE(error.empty());
  }
}

TEST(ProgressCode, TheSummarySaysThePiAndTheSchoolsPassed) {
  const StoredValues values = {{keys::PiCount, 120}, {keys::Finished("Primary"), 1}, {keys::Finished("Middle"), 1},
                               {keys::Finished("High"), 0}, {keys::CurExam("High"), 4}};
  const ProgressSummary summary = SummarizeProgress(values);
  EXPECT_EQ(summary.pi, 120);
  EXPECT_EQ(summary.schoolsPassed, 2);
}

// An import replaces what is stored here with the code's progress in one batch: a batch that
// fails at any of its writes leaves the store as it was, and one that lands leaves exactly the
// code's progress (a setting the code does not hold stays as it is here).
TEST(ProgressCode, AnImportFailingAtAnyWriteChangesNothingAndOneThatLandsReplacesTheProgress) {
  const StoredValues here = {{keys::PiCount, 7},
                             {keys::Finished("High"), 1},
                             {keys::CurExam("High"), 3},
                             {keys::ReducedMotion, 1},
                             {keys::SavedLevel("High"), std::string("{}")}};
  const StoredValues code = SomeProgress();
  const KeyValueStore::Batch batch = ImportBatch(here, code);
  for (int failAt = 0; failAt < int(batch.size()); ++failAt) {
    MemoryStore store;
    ASSERT_TRUE(store.Apply(ImportBatch({}, here)));
    store.FailNextBatchAfter(failAt);
    EXPECT_FALSE(store.Apply(batch));
    EXPECT_EQ(store.All(), here) << "failed at write " << failAt;
  }
  MemoryStore store;
  ASSERT_TRUE(store.Apply(ImportBatch({}, here)));
  ASSERT_TRUE(store.Apply(batch));
  StoredValues expected = code;
  expected[keys::Finished("High")] = 0;
  expected[keys::CurExam("High")] = 0;
  expected[keys::ReducedMotion] = 1;
  expected[keys::SavedLevel("High")] = std::string("{}");  // its flag is 0: no saved exam
  EXPECT_EQ(store.All(), expected);
  EXPECT_EQ(SummarizeProgress(store.All()).pi, 120);
}

}  // namespace
