#pragma once

// A folder of scenes written for one test, named after the test, removed afterwards.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <system_error>
#include <utility>

namespace asciitest {

class SceneFolder : public ::testing::Test {
  protected:
    // The prefix keeps apart test programs that run at once and share test names.
    explicit SceneFolder(std::string prefix) : prefix_(std::move(prefix)) {}

    void SetUp() override {
        // A number of this run's own: worktrees beside each other run the same tests at once.
        static const std::string run = std::to_string(std::random_device()() % 1000000000u);
        folder_ = std::filesystem::temp_directory_path() /
                  (prefix_ +
                   std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                   "_" + run);
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    void write(const std::string& name, const std::string& bytes) {
        std::ofstream(folder_ / name, std::ios::binary) << bytes;
    }
    // A referenced file must open as Maya writes one: its statements start on line 2.
    void writeScene(const std::string& name, const std::string& statements) {
        write(name, "//Maya ASCII 2020 scene\n" + statements);
    }
    std::string path(const std::string& name) const { return (folder_ / name).generic_u8string(); }

    std::filesystem::path folder_;

  private:
    std::string prefix_;
};

}  // namespace asciitest
