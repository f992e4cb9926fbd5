/*
 * Checks which display object the pointer hits and which events follow from a press, a move and a
 * release. The fixture puts a 200 by 200 box at the stage origin and a 50 by 50 box at (50, 50)
 * above it, so (60, 60) lies in both and (10, 10) only in the larger. Tests call the runtime's
 * input directly and read the outcome from the hit target or from what their listeners noted.
 */
#include <gtest/gtest.h>

#include <string>

#include "runtime/Bitmap.h"
#include "runtime/Runtime.h"

using namespace runtime;

namespace {
// Draws from the sprite's own origin and then moves it, so a local coordinate is the stage
// coordinate less x and y.
SpritePtr box(const std::string& name, double x, double y, double w, double h) {
    auto s = make<Sprite>(name);
    s->graphics().beginFill(0x808080);
    s->graphics().drawRect(0, 0, w, h);
    s->setPosition(x, y);
    return s;
}
}  // namespace

class Input : public ::testing::Test {
  protected:
    Runtime rt{Runtime::Options{}};
    SpritePtr back = box("back", 0, 0, 200, 200);
    SpritePtr front = box("front", 50, 50, 50, 50);
    std::string log;
    // Declared last and so destroyed first, while the log and sprites its listeners use still
    // exist.
    Subscriptions subs;

    void SetUp() override {
        rt.stage().addChild(back);
        rt.stage().addChild(front);
    }
    void record(DisplayObject& on, const std::string& tag) {
        for (const char* type :
             {PointerEventType::MOUSE_DOWN, PointerEventType::MOUSE_UP, PointerEventType::CLICK,
              PointerEventType::MOUSE_OVER, PointerEventType::MOUSE_OUT})
            subs += on.addEventListener(type, [this, tag, type](Event& e) {
                // Events bubble, so an object is logged only when it is the target itself.
                if (e.currentTarget() == e.target()) log += tag + ":" + type + " ";
            });
    }
};

TEST_F(Input, TopMostObjectTakesThePointer) {
    EXPECT_EQ(rt.input().targetAt(60, 60), front.get());
    EXPECT_EQ(rt.input().targetAt(10, 10), back.get());
    EXPECT_EQ(rt.input().targetAt(500, 500), &rt.stage());
    front->setVisible(false);
    EXPECT_EQ(rt.input().targetAt(60, 60), back.get());
    front->setVisible(true);
    front->setMouseEnabled(false);
    EXPECT_EQ(rt.input().targetAt(60, 60), back.get());
}

TEST_F(Input, ChildrenFlagAndPassiveLeaves) {
    auto art = make<Bitmap>("art", Image::create(20, 20));
    front->addChild(art);
    // A bitmap takes no input itself; its container does.
    EXPECT_EQ(rt.input().targetAt(55, 55), front.get());
    auto inner = box("inner", 0, 0, 10, 10);
    front->addChild(inner);
    EXPECT_EQ(rt.input().targetAt(55, 55), inner.get());
    front->setMouseChildren(false);
    EXPECT_EQ(rt.input().targetAt(55, 55), front.get());
}

TEST_F(Input, ClickNeedsDownAndUpOnTheSameObject) {
    record(*front, "F");
    record(*back, "B");
    rt.input().pointerDown(60, 60);
    rt.input().pointerUp(60, 60);
    EXPECT_EQ(log, "F:mouseOver F:mouseDown F:mouseUp F:click ");
    log.clear();
    rt.input().pointerDown(60, 60);
    rt.input().pointerUp(10, 10);  // released elsewhere: no click anywhere
    // The pointer was already over the front box, so the second press gives no mouseOver. The
    // release first moves the pointer to the back box, then counts there.
    EXPECT_EQ(log, "F:mouseDown F:mouseOut B:mouseOver B:mouseUp ");
}

TEST_F(Input, StageHearsEveryReleaseThroughBubbling) {
    int releases = 0;
    subs += rt.stage().addEventListener(PointerEventType::MOUSE_UP, [&](Event&) { ++releases; });
    rt.input().pointerUp(60, 60);
    // Outside both boxes the stage itself is the target; the release before it had to bubble up.
    rt.input().pointerUp(900, 500);
    EXPECT_EQ(releases, 2);
}

TEST_F(Input, LocalCoordinatesAndHandCursor) {
    double lx = -1, ly = -1;
    subs += front->addEventListener(PointerEventType::MOUSE_DOWN, [&](Event& e) {
        auto* p = e.as<PointerEvent>();
        lx = p->localX;
        ly = p->localY;
    });
    front->setButtonMode(true);
    rt.input().pointerDown(70, 80);
    EXPECT_DOUBLE_EQ(lx, 20);
    EXPECT_DOUBLE_EQ(ly, 30);
    EXPECT_TRUE(rt.input().wantsHandCursor());
    rt.input().pointerMove(10, 10);
    EXPECT_FALSE(rt.input().wantsHandCursor());
}

TEST_F(Input, RemovingTheTargetDuringDownCancelsTheClick) {
    record(*front, "F");
    subs += front->addEventListener(PointerEventType::MOUSE_DOWN,
                                    [&](Event&) { rt.stage().removeChild(front.get()); });
    rt.input().pointerDown(60, 60);
    // The front box has left the stage by now, so this release cannot land on the object that was
    // pressed.
    rt.input().pointerUp(60, 60);
    EXPECT_EQ(log.find("click"), std::string::npos);
}
