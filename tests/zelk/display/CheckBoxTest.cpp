/*
 * Checks a check box whose two flags, selected and enabled, choose one of four labelled frames.
 * The fixture creates the box from a library text, puts it on the stage and counts its CHANGE
 * events. Tests alter the flags through the setters or through pointer input and then compare the
 * frame, the flags and the count.
 */
#include <gtest/gtest.h>

#include <string>

#include "zelk/display/CheckBox.h"
#include "zelk/display/LibraryFixture.h"

using namespace runtime;
using zelk::CheckBox;
using zelk::CheckBoxPtr;

namespace {
// The frame labels must match the label constants of CheckBox, because the tests compare
// currentLabel() with those.
const char* kLibrary = R"(<library>
  <class linkage="ui.Check_" code="zelk.display.CheckBox" frames="4">
    <label name="on" frame="1"/><label name="off" frame="2"/>
    <label name="onDisabled" frame="3"/><label name="offDisabled" frame="4"/>
    <shape name="box"><rect width="30" height="30" color="#FFFFFF"/></shape>
  </class>
</library>)";

class CheckBoxes : public LibraryFixture {
  protected:
    CheckBoxPtr box;
    int changes = 0;
    Subscription onChange;

    void SetUp() override {
        loadLibrary(kLibrary);
        runtime::ClassSpace::main().registerCodeClass<CheckBox>();
        box = ClassSpace::main().createAs<CheckBox>("ui.Check_");
        ASSERT_TRUE(box);
        box->setPosition(100, 100);
        rt.stage().addChild(box);
        // Listening starts after the box is on the stage, so changes counts only what a test does
        // itself.
        onChange = box->addEventListener(EventType::CHANGE, [this](Event&) { ++changes; });
    }
    // The box is 30 wide and high at 100, 100, so 115, 115 is its centre. A click needs both the
    // press and the release there.
    void click() {
        rt.input().pointerDown(115, 115);
        rt.input().pointerUp(115, 115);
    }
};
}  // namespace

TEST_F(CheckBoxes, ABoxFromTheLayoutStartsOff) {
    EXPECT_EQ(box->currentLabel(), CheckBox::OFF);
    EXPECT_FALSE(box->selected());
    EXPECT_TRUE(box->enabled());
    EXPECT_FALSE(box->isPlaying());
    EXPECT_TRUE(box->buttonMode());
    EXPECT_EQ(CheckBox::allCheckBoxes().size(), 1u);
}

TEST_F(CheckBoxes, AClickTogglesAndSendsTheChange) {
    click();
    EXPECT_TRUE(box->selected());
    EXPECT_EQ(box->currentLabel(), CheckBox::ON);
    EXPECT_EQ(changes, 1);
    click();
    EXPECT_FALSE(box->selected());
    EXPECT_EQ(changes, 2);
}

TEST_F(CheckBoxes, EveryWriteSendsTheChangeEvenWithoutChange) {
    box->setSelected(true);
    // The second write of the same value counts too, so a listener cannot take CHANGE as proof
    // that the value differs.
    box->setSelected(true);
    EXPECT_EQ(changes, 2);
    box->setSelected(false);
    EXPECT_EQ(changes, 3);
    // Enabling is no change of the value.
    box->setEnabled(false);
    EXPECT_EQ(changes, 3);
}

TEST_F(CheckBoxes, TheFrameShownFollowsSelectedAndEnabled) {
    struct Case {
        bool selected;
        bool enabled;
        const char* label;
    };
    const Case cases[] = {{true, true, CheckBox::ON},
                          {false, true, CheckBox::OFF},
                          {true, false, CheckBox::ON_DISABLED},
                          {false, false, CheckBox::OFF_DISABLED}};
    for (auto& c : cases) {
        // Both orders of writing arrive at the same frame.
        box->setEnabled(c.enabled);
        box->setSelected(c.selected);
        EXPECT_EQ(box->currentLabel(), c.label);
        // Both flags are first turned to their opposites, so the wanted frame has to be reached
        // anew. For selected but disabled the box goes to OFF, then ON, then ON_DISABLED.
        box->setSelected(!c.selected);
        box->setEnabled(!c.enabled);
        box->setSelected(c.selected);
        box->setEnabled(c.enabled);
        EXPECT_EQ(box->currentLabel(), c.label);
        EXPECT_EQ(box->selected(), c.selected);
        EXPECT_EQ(box->enabled(), c.enabled);
    }
}

TEST_F(CheckBoxes, ADisabledSelectedBoxIgnoresClicksAndComesBackOn) {
    box->setSelected(true);
    box->setEnabled(false);
    // setSelected above has already sent one change, so the count restarts to show that the click
    // adds none.
    changes = 0;
    click();
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(box->selected());
    EXPECT_EQ(box->currentLabel(), CheckBox::ON_DISABLED);
    box->setEnabled(true);
    EXPECT_EQ(box->currentLabel(), CheckBox::ON);
    click();
    EXPECT_FALSE(box->selected());
}
