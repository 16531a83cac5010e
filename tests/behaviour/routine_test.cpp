#include <gtest/gtest.h>

#include "engine/behaviour/scheduler.hpp"
#include "tests/support/harness.hpp"

using namespace fb;
using fb::test::Harness;

namespace {

// Records the frame of every step of its routines.
class Stepper : public Behaviour {
    FB_BEHAVIOUR(Stepper)
public:
    std::vector<std::uint64_t> steps;
    double wait = 0.03;
    int stepsWanted = 4;
    bool throwAtSecondStep = false;

    Routine waits() {
        for (int i = 0; i < stepsWanted; ++i) {
            steps.push_back(engine().frameCount());
            if (throwAtSecondStep && i == 1) throw std::runtime_error("boom");
            co_await seconds(wait);
        }
    }
    Routine frames(int n) {
        for (int i = 0; i < n; ++i) {
            steps.push_back(engine().frameCount());
            co_await nextFrame();
        }
    }
    // Starts another routine from inside a routine step.
    Routine parent() {
        steps.push_back(1000 + engine().frameCount());
        startRoutine(frames(2));
        co_await nextFrame();
        steps.push_back(2000 + engine().frameCount());
    }
    void ping() { steps.push_back(engine().frameCount()); }
};

FB_DESCRIBE(Stepper) {
    d.method("waits", &Stepper::waits).method("ping", &Stepper::ping);
}

struct RoutineFixture {
    std::unique_ptr<Harness> h;
    Stepper* s = nullptr;
    explicit RoutineFixture(float dt = 1.0f / 60.0f) {
        h = Harness::build([this](Scene& scene) { s = scene.create("S")->add<Stepper>(); }, {.dt = dt});
    }
};

}  // namespace

TEST(Routine, FirstStepRunsAtOnce) {
    RoutineFixture f;
    f.h->frames(3);
    f.s->startRoutine(f.s->waits());
    ASSERT_EQ(f.s->steps.size(), 1u);
    EXPECT_EQ(f.s->steps[0], 2u);  // still in frame 2, before any more frames run
}

TEST(Routine, WaitResumesAtTheFirstFrameAtWhichTheTimeHasPassed) {
    struct Case {
        float dt;
        double wait;
        std::vector<std::uint64_t> frames;  // of the four steps, started in frame 0
    };
    const Case cases[] = {
        {1.0f / 60, 0.03, {0, 2, 4, 6}},      // 0.03 s is just under two frames at 60 fps
        {1.0f / 30, 0.03, {0, 1, 2, 3}},      // a wait shorter than a frame: one step a frame
        {1.0f / 60, 0.0, {0, 1, 2, 3}},       // never twice in one frame
        {1.0f / 60, 0.5, {0, 30, 60, 90}},    // exactly 30 frames, despite rounding
    };
    for (const Case& c : cases) {
        RoutineFixture f(c.dt);
        f.s->wait = c.wait;
        f.h->call("Stepper", "waits");  // in frame 0, before it runs
        f.h->frames(100);
        EXPECT_EQ(f.s->steps, c.frames) << "dt " << c.dt << " wait " << c.wait;
    }
}

TEST(Routine, NextFrameAndNestedStarts) {
    RoutineFixture f;
    f.h->frames(1);
    f.s->startRoutine(f.s->parent());
    f.h->frames(3);
    // Parent in frame 0 and its child at once; in frame 1 both resume, in the order they started.
    EXPECT_EQ(f.s->steps, (std::vector<std::uint64_t>{1000, 0, 2001, 1}));
}

TEST(Routine, EndsWithItsObject) {
    RoutineFixture f;
    f.s->stepsWanted = 100;
    f.s->wait = 0;
    f.h->call("Stepper", "waits");
    f.h->frames(3);
    const auto before = f.s->steps.size();
    f.h->scene().destroy(&f.h->object("S"));
    f.h->frames(1);  // destroyed at the end of this frame
    f.h->frames(5);
    EXPECT_EQ(f.h->engine().scheduler().routineCount(), 0u);
    EXPECT_LE(before, 4u);
}

TEST(Routine, ExceptionsAreNotSwallowed) {
    RoutineFixture f;
    f.s->throwAtSecondStep = true;
    f.s->wait = 0;
    f.h->call("Stepper", "waits");
    EXPECT_THROW(f.h->frames(3), std::runtime_error);
    EXPECT_EQ(f.h->engine().scheduler().routineCount(), 0u);
}

TEST(DelayedCalls, OnceRepeatingAndCancel) {
    RoutineFixture f({0.1f});
    f.s->invoke("ping", 0.25f);
    f.h->frames(6);
    EXPECT_EQ(f.s->steps, (std::vector<std::uint64_t>{3}));  // t = 0.3 is the first frame past 0.25
    f.s->steps.clear();
    f.s->invokeRepeating("ping", 0.2f, 0.3f);  // made in frame 5 (t = 0.5): due 0.7, 1.0, 1.3
    f.h->frames(9);
    EXPECT_EQ(f.s->steps, (std::vector<std::uint64_t>{7, 10, 13}));
    EXPECT_TRUE(f.s->isInvoking("ping"));
    f.s->cancelInvoke();
    f.h->frames(10);
    EXPECT_EQ(f.s->steps.size(), 3u);
    EXPECT_THROW(f.s->invoke("noSuchMethod", 1), std::invalid_argument);
}
