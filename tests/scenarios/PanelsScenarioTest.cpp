// The settings, trophies and how-to-play panels through the program itself: the buttons that open them,
// a save carried as a line to another device, the rolling backups, a save that cannot be read, the reset
// and its two questions, and the trophies of a save at rock 130.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "support/RunGame.h"

namespace fs = std::filesystem;
using nlohmann::json;
using rungame::dumpOf;

namespace {

// The first lines of every run: the start-up, the welcome alert closed when there is one.
const std::string START = "wait 1000\n";

// Runs the script with a final dump and returns that dump. The script must end with a newline, or
// its last line would run into "dump". Runs share nothing but the folder, and a save is read under
// the device's key, so runs that continue one game must pass the same device.
json run(const fs::path& docs, const std::string& script, const std::string& device = "device-a") {
    auto r = rungame::runScript(docs, script + "dump\n", "--device-id " + device);
    // Prints only the end of a long output: of 5000 characters, those from 3000 on. It is an
    // EXPECT because an ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(r.exitCode, 0) << r.out.substr(r.out.size() > 2000 ? r.out.size() - 2000 : 0);
    return dumpOf(r);
}

// A missing object or a missing text comes back as a readable placeholder such as "<no txtTitle>",
// so the failed comparison names what was not there instead of ending in an exception.
std::string text(const json& dump, const std::string& group, const std::string& path) {
    const auto& objects = dump["screens"][group]["objects"];
    if (!objects.contains(path)) return "<no " + path + ">";
    return objects[path].value("text", std::string("<no text>"));
}

// Joins linkage and state, as in "screens.help.ScreenHelp_ shown", and gives an empty string when
// the group has no screen. A closed panel still shows here, with "hidden".
std::string current(const json& dump, const std::string& group) {
    const auto& screen = dump["groups"][group]["currentScreen"];
    return screen.is_null() ? ""
                            : screen["linkage"].get<std::string>() + " " + screen["state"].get<std::string>();
}

std::vector<std::string> backups(const fs::path& docs) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(docs)) {
        std::string name = entry.path().filename().string();
        // Matches only at the start of the name, which leaves out delvora.dat itself and
        // delvora.dat.unreadable. The folder is listed in no fixed order, so callers may rely on
        // the count but not on which name comes first.
        if (name.rfind("delvora.dat.backup.", 0) == 0) names.push_back(name);
    }
    return names;
}

// The game a dump shows, as the fields a carried save must keep.
json progress(const json& dump) {
    // The whole object is compared at once, so a field left out here is not checked by the import
    // test.
    return {{"coin", dump["game"]["coin"]},
            {"diamonds", dump["game"]["diamonds"]},
            {"currentLevel", dump["game"]["currentLevel"]},
            {"maxLevelEnabled", dump["game"]["maxLevelEnabled"]},
            {"upgrades", dump["game"]["upgrades"]},
            {"pickaxe", dump["pickaxe"]}};
}

// Goes before START, so the state is set ahead of the first wait. The two levels differ, so a
// mix-up between them would show. A maxLevelEnabled of 40 is shown to the player as level 41.
const std::string A_GAME =
    "game coin 123456\n"
    "game diamonds 17\n"
    "game maxLevelEnabled 40\n"
    "game currentLevel 38\n"
    "game upgrades {\"blacksmith\":7,\"perfect_chance\":2,\"quality\":3,\"luck_diamond\":1,"
    "\"without_diamond\":0,\"click_damage\":4}\n"
    "game pickaxe {\"id\":\"perfect_3\",\"name\":\"Stormcaller\",\"power\":2500,\"element\":\"electric\"}\n";

struct Panel {
    const char* button;
    const char* linkage;
};

// GoogleTest finds this through the namespace of Panel, so it must stay beside the struct; without
// it a failure would print the raw bytes of the two pointers.
void PrintTo(const Panel& p, std::ostream* os) {
    *os << p.button << " opens " << p.linkage;
}

class PanelButtons : public ::testing::TestWithParam<Panel> {};

TEST_P(PanelButtons, TheButtonOpensItsPanelAndCloseClosesIt) {
    rungame::DataDir docs("panel_button");
    json open = run(docs.path,
                    "game maxLevelEnabled 5\n" + START + "tap screens:" + GetParam().button + "\nwait 500\n");
    EXPECT_EQ(current(open, "popups"), std::string(GetParam().linkage) + " shown");
    // A new run starts with no panel open, so the script opens it again before closing it. The
    // waits give the panel time to reach "shown" and then "hidden".
    json closed = run(docs.path, "game maxLevelEnabled 5\n" + START + "tap screens:" + GetParam().button +
                                     "\nwait 500\ntap popups:buttonClose\nwait 400\n");
    EXPECT_EQ(current(closed, "popups"), std::string(GetParam().linkage) + " hidden");
}

// The last argument names each case after its button. GoogleTest takes only letters, digits and
// underscores there, and the names must be unique.
INSTANTIATE_TEST_SUITE_P(Panels, PanelButtons,
                         ::testing::Values(Panel{"buttonConfig", "screens.settings.ScreenSettings_"},
                                           Panel{"buttonRanking", "screens.records.ScreenRecords_"},
                                           Panel{"buttonWiki", "screens.help.ScreenHelp_"}),
                         [](const auto& param) { return std::string(param.param.button); });

const std::string OPEN_SAVE_PAGE = "tap screens:buttonConfig\nwait 500\ntap popups:tabSave\n";
// The clipboard must be filled before this. The wait leaves time for the question or the refusal
// to appear.
const std::string IMPORT = "tap popups:pageSave/buttonPaste\ntap popups:pageSave/buttonImport\nwait 600\n";

TEST(PanelsScenario, AnExportedLineImportsIntoAFreshGameOfAnotherDevice) {
    rungame::DataDir from("export_from");
    json exported = run(from.path, A_GAME + START + OPEN_SAVE_PAGE + "tap popups:pageSave/buttonExport\n");
    std::string line = exported["platform"]["clipboard"];
    // Stops the test here if nothing was exported, since every later step pastes this line.
    ASSERT_EQ(line.rfind("DELVORA1:", 0), 0u) << line;
    EXPECT_EQ(text(exported, "popups", "pageSave/exportBox/txtLine"), line);

    rungame::DataDir to("export_to");
    json asked = run(
        to.path,
        START + "tap priority:buttonOK\nwait 300\n" + OPEN_SAVE_PAGE + "clipboard " + line + "\n" + IMPORT,
        "device-b");
    // Nothing changes before the player says yes.
    EXPECT_EQ(asked["game"]["coin"], 0);
    EXPECT_EQ(text(asked, "priority", "txtTitle"),
              "Level 41, 123.456 coins, 17 diamonds\n\nReplace your game?");

    // On a keyboard: Ctrl+V pastes, and Escape answers the question no.
    json refused = run(to.path,
                       START + "tap priority:buttonOK\nwait 300\n" + OPEN_SAVE_PAGE + "clipboard " + line +
                           "\nkey ctrl+v\ntap popups:pageSave/buttonImport\nwait 600\nkey escape\nwait 400\n",
                       "device-b");
    // Shows that the key really pasted: without this, an empty box would also leave the game at 0
    // coins and the test would pass for the wrong reason.
    EXPECT_EQ(text(refused, "popups", "pageSave/importBox/txtPaste").rfind("DELVORA1:", 0), 0u);
    EXPECT_EQ(text(refused, "popups", "pageSave/txtImportStatus"), "");
    EXPECT_EQ(current(refused, "priority"), "screens.alert.ScreenAlert_ hidden");
    EXPECT_EQ(refused["game"]["coin"], 0);

    json imported = run(to.path,
                        START + "tap priority:buttonOK\nwait 300\n" + OPEN_SAVE_PAGE + "clipboard " + line +
                            "\n" + IMPORT + "tap priority:buttonYes\nwait 600\n",
                        "device-b");
    EXPECT_EQ(progress(imported), progress(exported));
    // The imported game is this device's now: the next start reads it under this device's key.
    json next = run(to.path, START, "device-b");
    EXPECT_EQ(progress(next), progress(exported));
}

TEST(PanelsScenario, ALineWithOneCharacterChangedIsRefusedWithAReason) {
    rungame::DataDir from("damaged_from");
    std::string line = run(from.path, A_GAME + START + OPEN_SAVE_PAGE +
                                          "tap popups:pageSave/buttonExport\n")["platform"]["clipboard"];
    // With at least 41 characters the middle one is at 20 or later, well past the 9 characters of
    // "DELVORA1:".
    ASSERT_GT(line.size(), 40u);
    rungame::DataDir to("damaged_to");
    // Position 3 is the V of the prefix; the other two lie in the data behind it. Which of the two
    // messages comes depends on the place, so both are accepted.
    for (std::size_t at : {std::size_t(3), line.size() / 2, line.size() - 2}) {
        std::string damaged = line;
        // An A becomes B and anything else becomes A, so the character is different in every case.
        damaged[at] = damaged[at] == 'A' ? 'B' : 'A';
        // 77 coins are neither a new game's 0 nor the exported 123456, so both a reset and an
        // import would be noticed.
        json dump = run(to.path, "game coin 77\ngame maxLevelEnabled 2\n" + START + OPEN_SAVE_PAGE +
                                     "clipboard " + damaged + "\n" + IMPORT);
        std::string status = text(dump, "popups", "pageSave/txtImportStatus");
        EXPECT_TRUE(status == "This is not a Delvora save line." ||
                    status == "The line is damaged: its check does not match. Copy it again, whole.")
            << "character " << at << ": " << status;
        EXPECT_EQ(dump["game"]["coin"], 77) << "character " << at;
        EXPECT_EQ(current(dump, "priority").find("ScreenAlert_ shown"), std::string::npos)
            << "character " << at;
    }
}

TEST(PanelsScenario, ThirtyMinutesOfPlayKeepThreeBackupsAndNeverMore) {
    rungame::DataDir docs("backups_30");
    // 1800500 ms are thirty minutes and half a second, which leaves the third backup time to be
    // written.
    run(docs.path, "game maxLevelEnabled 1\n" + START + "wait 1800500\n");
    EXPECT_EQ(backups(docs.path).size(), 3u);
    // The next start loads the game of the newest backup and adds no copy of it; ten more minutes add
    // one and drop the oldest: still three, newest first.
    json again =
        run(docs.path, START + "wait 600500\ntap screens:buttonConfig\nwait 500\ntap popups:tabBackups\n");
    EXPECT_EQ(backups(docs.path).size(), 3u);
    std::vector<std::string> rows;
    for (int k = 1; k <= 3; ++k)
        rows.push_back(text(again, "popups", "pageBackups/backup" + std::to_string(k) + "/txtBackup"));
    // A fourth backup, at 40 minutes, pushes out the one at 10. Level 2 comes from the
    // maxLevelEnabled of 1.
    EXPECT_EQ(rows, (std::vector<std::string>{"Level 2, 0 coins, 40 min 00 s played",
                                              "Level 2, 0 coins, 30 min 00 s played",
                                              "Level 2, 0 coins, 20 min 00 s played"}));
}

TEST(PanelsScenario, AnUnreadableSaveOffersTheNewestBackupAndRestoresIt) {
    rungame::DataDir docs("unreadable");
    run(docs.path, A_GAME + START + "save\n");
    // The next start backs up the save it loaded.
    run(docs.path, START);
    ASSERT_EQ(backups(docs.path).size(), 1u);
    // The temporary stream replaces the file's content and closes at the end of the statement, so
    // the bytes are on disk before the next run starts.
    std::ofstream(docs.path / "delvora.dat") << "0123456789abcdef0123456789abcdef";
    json offered = run(docs.path, START);
    EXPECT_NE(text(offered, "priority", "txtTitle").find("could not be read"), std::string::npos)
        << text(offered, "priority", "txtTitle");
    EXPECT_EQ(offered["game"]["coin"], 0);

    // The run before has already dealt with the bad file, so it is put back to make the question
    // come up again.
    std::ofstream(docs.path / "delvora.dat") << "0123456789abcdef0123456789abcdef";
    json restored = run(docs.path, START + "tap priority:buttonYes\nwait 600\n");
    EXPECT_EQ(restored["game"]["coin"], 123456);
    EXPECT_EQ(restored["game"]["maxLevelEnabled"], 40);
    EXPECT_EQ(restored["pickaxe"]["name"], "Stormcaller");
    EXPECT_TRUE(fs::exists(docs.path / "delvora.dat.unreadable"));
    // One more start shows that the restored game was written to the save and did not live only in
    // the run that restored it.
    EXPECT_EQ(run(docs.path, START)["game"]["coin"], 123456);
}

TEST(PanelsScenario, AnUnreadableSaveWithoutABackupSaysSoAndWhereTheFileIsKept) {
    rungame::DataDir docs("unreadable_alone");
    std::ofstream(docs.path / "delvora.dat") << "0123456789abcdef0123456789abcdef";
    json dump = run(docs.path, START);
    EXPECT_EQ(text(dump, "priority", "txtTitle"),
              "Your saved game could not be read, so a new game starts.\n\nThe old file is kept beside the "
              "save as delvora.dat.unreadable.");
    EXPECT_EQ(dump["game"]["coin"], 0);
    EXPECT_TRUE(backups(docs.path).empty());
}

TEST(PanelsScenario, AResetNeedsBothQuestionsAnsweredYes) {
    rungame::DataDir docs("reset");
    // Every run sets the same game again, so one answer's outcome does not carry into the next.
    // The script stops at the first question.
    const std::string askReset = A_GAME + START +
                                 "tap screens:buttonConfig\nwait 500\n"
                                 "tap popups:pageGeneral/buttonReset\nwait 600\n";
    json firstNo = run(docs.path, askReset + "tap priority:buttonNo\nwait 600\n");
    EXPECT_EQ(firstNo["game"]["coin"], 123456);
    // Both questions use the same buttons in the same group. The 800 ms let the first close and
    // the second open, so that the second tap answers the second question.
    json secondNo =
        run(docs.path, askReset + "tap priority:buttonYes\nwait 800\ntap priority:buttonNo\nwait 600\n");
    EXPECT_EQ(secondNo["game"]["coin"], 123456);
    // Two refused resets leave no backup, so the single one counted at the end comes from the
    // reset itself.
    EXPECT_TRUE(backups(docs.path).empty());
    json reset =
        run(docs.path, askReset + "tap priority:buttonYes\nwait 800\ntap priority:buttonYes\nwait 600\n");
    EXPECT_EQ(reset["game"]["coin"], 0);
    EXPECT_EQ(reset["game"]["maxLevelEnabled"], 0);
    EXPECT_EQ(reset["pickaxe"]["name"], "Broken Pick");
    // The old game went to the backups first.
    EXPECT_EQ(backups(docs.path).size(), 1u);
}

TEST(PanelsScenario, ASaveAtRock130ShowsTwoTrophiesWonAndTheRoadToTheThird) {
    rungame::DataDir docs("rock130");
    json dump =
        run(docs.path, "game maxLevelEnabled 130\n" + START + "tap screens:buttonRanking\nwait 500\n");
    // The next trophy is at rock 192, and 192 - 130 = 62.
    EXPECT_EQ(text(dump, "popups", "txtProgress"), "Rock 130 of 320 — 62 rocks to the Gold Trophy");
    std::vector<std::string> names;
    for (int k = 1; k <= 5; ++k)
        names.push_back(text(dump, "popups", "trophy" + std::to_string(k) + "/txtName"));
    // A trophy that is won shows its name; one still ahead shows only the rock it needs.
    EXPECT_EQ(names, (std::vector<std::string>{"Bronze Trophy", "Silver Trophy", "Rock 192", "Rock 256",
                                               "Rock 320"}));
    // The last hit recorded must be the panel's own, which goes under "records" although the
    // button is called buttonRanking.
    EXPECT_EQ(dump["platform"]["analytics"]["recent"].back()["category"], "records");
}

}  // namespace
