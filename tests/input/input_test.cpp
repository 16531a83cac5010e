/*
 * Checks how Input turns raw finger and mouse events into the state that one frame sees. Events
 * gather between calls of snapshot(), and the queries answer from the latest one, so each group of
 * events needs a snapshot() before its expectations. Finger 0 also acts as mouse button 0 and
 * moves the pointer.
 */
#include <gtest/gtest.h>

#include "engine/input/input.hpp"

using namespace fb;

TEST(Input, TouchPhasesFollowTheFinger) {
    Input in;
    in.fingerDown(3, {10, 20});
    in.snapshot();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(in.getTouch(0).fingerId, 3);
    in.snapshot();
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Stationary);
    in.fingerMove(3, {15, 20});
    in.snapshot();
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Moved);
    // The delta is measured from the previous snapshot: 15 - 10 = 5 on x, and y did not change.
    EXPECT_EQ(in.getTouch(0).deltaPosition, Vec2(5, 0));
    in.fingerUp(3);
    in.snapshot();
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Ended);
    in.snapshot();
    EXPECT_EQ(in.touchCount(), 0);
}

TEST(Input, AFingerLiftedInTheFrameItTouchedStillBeginsThenEnds) {
    Input in;
    in.fingerDown(1, {5, 5});
    in.fingerUp(1);
    in.snapshot();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Began);
    // A touch shows one phase per snapshot, so the lift is held back and appears here without any
    // new event.
    in.snapshot();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Ended);
    in.snapshot();
    EXPECT_EQ(in.touchCount(), 0);
}

TEST(Input, FingerZeroDrivesThePointerOtherFingersDoNot) {
    Input in;
    // Finger 1 is a touch like any other, yet the button stays up.
    in.fingerDown(1, {100, 100});
    in.snapshot();
    EXPECT_FALSE(in.getMouseButton(0));
    in.fingerDown(0, {50, 60});
    in.snapshot();
    EXPECT_TRUE(in.getMouseButtonDown(0));
    EXPECT_TRUE(in.getMouseButton(0));
    EXPECT_EQ(in.mousePosition(), Vec3(50, 60, 0));
    in.fingerMove(0, {70, 80});
    in.snapshot();
    EXPECT_FALSE(in.getMouseButtonDown(0));
    EXPECT_EQ(in.mousePosition(), Vec3(70, 80, 0));
    in.fingerUp(0);
    in.snapshot();
    EXPECT_TRUE(in.getMouseButtonUp(0));
    EXPECT_FALSE(in.getMouseButton(0));
    EXPECT_EQ(in.touchCount(), 2);  // finger 1 still down, finger 0 ending
}

TEST(Input, PressAndReleaseInOneFrameReportBoth) {
    Input in;
    in.mouseDown({1, 2});
    in.mouseUp();
    in.snapshot();
    EXPECT_TRUE(in.getMouseButtonDown(0));
    EXPECT_TRUE(in.getMouseButtonUp(0));
    EXPECT_TRUE(in.getMouseButton(0));  // held counts the frame it went down
    EXPECT_EQ(in.touchCount(), 0);      // the mouse alone makes no touch
    // Down and up each last for one snapshot, so this one clears both.
    in.snapshot();
    EXPECT_FALSE(in.getMouseButton(0));
    EXPECT_FALSE(in.getMouseButtonUp(0));
}
