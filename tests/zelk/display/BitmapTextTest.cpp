/*
 * Checks a label that draws its text field into a bitmap and shows that bitmap in the field's
 * place. Labels are created from a small library text, then put on the stage or given a new text,
 * since either one triggers the drawing. From then on the snapshot is the child and the field only
 * supplies the text, until leaving the stage removes both. The last test covers
 * zelk::clearContainer, which empties a container from the front.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/Pixels.h"
#include "zelk/display/BitmapText.h"
#include "zelk/display/LibraryFixture.h"
#include "zelk/utils/clearContainer.h"

using namespace runtime;
using pixels::A;
using pixels::B;
using pixels::G;
using pixels::R;
using zelk::BitmapText;
using zelk::BitmapTextPtr;

namespace {
// TwoFields_ puts a shape after its two texts, so the last text is not the last child. Offset_
// repeats Label_ with only x and y added, which lets the two be compared pixel by pixel.
const char* kLibrary = R"(<library>
  <class linkage="ui.Label_" code="zelk.display.BitmapText">
    <text name="txtValue" width="120" height="30" size="20" color="#FFFFFF">Level 7</text>
  </class>
  <class linkage="ui.TwoFields_" code="zelk.display.BitmapText">
    <text name="first" width="50" height="20" size="14">not me</text>
    <text name="second" width="50" height="20" size="14">me</text>
    <shape name="decor"><rect width="4" height="4" color="#FF0000"/></shape>
  </class>
  <class linkage="ui.Offset_" code="zelk.display.BitmapText">
    <text name="txtValue" x="30" y="12" width="120" height="30" size="20" color="#FFFFFF">Level 7</text>
  </class>
</library>)";

class BitmapTexts : public LibraryFixture {
  protected:
    BitmapTextPtr label;

    // The layout comes from the package and its code name is matched to the registered class, so
    // both steps precede createAs.
    void SetUp() override {
        loadLibrary(kLibrary);
        runtime::ClassSpace::main().registerCodeClass<BitmapText>();
        label = ClassSpace::main().createAs<BitmapText>("ui.Label_");
        ASSERT_TRUE(label);
    }
};
}  // namespace

TEST_F(BitmapTexts, TheFieldIsTheLastTextChild) {
    auto two = ClassSpace::main().createAs<BitmapText>("ui.TwoFields_");
    ASSERT_TRUE(two && two->field());
    EXPECT_EQ(two->field()->name(), "second");
    EXPECT_EQ(two->text(), "me");
}

TEST_F(BitmapTexts, TheFieldShowsUntilTheFirstEntry) {
    ASSERT_TRUE(label->field());
    EXPECT_EQ(label->field()->name(), "txtValue");
    EXPECT_EQ(label->text(), "Level 7");
    // Field and snapshot are not children together: the field is attached now, and after the first
    // entry it has no parent while the snapshot hangs on the label.
    EXPECT_EQ(label->field()->parent(), label.get());
    EXPECT_FALSE(label->snapshot());

    rt.stage().addChild(label);
    ASSERT_TRUE(label->snapshot());
    EXPECT_EQ(label->field()->parent(), nullptr);
    EXPECT_EQ(label->snapshot()->parent(), label.get());
    EXPECT_GT(pixels::inkedPixels(*label->snapshot()->bitmapData()), 0);
    EXPECT_TRUE(label->snapshot()->pixelSnapping());
    EXPECT_TRUE(label->snapshot()->smoothing());
}

TEST_F(BitmapTexts, AnEmptyTextGivesAFullyTransparentBufferOfTheFieldsSize) {
    rt.stage().addChild(label);
    label->setText("");
    auto img = label->snapshot()->bitmapData();
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width(), 120);
    EXPECT_EQ(img->height(), 30);
    // The pixel is compared whole: 0xFFFFFF00 is white with an alpha of 0 in the lowest byte, so a
    // transparent black would fail.
    for (int y = 0; y < img->height(); ++y)
        for (int x = 0; x < img->width(); ++x) ASSERT_EQ(img->pixel(x, y), 0xFFFFFF00u) << x << "," << y;
}

TEST_F(BitmapTexts, ATextChangeBeforeTheFirstEntryDrawsAtOnce) {
    label->setText("12.500");
    ASSERT_TRUE(label->snapshot());
    EXPECT_EQ(label->field()->parent(), nullptr);
    EXPECT_GT(pixels::inkedPixels(*label->snapshot()->bitmapData()), 0);
    EXPECT_EQ(label->text(), "12.500");
}

TEST_F(BitmapTexts, EveryTextChangeReplacesTheSnapshot) {
    rt.stage().addChild(label);
    auto before = label->snapshot();
    int children = label->numChildren();
    label->setHtmlText("<font color=\"#FF0000\">9</font>");
    ASSERT_TRUE(label->snapshot());
    EXPECT_NE(label->snapshot(), before);
    EXPECT_EQ(before->parent(), nullptr);
    // The replaced snapshot loses its buffer as well as its parent, so a bitmapData pointer must
    // be fetched again after a text change.
    EXPECT_EQ(before->bitmapData(), nullptr);
    EXPECT_EQ(label->numChildren(), children);
    EXPECT_EQ(label->text(), "9");
    // Smoothing reaches the snapshot already shown, without waiting for the next text.
    label->setSmoothing(false);
    EXPECT_FALSE(label->snapshot()->smoothing());
}

TEST_F(BitmapTexts, AFieldAwayFromTheOriginIsDrawnWholeAtItsPlace) {
    auto offset = ClassSpace::main().createAs<BitmapText>("ui.Offset_");
    rt.stage().addChild(label);
    rt.stage().addChild(offset);
    auto& shifted = *offset->snapshot();
    EXPECT_EQ(shifted.x(), 30);
    EXPECT_EQ(shifted.y(), 12);
    auto& a = *label->snapshot()->bitmapData();
    auto& b = *shifted.bitmapData();
    ASSERT_EQ(a.width(), b.width());
    ASSERT_EQ(a.height(), b.height());
    // Equal pixels mean the offset moves the snapshot to 30, 12 and leaves the drawing inside the
    // buffer alone. An offset applied to the drawing too would shift or cut the text.
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) ASSERT_EQ(a.pixel(x, y), b.pixel(x, y)) << x << "," << y;
}

TEST_F(BitmapTexts, EdgesKeepTheColourOfTheText) {
    label->setHtmlText("<font color=\"#FF0000\">Wow 88</font>");
    auto& img = *label->snapshot()->bitmapData();
    int edges = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            std::uint32_t p = img.pixel(x, y);
            // Faint pixels carry too few bits of colour to judge.
            if (A(p) < 64) continue;
            // Counts the partly covered pixels, alpha 64 to 254. Without the check that some
            // exist, a text drawn with hard edges would pass and prove nothing about blending.
            edges += A(p) < 255;
            ASSERT_GE(R(p), 235) << x << "," << y;
            ASSERT_LE(G(p), 20) << x << "," << y;
            ASSERT_LE(B(p), 20) << x << "," << y;
        }
    EXPECT_GT(edges, 0);
}

// This label is never put on the stage, so the drawing depends neither on visibility nor on an
// entry.
TEST_F(BitmapTexts, AHiddenLabelIsStillDrawn) {
    label->setVisible(false);
    label->setText("Hidden");
    EXPECT_GT(pixels::inkedPixels(*label->snapshot()->bitmapData()), 0);
    EXPECT_FALSE(label->visible());
}

TEST_F(BitmapTexts, LeavingTheStageEmptiesTheLabelForGood) {
    rt.stage().addChild(label);
    rt.stage().removeChild(label.get());
    EXPECT_EQ(label->numChildren(), 0);
    EXPECT_FALSE(label->field());
    EXPECT_FALSE(label->snapshot());
    // With the field gone a new text has nowhere to go: the call is harmless, text() stays empty
    // and no snapshot comes back.
    label->setText("again");
    EXPECT_EQ(label->text(), "");
    EXPECT_EQ(label->numChildren(), 0);
}

TEST_F(BitmapTexts, TheDumpStillShowsTheTextOfADrawnLabel) {
    // A label not yet drawn has no dump text of its own; it appears once the snapshot stands in
    // for the field.
    EXPECT_FALSE(label->dumpText());
    rt.stage().addChild(label);
    EXPECT_EQ(label->dumpText(), "Level 7");
}

TEST(ClearContainer, RemovesEveryChildFromTheFront) {
    auto box = make<Sprite>("box");
    std::string order;
    Subscriptions subs;
    for (const char* name : {"a", "b", "c"}) {
        auto child = make<Sprite>(name);
        // name is captured by value because the loop variable is gone when the handlers run; order
        // is captured by reference and collects the names as the children leave.
        subs += child->addEventListener(EventType::REMOVED, [&order, name](Event&) { order += name; });
        box->addChild(child);
    }
    zelk::clearContainer(*box);
    EXPECT_EQ(box->numChildren(), 0);
    EXPECT_EQ(order, "abc");
    // Clearing an already empty container must end at once and change nothing.
    zelk::clearContainer(*box);
    EXPECT_EQ(box->numChildren(), 0);
}
