// A scratch folder for the running test, "<tmp>/delvora_<area>_<pid>/<suite>_<test>": the process id keeps
// two test runs at once (two build trees, two checkouts) out of each other's files.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace testing_support {

inline std::filesystem::path testFolder(const std::string& area) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name)
        if (c == '/') c = '_';
    return std::filesystem::temp_directory_path() / ("delvora_" + area + "_" + std::to_string(::getpid())) /
           name;
}

}  // namespace testing_support
