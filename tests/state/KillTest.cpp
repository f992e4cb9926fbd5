// A short run of the kill test: the game saving in a loop is killed at random moments, and every next
// start must load a save no older than the last one that completed. tools/kill_test.py is the whole tool.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

TEST(KillTest, EveryKillLeavesTheLastCompletedSave) {
    std::string command = std::string("python3 ") + DELVORA_SOURCE_DIR + "/tools/kill_test.py --binary " +
                          DELVORA_BINARY + " --kills 20 --max-delay-ms 400 --seed 7 --quiet 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    int status = pclose(pipe);
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("\"kills\": 20"), std::string::npos) << output;
}

}  // namespace
