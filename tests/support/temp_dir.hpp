/*
 * SetUp builds a directory name from the suite, the test and the process id, so tests running in
 * parallel processes don't share one.
 */
#pragma once
// A fresh directory for one test, removed afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "-" + info->name() + "-" + std::to_string(getpid());
    // Parameterized tests have '/' in their names, which would otherwise nest directories.
    for (char& c : name)
      if (c == '/') c = '_';
    dir_ = std::filesystem::temp_directory_path() / ("sumtrail-" + name);
    // Clears leftovers of a run that ended before TearDown.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string PathIn(const std::string& file) const { return (dir_ / file).string(); }

  std::filesystem::path dir_;
};
