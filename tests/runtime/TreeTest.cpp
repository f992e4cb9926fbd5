/*
 * Builds small trees of sprites and checks what the display list promises about order, ownership,
 * events, geometry and redraws. Most of the tests make their own Stage, because stage membership
 * drives the add and remove events, and property changes mark the stage dirty only for objects
 * that are on it. Containers hold their children through shared pointers, while a child's link to
 * its parent is a plain pointer that is reset when the tie ends. Listener handles are kept in
 * locals, so they last as long as the test that counts or logs the calls.
 */
#include <gtest/gtest.h>

#include <string>

#include "runtime/Sprite.h"
#include "runtime/Stage.h"

using namespace runtime;

namespace {
// The rectangle starts at the sprite's own origin, so the position is also its top left corner.
// The size comes from the drawing and leaves the scale alone.
SpritePtr box(const std::string& name, double x, double y, double w, double h) {
    auto s = make<Sprite>(name);
    s->graphics().beginFill(0xFF0000);
    s->graphics().drawRect(0, 0, w, h);
    s->setPosition(x, y);
    return s;
}
}  // namespace

TEST(DisplayTree, ChildOrderAndLookups) {
    auto root = make<Sprite>("root");
    auto a = root->addChild(make<Sprite>("a"));
    auto b = root->addChild(make<Sprite>("b"));
    // Inserting at 0 shifts the others up, giving c, a, b. Moving c to index 2 then gives a, b, c,
    // and adding a again gives b, c, a, which is why removeChildAt(0) below returns b.
    auto c = root->addChildAt(make<Sprite>("c"), 0);
    ASSERT_EQ(root->numChildren(), 3);
    EXPECT_EQ(root->getChildAt(0), c);
    EXPECT_EQ(root->getChildByName("b"), b);
    EXPECT_EQ(root->getChildByName("zzz"), nullptr);
    EXPECT_EQ(root->getChildAt(7), nullptr);
    root->setChildIndex(c.get(), 2);
    EXPECT_EQ(root->getChildIndex(c.get()), 2);
    EXPECT_EQ(root->getChildIndex(a.get()), 0);
    // Adding a child that is already there moves it to the top.
    root->addChild(a);
    EXPECT_EQ(root->getChildIndex(a.get()), 2);
    EXPECT_EQ(root->numChildren(), 3);
    EXPECT_EQ(root->removeChildAt(0), b);
    EXPECT_EQ(b->parent(), nullptr);
    // b has already left, so removing it again yields null and does not throw.
    EXPECT_EQ(root->removeChild(b.get()), nullptr);
}

TEST(DisplayTree, ReparentingTakesTheChildFromItsOldParent) {
    auto p1 = make<Sprite>("p1");
    auto p2 = make<Sprite>("p2");
    auto child = p1->addChild(make<Sprite>("child"));
    p2->addChild(child);
    EXPECT_EQ(p1->numChildren(), 0);
    EXPECT_EQ(child->parent(), p2.get());
    EXPECT_THROW(child->parent()->addChild(p2), std::invalid_argument);  // p2 inside its own child
    // The cast is valid because the object was made as a Sprite, and it gives access to addChild.
    // A container must refuse itself, or the tree would contain a cycle.
    auto self = std::static_pointer_cast<DisplayObjectContainer>(child);
    EXPECT_THROW(self->addChild(child), std::invalid_argument);
}

TEST(DisplayTree, ParentOwnsChildrenAndNothingDangles) {
    std::weak_ptr<DisplayObject> weakChild;
    DisplayObjectPtr survivor;
    {
        auto parent = make<Sprite>("p");
        // The parent's reference is the sole strong one to this child, so the child dies with the
        // parent at the end of the block. The survivor is also held outside, so it lives on, but
        // its parent pointer has to be cleared.
        weakChild = parent->addChild(make<Sprite>("gone"));
        survivor = parent->addChild(make<Sprite>("kept"));
        EXPECT_FALSE(weakChild.expired());
    }
    EXPECT_TRUE(weakChild.expired());
    ASSERT_TRUE(survivor);
    EXPECT_EQ(survivor->parent(), nullptr);
}

TEST(DisplayTree, StageEventsReachTheWholeSubtreeInPriorityOrder) {
    auto stage = std::make_shared<Stage>(100, 100);
    auto outer = make<Sprite>("outer");
    auto inner = std::static_pointer_cast<Sprite>(outer->addChild(make<Sprite>("inner")));
    std::string log;
    Subscriptions subs;
    subs += outer->addEventListener(EventType::ADDED_TO_STAGE, [&](Event&) { log += "outer+ "; });
    subs += inner->addEventListener(
        EventType::ADDED_TO_STAGE, [&](Event&) { log += "inner+ "; }, 0);
    // Registered after the priority 0 listener yet called before it, since the higher priority
    // goes first within one object. Between objects the parent comes first, so "outer+" leads the
    // log.
    subs += inner->addEventListener(
        EventType::ADDED_TO_STAGE, [&](Event&) { log += "inner+hi "; }, 10);
    subs += inner->addEventListener(EventType::REMOVED_FROM_STAGE, [&](Event&) {
        // Still on the stage while it hears of the removal.
        log += inner->stage() ? "inner-(on) " : "inner-(off) ";
    });
    stage->addChild(outer);
    EXPECT_EQ(inner->stage(), stage.get());
    // The removal event goes out before the subtree is detached, so inner still sees its stage
    // inside the listener and gets null from stage() once this call has returned.
    stage->removeChild(outer.get());
    EXPECT_EQ(inner->stage(), nullptr);
    EXPECT_EQ(log, "outer+ inner+hi inner+ inner-(on) ");
}

TEST(DisplayTree, AddedToStageOnlyOnceWhenMovedWithinTheStage) {
    auto stage = std::make_shared<Stage>(100, 100);
    auto a = stage->addChild(make<Sprite>("a"));
    auto b = stage->addChild(make<Sprite>("b"));
    auto child = make<Sprite>("c");
    int added = 0, removed = 0;
    auto s1 = child->addEventListener(EventType::ADDED_TO_STAGE, [&](Event&) { ++added; });
    auto s2 = child->addEventListener(EventType::REMOVED_FROM_STAGE, [&](Event&) { ++removed; });
    std::static_pointer_cast<Sprite>(a)->addChild(child);
    // Moving between two parents on the same stage counts as leaving and entering again: the first
    // addChild makes added 1, and this one makes removed 1 and added 2.
    std::static_pointer_cast<Sprite>(b)->addChild(child);
    EXPECT_EQ(added, 2);
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(child->stage(), stage.get());
}

TEST(DisplayTree, TransformsBoundsAndPointConversion) {
    auto stage = std::make_shared<Stage>(200, 200);
    auto parent = box("parent", 10, 20, 10, 10);
    parent->setScale(2);
    stage->addChild(parent);
    auto child = box("child", 5, 5, 10, 4);
    parent->addChild(child);

    // A point goes through the child's transform and then the parent's: x is 10 + 2 * (0 + 5) = 20
    // and y is 20 + 2 * (0 + 5) = 30. The way back undoes this in reverse order: (40 - 10) / 2 - 5
    // = 10 and (38 - 20) / 2 - 5 = 4.
    Point g = child->localToGlobal({0, 0});
    EXPECT_DOUBLE_EQ(g.x, 20);
    EXPECT_DOUBLE_EQ(g.y, 30);
    Point l = child->globalToLocal({40, 38});
    EXPECT_DOUBLE_EQ(l.x, 10);
    EXPECT_DOUBLE_EQ(l.y, 4);

    // With a null target the bounds come out in stage coordinates, so the 10 x 4 box is doubled by
    // the parent's scale to 20 x 8.
    Rectangle b = child->getBounds(nullptr);
    EXPECT_DOUBLE_EQ(b.x, 20);
    EXPECT_DOUBLE_EQ(b.width, 20);
    EXPECT_DOUBLE_EQ(b.height, 8);
    // The parent's own bounds hold its drawing and its child's (to x=15).
    EXPECT_DOUBLE_EQ(parent->width(), 30);
    // The child reaches down to 5 + 4 = 9, less than the parent's own 10, so the height is 10 * 2
    // = 20.
    EXPECT_DOUBLE_EQ(parent->height(), 20);

    child->setRotation(90);
    // A quarter turn takes (10, 0) to (0, 10) with y pointing down. The child's offset makes that
    // (5, 15), and the parent maps it to (20, 50). The tolerance absorbs the rounding in the sine
    // and cosine.
    Point r = child->localToGlobal({10, 0});
    EXPECT_NEAR(r.x, 20, 1e-9);
    EXPECT_NEAR(r.y, 50, 1e-9);
    // Angles are brought into a half turn either way, so 270 reads back as -90.
    child->setRotation(270);
    EXPECT_DOUBLE_EQ(child->rotation(), -90);

    child->setRotation(0);
    // Setting the width changes the scale, not the drawing: 5 over the drawn 10 gives 0.5. The
    // rotation is set back to 0 first so that the width runs along the child's own x axis.
    child->setWidth(5);
    EXPECT_DOUBLE_EQ(child->scaleX(), 0.5);
}

TEST(DisplayTree, HitTestPointUsesShapeOrBounds) {
    auto stage = std::make_shared<Stage>(200, 200);
    auto circle = make<Sprite>("circle");
    circle->graphics().beginFill(0x00FF00);
    // The circle's box runs from 0 to 100 both ways. The point (5, 5) lies in that box but about
    // 63.6 from the centre, beyond the radius of 50, so the last argument decides the answer.
    circle->graphics().drawCircle(50, 50, 50);
    stage->addChild(circle);
    EXPECT_TRUE(circle->hitTestPoint(5, 5, false));  // inside the box
    EXPECT_FALSE(circle->hitTestPoint(5, 5, true));  // outside the round shape
    EXPECT_TRUE(circle->hitTestPoint(50, 50, true));
    EXPECT_FALSE(circle->hitTestPoint(150, 50, false));
}

TEST(DisplayTree, ChangesMarkTheStageDirty) {
    auto stage = std::make_shared<Stage>(100, 100);
    auto s = stage->addChild(make<Sprite>("s"));
    // Adding the sprite has already marked the stage, so the flag must be cleared before the
    // setters can be judged on their own.
    stage->clearDirty();
    s->setX(0);  // no change, no redraw
    EXPECT_FALSE(stage->dirty());
    s->setAlpha(0.5);
    EXPECT_TRUE(stage->dirty());
    stage->clearDirty();
    auto off = make<Sprite>("off");
    off->setX(30);  // not on the stage: nothing to redraw
    EXPECT_FALSE(stage->dirty());
    stage->addChild(off);
    EXPECT_TRUE(stage->dirty());
}

TEST(Stage, OrientationChangeCanBeRefused) {
    auto stage = std::make_shared<Stage>(100, 100);
    auto sub = stage->addEventListener(EventType::ORIENTATION_CHANGING, [](Event& e) {
        auto* o = e.as<StageOrientationEvent>();
        // Preventing the default here makes requestOrientation return false and leaves the
        // orientation as it was. The refused request also sends no ORIENTATION_CHANGE, so the
        // counter ends at 1 after two requests.
        if (o->afterOrientation == StageOrientation::UPSIDE_DOWN) e.preventDefault();
    });
    int changes = 0;
    auto sub2 = stage->addEventListener(EventType::ORIENTATION_CHANGE, [&](Event&) { ++changes; });
    EXPECT_FALSE(stage->requestOrientation(StageOrientation::UPSIDE_DOWN));
    EXPECT_EQ(stage->orientation(), StageOrientation::ROTATED_LEFT);
    EXPECT_TRUE(stage->requestOrientation(StageOrientation::ROTATED_RIGHT));
    EXPECT_EQ(stage->orientation(), StageOrientation::ROTATED_RIGHT);
    EXPECT_EQ(changes, 1);
}
