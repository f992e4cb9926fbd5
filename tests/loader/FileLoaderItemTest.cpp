/*
 * Runs the data-file queue against a scripted file source and a program clock that moves only when
 * a test calls rt.advance, so arrivals, retries and give-ups happen at known moments. A test
 * scripts the answers first, then queues files with load or loadList, then advances the clock and
 * checks the items, the events and the console lines. Arrived text is also followed onward into
 * FileData records, the XMLObject tree and the data of screens. The queue's items, counters and
 * base path are static, so each test gets its own GameSession and source.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>
#include <pugixml.hpp>
#include <string>
#include <variant>
#include <vector>

#include "ScriptedFileSource.h"
#include "core/loader/FileLoaderItem.h"
#include "events/LoaderEvent.h"
#include "runtime/Console.h"
#include "runtime/Runtime.h"
#include "screens/utils/ScreenData.h"
#include "session/GameSession.h"
#include "utils/info/FileData.h"
#include "zelk/xml/XMLObject.h"

namespace {

using core::loader::FileLoaderItem;
using events::LoaderEvent;
using testing_support::ScriptedFileSource;
using Strings = std::vector<std::string>;

// Everything the data-file queue says, in order: "complete", "progress <mean>", "listComplete",
// "error <url> <text>".
struct QueueLog {
    Strings entries;
    // Progress means are kept apart from the other entries, so a test can compare entries as a
    // whole without listing every progress report.
    std::vector<double> progress;
    // Declared last, so it is destroyed before the two vectors the listeners write to.
    runtime::Subscriptions subscriptions;

    // The listeners capture this, so a log must stay where it was built while it listens; copying
    // or moving it would leave them writing to the old object. Create it before the clock is
    // advanced, or early events are missed.
    QueueLog() {
        subscriptions += FileLoaderItem::addEventListener(
            "complete", [this](runtime::Event&) { entries.push_back("complete"); });
        subscriptions += FileLoaderItem::addEventListener(
            LoaderEvent::LOAD_LIST_PROGRESS,
            [this](runtime::Event& e) { progress.push_back(e.as<LoaderEvent>()->percent); });
        subscriptions +=
            FileLoaderItem::addEventListener(LoaderEvent::LOAD_LIST_COMPLETE, [this](runtime::Event& e) {
                entries.push_back("listComplete");
                // The completion event carries no percentage of its own: percent stays 0 although
                // every file of the list has arrived.
                EXPECT_EQ(e.as<LoaderEvent>()->percent, 0);
            });
        subscriptions +=
            FileLoaderItem::addEventListener(LoaderEvent::LOAD_LIST_ERROR, [this](runtime::Event& e) {
                auto* error = e.as<LoaderEvent>();
                entries.push_back("error " + error->url + " " + error->text);
            });
    }
    int count(const std::string& entry) const {
        return static_cast<int>(std::count(entries.begin(), entries.end(), entry));
    }
};

// Members are built in declaration order, so the session exists before the runtime, and both exist
// before SetUp installs the source. Destruction runs the other way round.
class FileLoaderItemTest : public ::testing::Test {
  protected:
    // Its own queue, records and data tree: a single-process run stays as honest as ctest's.
    session::GameSession gameSession;

    // The console keeps its lines between tests, so it is cleared here; otherwise the exact lists
    // of LoaderError lines would pick up lines from an earlier test.
    void SetUp() override {
        runtime::console::setEcho(false);
        runtime::console::clear();
        source = testing_support::installScriptedSource();
    }
    // Takes the scripted source out of the runtime, so its answers cannot reach the next test in
    // the same process.
    void TearDown() override { runtime::setFileSource(nullptr); }

    static Strings consoleLinesStartingWith(const std::string& prefix) {
        Strings found;
        for (const auto& line : runtime::console::lines()) {
            // rfind with start position 0 can match only at the beginning, so this is a prefix
            // test and a line with the prefix further in is left out.
            if (line.rfind(prefix, 0) == 0) found.push_back(line);
        }
        return found;
    }

    runtime::Runtime rt{runtime::Runtime::Options{}};
    std::shared_ptr<ScriptedFileSource> source;
};

// Failures before arrival per file; each failure delays a file by the growing back-off, so these give
// every arrival order we care about.
struct ArrivalOrder {
    // Matched by index with the file list in the test, so it needs one number for each of the four
    // files.
    std::vector<int> failures;
    Strings expectedOrder;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ArrivalOrder. It makes a failing case show its failure counts instead of raw bytes.
void PrintTo(const ArrivalOrder& order, std::ostream* out) {
    *out << "failures";
    for (int f : order.failures) *out << " " << f;
}

class ListArrivalOrder : public FileLoaderItemTest, public ::testing::WithParamInterface<ArrivalOrder> {};

// The waits are 200 ms and then 400 ms, so a file with no failure arrives at once, one failure
// brings it about 200 ms later, two about 600 ms later, and three later still. Different counts
// therefore fix the arrival order without any real waiting.
TEST_P(ListArrivalOrder, CompletesExactlyOnceAfterTheLastOfFourFiles) {
    const Strings files{"data/app.xml", "data/language.xml", "data/rocks.xml", "data/upgrades.xml"};
    for (std::size_t i = 0; i < files.size(); ++i)
        source->failTimes(files[i], GetParam().failures[i], "text " + files[i]);
    QueueLog log;
    Strings arrived;
    // The event is not asked which file it stands for. Each time, the listener scans all items and
    // notes those that have arrived and are not yet in the list, so the order of arrived is the
    // order of arrival.
    auto recordArrival = FileLoaderItem::addEventListener("complete", [&](runtime::Event&) {
        for (const auto& item : FileLoaderItem::DATA()) {
            if (item->arrived() && std::find(arrived.begin(), arrived.end(), item->url) == arrived.end())
                arrived.push_back(item->url);
        }
        // The list is still running while any file is missing.
        if (arrived.size() < files.size()) {
            // Skipped for the fourth arrival, because arrived then has four entries; the order of
            // the last two events is checked through log.entries below.
            EXPECT_EQ(log.count("listComplete"), 0);
        }
    });

    auto items = FileLoaderItem::loadList(files, "files");
    ASSERT_EQ(items.size(), 4u);
    // loadList only queues: the counters show four outstanding and none loaded until the clock
    // moves.
    EXPECT_EQ(FileLoaderItem::itemsToLoad, 4);
    EXPECT_EQ(FileLoaderItem::itemsLoaded, 0);
    // Ten seconds is long enough for the file with three failures to get through all its waits.
    rt.advance(10000);

    EXPECT_EQ(arrived, GetParam().expectedOrder);
    // Comparing the whole list proves three things at once: one "complete" per file, a single
    // "listComplete", and that it comes last.
    EXPECT_EQ(log.entries, (Strings{"complete", "complete", "complete", "complete", "listComplete"}));
    // Both counters return to zero on completion, so the next list does not start from old totals.
    EXPECT_EQ(FileLoaderItem::itemsToLoad, 0);
    EXPECT_EQ(FileLoaderItem::itemsLoaded, 0);
    for (std::size_t i = 0; i < files.size(); ++i) {
        EXPECT_EQ(items[i]->content, "text " + files[i]);
        EXPECT_EQ(items[i]->percent, 100);
        // loadCount counts attempts, the successful one included: a file that fails 3 times ends
        // at 4.
        EXPECT_EQ(items[i]->loadCount, static_cast<std::uint32_t>(GetParam().failures[i] + 1));
    }
}

// Take failures {2, 0, 3, 1}: language has 0 and comes first, upgrades has 1, app has 2 and rocks
// has 3, which gives the expected order of that case. The four cases let each file be the last one
// once or show that list position does not matter.
INSTANTIATE_TEST_SUITE_P(
    Orders, ListArrivalOrder,
    ::testing::Values(
        ArrivalOrder{{0, 1, 2, 3},
                     {"data/app.xml", "data/language.xml", "data/rocks.xml", "data/upgrades.xml"}},
        ArrivalOrder{{3, 2, 1, 0},
                     {"data/upgrades.xml", "data/rocks.xml", "data/language.xml", "data/app.xml"}},
        ArrivalOrder{{2, 0, 3, 1},
                     {"data/language.xml", "data/upgrades.xml", "data/app.xml", "data/rocks.xml"}},
        ArrivalOrder{{1, 3, 0, 2},
                     {"data/rocks.xml", "data/app.xml", "data/upgrades.xml", "data/language.xml"}}));

// With no items there is no arrival that could finish the list, so a caller waiting for
// "listComplete" after an empty list would wait for ever.
TEST_F(FileLoaderItemTest, AnEmptyListNeverCompletes) {
    QueueLog log;
    EXPECT_TRUE(FileLoaderItem::loadList({}, "files").empty());
    EXPECT_EQ(FileLoaderItem::itemsToLoad, 0);
    // A single file afterwards is no list either: it arrives without completing anything.
    source->serve("data/alone.xml", "alone");
    FileLoaderItem::load("data/alone.xml");
    rt.advance(5000);
    EXPECT_EQ(log.entries, Strings{"complete"});
}

TEST_F(FileLoaderItemTest, ProgressIsTheMeanOverEveryItemOfTheQueueEarlierListsIncluded) {
    source->serve("data/first.xml", "first");
    source->alwaysFail("data/missing.xml", "data/missing.xml: no such file");
    source->serve("data/empty.xml", "");
    source->serve("data/third.xml", "third");
    QueueLog log;

    FileLoaderItem::loadList({"data/first.xml"}, "one");
    rt.advance(1);
    // The only item in the queue is at 100, so the mean is 100 / 1.
    ASSERT_EQ(log.progress, std::vector<double>{100});

    // Second list: one file never comes, an empty file reports 0 of 0 bytes (0 percent) before it
    // arrives, the third reports 100. The first list's file still counts.
    log.progress.clear();
    // Queued while the first list's item is still in DATA(), so the mean is now taken over four
    // items. One millisecond is too short for a retry, so the missing file is tried once and stays
    // at 0.
    FileLoaderItem::loadList({"data/missing.xml", "data/empty.xml", "data/third.xml"}, "two");
    rt.advance(1);
    // Two reports for three files: a failed read gives no progress event.
    ASSERT_EQ(log.progress.size(), 2u);
    // Sent while the empty file is still at 0, so only the earlier list's file counts: 100 / 4 =
    // 25.
    EXPECT_DOUBLE_EQ(log.progress[0], (100 + 0 + 0 + 0) / 4.0);
    // By now the empty file has arrived and counts as 100, although no separate report announced
    // that. With the third file the sum is 300, and 300 / 4 = 75.
    EXPECT_DOUBLE_EQ(log.progress[1], (100 + 0 + 100 + 100) / 4.0);
}

struct PercentCase {
    std::uint64_t loaded, total;
    std::int32_t percent;
};

// The cases guard the arithmetic. In doubles 29 / 100 * 100 falls just below 29 and would truncate
// to 28. With totals near UINT64_MAX, loaded * 100 overflows 64 bits, and a double would round
// UINT64_MAX - 1 up to the total and give 100 instead of 99. A total of 0 gives 0 without
// dividing, and 12 of 10 is held at 100.
TEST(LoaderPercent, TruncatesToAWholeNumberAndIsZeroWhenNothingIsExpected) {
    const std::vector<PercentCase> cases{{0, 0, 0},
                                         {7, 0, 0},
                                         {0, 10, 0},
                                         {1, 3, 33},
                                         {2, 3, 66},
                                         {29, 100, 29},
                                         {999, 1000, 99},
                                         {10, 10, 100},
                                         {12, 10, 100},
                                         {UINT64_MAX - 1, UINT64_MAX, 99},
                                         {UINT64_MAX / 2, UINT64_MAX, 49},
                                         {UINT64_MAX / 2 + 1, UINT64_MAX, 50},
                                         {UINT64_MAX / 3, UINT64_MAX / 2, 66}};
    for (const auto& c : cases) {
        EXPECT_EQ(runtime::percentOf(c.loaded, c.total), c.percent) << c.loaded << " of " << c.total;
    }
}

// Nothing advances the clock here: items can be looked up as soon as they are created, before
// their files arrive.
TEST_F(FileLoaderItemTest, GetDataByURLSearchesAllItemsOrOnlyOneGroup) {
    source->serve("data/a.xml", "a");
    source->serve("data/b.xml", "b");
    auto listed = FileLoaderItem::loadList({"data/a.xml", "data/b.xml"}, "files");
    // Asking for a URL that is already listed makes a second item instead of returning the first,
    // which is why DATA() holds four at the end.
    auto alone = FileLoaderItem::load("data/a.xml");
    auto other = FileLoaderItem::load("data/b.xml", "other");

    struct Lookup {
        std::string path;
        const char* group;  // null: no group given
        FileLoaderItem::Ptr expected;
    };
    const std::vector<Lookup> lookups{
        {"data/a.xml", nullptr, listed[0]},  // the first created wins
        {"data/b.xml", nullptr, listed[1]},
        {"data/a.xml", "files", listed[0]},
        {"data/a.xml", "", alone},
        {"data/b.xml", "other", other},
        {"data/b.xml", "", nullptr},
        {"data/a.xml", "other", nullptr},
        {"data/never.xml", nullptr, nullptr},
        {"data/never.xml", "files", nullptr},
    };
    for (const auto& l : lookups) {
        // A null group means the argument is left out, which searches every group. Passing a group
        // limits the search to it, so a URL that exists only in another group is not found.
        auto found =
            l.group ? FileLoaderItem::getDataByURL(l.path, l.group) : FileLoaderItem::getDataByURL(l.path);
        EXPECT_EQ(found, l.expected) << l.path << " in " << (l.group ? l.group : "(any)");
    }
    // The group comes back in creation order, equal to what loadList returned.
    EXPECT_EQ(FileLoaderItem::getDataByGroup("files"), listed);
    EXPECT_EQ(FileLoaderItem::getDataByGroup(""), std::vector<FileLoaderItem::Ptr>{alone});
    EXPECT_TRUE(FileLoaderItem::getDataByGroup("nothing").empty());
    EXPECT_EQ(FileLoaderItem::DATA().size(), 4u);
}

TEST_F(FileLoaderItemTest, AFileThatFailsTwiceThenArrivesGivesTwoErrorLinesAndOneArrival) {
    source->script("data/rocks.xml", {ScriptedFileSource::failure("data/rocks.xml: disk busy"),
                                      ScriptedFileSource::failure("data/rocks.xml: still busy"),
                                      ScriptedFileSource::ok("<rocks/>")});
    QueueLog log;
    auto item = FileLoaderItem::loadList({"data/rocks.xml"}, "files").front();

    rt.advance(1);
    // The first read happens when the clock first moves, within this millisecond.
    EXPECT_EQ(source->readsOf("data/rocks.xml"), 1);
    // The retries wait 200 ms, then 400 ms, on the program clock.
    rt.advance(198);
    EXPECT_EQ(source->readsOf("data/rocks.xml"), 1);
    // The clock goes from 199 to 201 ms, across the first wait of 200 ms. The next pair of steps,
    // to 599 and then 601 ms, does the same for the further 400 ms.
    rt.advance(2);
    EXPECT_EQ(source->readsOf("data/rocks.xml"), 2);
    rt.advance(398);
    EXPECT_FALSE(item->arrived());
    rt.advance(2);
    EXPECT_TRUE(item->arrived());
    // Time enough for more retries, to show that an arrived file is not read again.
    rt.advance(10000);

    EXPECT_EQ(consoleLinesStartingWith("LoaderError:"),
              (Strings{"LoaderError: data/rocks.xml: disk busy", "LoaderError: data/rocks.xml: still busy"}));
    // Failures that are retried reach only the console; listeners of the queue hear nothing of
    // them.
    EXPECT_EQ(log.entries, (Strings{"complete", "listComplete"}));
    EXPECT_EQ(item->loadCount, 3u);
    EXPECT_EQ(source->readsOf("data/rocks.xml"), 3);
}

TEST_F(FileLoaderItemTest, AfterCountLimitFailuresTheItemIsGivenUpAndTheQueueSaysSo) {
    source->serve("data/app.xml", "<app/>");
    source->alwaysFail("data/rocks.xml", "data/rocks.xml: cannot be opened");
    QueueLog log;
    auto items = FileLoaderItem::loadList({"data/app.xml", "data/rocks.xml"}, "files");
    // One minute covers all the waits between the five attempts.
    rt.advance(60000);

    EXPECT_EQ(source->readsOf("data/rocks.xml"), static_cast<int>(FileLoaderItem::COUNT_LIMIT));
    EXPECT_EQ(items[1]->loadCount, FileLoaderItem::COUNT_LIMIT);
    EXPECT_TRUE(items[1]->gaveUp());
    EXPECT_FALSE(items[1]->arrived());
    // Four plain lines for five failures: the last failure is reported by the giving-up line
    // instead, which repeats the reason.
    Strings expectedLines(4, "LoaderError: data/rocks.xml: cannot be opened");
    expectedLines.push_back(
        "LoaderError: giving up on data/rocks.xml after 5 attempts: data/rocks.xml: cannot be opened");
    EXPECT_EQ(consoleLinesStartingWith("LoaderError:"), expectedLines);
    // The list never completes; the error tells the start-up instead.
    EXPECT_EQ(log.entries, (Strings{"complete", "error data/rocks.xml data/rocks.xml: cannot be opened"}));

    // Ten more minutes show that giving up is final: no sixth read and no second error event.
    rt.advance(600000);
    EXPECT_EQ(source->readsOf("data/rocks.xml"), 5);
    EXPECT_EQ(log.entries.size(), 2u);
}

TEST_F(FileLoaderItemTest, TheBasePathIsPutInFrontOfTheRequestButNotOfTheURL) {
    // Joined to the URL as it stands, so the slash belongs to the base path. The source is
    // scripted under the joined path, while lookups still use the bare URL.
    FileLoaderItem::basepath = "game/";
    source->serve("game/data/app.xml", "app");
    auto item = FileLoaderItem::load("data/app.xml", "files");
    rt.advance(1);
    EXPECT_EQ(source->reads, Strings{"game/data/app.xml"});
    EXPECT_EQ(item->url, "data/app.xml");
    EXPECT_EQ(item->content, "app");
    EXPECT_EQ(FileLoaderItem::getDataByURL("data/app.xml"), item);
}

TEST_F(FileLoaderItemTest, ArrivalsAreParsedAsJSONThenXMLThenKeptAsText) {
    struct Arrival {
        std::string file, text;
        std::size_t kind;  // index in FileContent: 1 JSON, 2 data tree, 3 text
    };
    // The broken XML has mismatched tags, so both parsers refuse it and it stays text. The order
    // matters for "42", which is a complete JSON document and so never gets as far as the text
    // step.
    const std::vector<Arrival> arrivals{
        {"data/shop.json", R"({"price": [1, 2]})", 1},
        {"data/rocks.xml", "<rocks><item><name>Brick</name></item><item><name>Sand</name></item></rocks>", 2},
        {"data/notes.txt", "just some words", 3},
        {"data/broken.xml", "<rocks><item></rocks>", 3},
        {"data/number.txt", "42", 1},  // plain JSON, as the rule says
    };
    for (const auto& a : arrivals) {
        // The record has to exist before the file arrives, because the parsed result is stored in
        // it on arrival.
        utils::info::FileData::create(0, a.file, a.file);
        source->serve(a.file, a.text);
        FileLoaderItem::load(a.file);
    }
    rt.advance(1);

    for (const auto& a : arrivals) {
        auto record = utils::info::FileData::getDataByFile(a.file);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->data.index(), a.kind) << a.file;
        // Parsing does not replace the item's content, which stays the raw text in every case.
        EXPECT_EQ(FileLoaderItem::getDataByURL(a.file)->content, a.text);
    }
    EXPECT_EQ(
        std::get<nlohmann::json>(utils::info::FileData::getDataByFile("data/shop.json")->data)["price"][1],
        2);
    EXPECT_EQ(std::get<std::string>(utils::info::FileData::getDataByFile("data/notes.txt")->data),
              "just some words");
    // The XML file is a branch of the data tree and its document is kept for lists.
    EXPECT_EQ(zelk::XMLObject::get("rocks.item.name").toString(), "Sand");
    // Of two items with the same name the tree path gives the last, "Sand". The document still has
    // both, so code that needs every entry must go through it.
    auto doc = zelk::XMLObject::getXMLByName("rocks");
    ASSERT_TRUE(doc);
    EXPECT_EQ(std::distance(doc->child("rocks").children("item").begin(),
                            doc->child("rocks").children("item").end()),
              2);
    // The record and the tree hold equal values for the same file.
    EXPECT_EQ(std::get<zelk::XMLValue>(utils::info::FileData::getDataByFile("data/rocks.xml")->data),
              zelk::XMLObject::get("rocks"));
    // Only the well-formed XML file was added; the broken one left nothing behind.
    EXPECT_EQ(zelk::XMLObject::FILES().size(), 1u);
}

// No FileData record is created here, so entering the tree does not depend on one.
TEST_F(FileLoaderItemTest, AFileWithoutARecordStillArrivesAndEntersTheDataTree) {
    source->serve("data/upgrades.xml", "<upgrades><quality><value>0.5</value></quality></upgrades>");
    auto item = FileLoaderItem::load("data/upgrades.xml");
    rt.advance(1);
    EXPECT_TRUE(item->arrived());
    EXPECT_EQ(zelk::XMLObject::get("upgrades.quality.value").numberOr(0), 0.5);
}

TEST_F(FileLoaderItemTest, ScreensWithACompanionFileGetItsParsedContent) {
    pugi::xml_document config;
    ASSERT_TRUE(config.load_string(R"(<screens>
        <data package="p/one" linkage="screens.One_" file="data/one.json"/>
        <data package="p/two" linkage="screens.Two_" file="data/shared.xml"/>
        <data package="p/three" linkage="screens.Three_" file="data/shared.xml"/>
        <data package="p/four" linkage="screens.Four_"/>
      </screens>)"));
    // fromElement also registers the screen, which is how the lookups by linkage below find it.
    // Records are made before loading, and the screen without a file gets none.
    for (auto element : config.child("screens").children("data")) {
        auto screen = screens::utils::ScreenData::fromElement(element);
        if (!screen->file.empty()) utils::info::FileData::create(0, "", screen->file);
    }
    source->serve("data/one.json", R"({"title": "One"})");
    source->serve("data/shared.xml", "<shared><speed>3</speed></shared>");
    FileLoaderItem::loadList({"data/one.json", "data/shared.xml"}, "files");
    rt.advance(1);

    using screens::utils::ScreenData;
    const auto& one = ScreenData::getScreenByLinkage("screens.One_")->data;
    ASSERT_TRUE(std::holds_alternative<nlohmann::json>(one));
    EXPECT_EQ(std::get<nlohmann::json>(one)["title"], "One");
    // Both screens that name the shared file must receive its content, not just the first match.
    // The path is relative to the branch, so it is "speed" and not "shared.speed".
    for (const char* linkage : {"screens.Two_", "screens.Three_"}) {
        const auto& data = ScreenData::getScreenByLinkage(linkage)->data;
        ASSERT_TRUE(std::holds_alternative<zelk::XMLValue>(data)) << linkage;
        EXPECT_EQ(std::get<zelk::XMLValue>(data).at("speed").numberOr(0), 3) << linkage;
    }
    // A screen without a companion file keeps the empty alternative, so readers must check before
    // std::get.
    EXPECT_TRUE(
        std::holds_alternative<std::monostate>(ScreenData::getScreenByLinkage("screens.Four_")->data));
    EXPECT_EQ(std::get<zelk::XMLValue>(utils::info::FileData::getDataByFile("data/shared.xml")->data),
              zelk::XMLObject::get("shared"));
    // The shared file enters the data tree once, not once per screen.
    EXPECT_EQ(zelk::XMLObject::FILES().size(), 1u);
}

TEST_F(FileLoaderItemTest, ResetForgetsItemsAndDropsAnswersStillOnTheirWay) {
    source->serve("data/app.xml", "app");
    QueueLog log;
    FileLoaderItem::basepath = "x/";
    FileLoaderItem::loadList({"data/app.xml"}, "files");
    // Called before the clock moves, so the request is still pending when the items are dropped.
    FileLoaderItem::reset();
    rt.advance(1000);
    EXPECT_TRUE(FileLoaderItem::DATA().empty());
    EXPECT_EQ(FileLoaderItem::basepath, "");
    EXPECT_EQ(FileLoaderItem::itemsToLoad, 0);
    EXPECT_TRUE(log.entries.empty());
    // The pending request is cancelled before its read, not merely ignored after it.
    EXPECT_TRUE(source->reads.empty());
}

}  // namespace
