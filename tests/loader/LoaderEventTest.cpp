/*
 * Checks the event classes that the loaders and the start-up use: the type texts that listeners
 * subscribe with, the fields a copied LoaderEvent keeps, and the optional std::any value a
 * MainEvent carries through a dispatcher.
 */
#include <gtest/gtest.h>

#include <any>
#include <string>

#include "events/LoaderEvent.h"
#include "events/MainEvent.h"
#include "runtime/Event.h"

namespace {

using events::LoaderEvent;
using events::MainEvent;

TEST(LoaderEvent, TypesHaveTheirNotificationTexts) {
    EXPECT_STREQ(LoaderEvent::LOAD_LIST_PROGRESS, "loadListProgress");
    EXPECT_STREQ(LoaderEvent::LOAD_LIST_COMPLETE, "loadListComplete");
    EXPECT_STREQ(LoaderEvent::LOAD_LIST_ERROR, "loadListError");
    EXPECT_STREQ(MainEvent::INIT, "init");
    EXPECT_STREQ(MainEvent::KILL_LOADER, "right_click");
}

TEST(LoaderEvent, ACopyKeepsTypeAndEveryField) {
    LoaderEvent progress(LoaderEvent::LOAD_LIST_PROGRESS, 62.5);
    LoaderEvent copy = progress;
    EXPECT_EQ(copy.type(), "loadListProgress");
    EXPECT_EQ(copy.percent, 62.5);

    LoaderEvent error = LoaderEvent::error("data/rocks.xml", "cannot be opened");
    LoaderEvent errorCopy(error);
    EXPECT_EQ(errorCopy.type(), "loadListError");
    EXPECT_EQ(errorCopy.url, "data/rocks.xml");
    EXPECT_EQ(errorCopy.text, "cannot be opened");
    EXPECT_EQ(errorCopy.percent, 0);
}

TEST(MainEvent, CarriesAnOptionalValueOfAnyTypeToItsListener) {
    runtime::EventDispatcher stage;
    std::string seen;
    bool empty = false;
    auto subscription = stage.addEventListener(MainEvent::INIT, [&](runtime::Event& e) {
        auto* main = e.as<MainEvent>();
        // ASSERT_TRUE returns from the lambda only, so after a failure here the test body goes on.
        ASSERT_TRUE(main);
        if (!main->data.has_value())
            empty = true;
        else
            seen = std::any_cast<std::string>(main->data);
    });
    MainEvent none(MainEvent::INIT);
    stage.dispatchEvent(none);
    // The text is wrapped in std::string because std::any keeps the exact type: a plain literal
    // would be stored as const char*, and the listener's any_cast to std::string would throw.
    MainEvent withText(MainEvent::INIT, std::string("app:/delvora"));
    stage.dispatchEvent(withText);
    EXPECT_TRUE(empty);
    EXPECT_EQ(seen, "app:/delvora");
    EXPECT_EQ(MainEvent(MainEvent::KILL_LOADER, 7).type(), "right_click");
}

}  // namespace
