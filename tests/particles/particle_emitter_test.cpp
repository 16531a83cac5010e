/*
 * Runs the particle emitter inside small one-object scenes and checks how many particles it makes,
 * where they start, how they move and fade, when they go, and how faulty scene data is reported. A
 * test describes the emitter in JSON, loads it through the fixture, steps the engine by hand with
 * a chosen frame length and then reads the live particles. Loading has to come first, since the
 * accessors look the object up in the harness it creates; loading again replaces that scene. Tests
 * that need exact counts switch off playing on start and emit by hand, the others work from rate
 * times time.
 */
#include "engine/particles/particle_emitter.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/engine.hpp"
#include "engine/behaviour/behaviour.hpp"
#include "engine/core/error.hpp"
#include "engine/scene/scene.hpp"
#include "tests/support/harness.hpp"

namespace {

using json = nlohmann::json;
// Used where a test doesn't care about the frame length; others pass their own, often one that
// adds up exactly.
constexpr float kDt = 1 / 60.f;

// Gathers every live particle at a point, kept within a ball of radius 2 around
// the simulation origin — the plasma globe's way with its emitter.
class particleGatherer : public fb::Behaviour {
    FB_BEHAVIOUR(particleGatherer)
public:
    // Five units up, outside the ball, so the gathered particles end at (0, 2, 0) and the limit is
    // exercised.
    fb::Vec3 point{0, 5, 0};
    std::vector<fb::Particle> buffer;
    // Counts how often the buffer grew, to show that a steady run allocates once.
    int allocations = 0;
    // Works on copies: reads the live particles out, changes them and writes them back.
    void update() override {
        auto* pfx = object().get<fb::ParticleEmitter>();
        // Room for the maximum, not for the present count, so the buffer needn't grow again as
        // particles are added. It follows a raised maximum and keeps its size when that is
        // lowered.
        if (buffer.size() < static_cast<std::size_t>(pfx->maxParticles)) {
            buffer.resize(pfx->maxParticles);
            ++allocations;
        }
        const int n = pfx->getParticles(buffer);
        for (int i = 0; i < n; ++i) {
            fb::Vec3 p = point;
            // Normalising is reached just for lengths above 2, so a point at the origin never
            // divides by zero.
            if (glm::length(p) > 2) p = glm::normalize(p) * 2.0f;
            buffer[i].position = p;
            // Without this a particle would drift off its place by its emission speed in the next
            // step.
            buffer[i].velocity = fb::Vec3(0);
        }
        // Hands back just the first n entries. The rest of the buffer holds old or blank particles
        // that would otherwise come to life.
        pfx->setParticles(std::span(buffer.data(), n));
    }
};
FB_DESCRIBE(particleGatherer) {}

// Owns the harness with the scene under test. The parameterised suites derive from it to share the
// loading and stepping.
class ParticleTest : public ::testing::Test {
protected:
    std::unique_ptr<fb::test::Harness> h;

    // Adds the component type to the given fields. The object stands away from the origin so that
    // local and world positions can't be mistaken for each other.
    static json sceneWith(const json& emitter, const json& behaviours = json::array()) {
        json e = emitter;
        e["type"] = "particles";
        // The innermost pairs form the object, and the braces around them make it a list of one,
        // as the scene format wants.
        return {{"objects", {{{"name", "Fx"}, {"position", {1, 2, 3}}, {"components", {e}}, {"behaviours", behaviours}}}}};
    }
    // Static and independent of the fixture's own harness, so a test can run several scenes or let
    // a load fail without touching it.
    static std::unique_ptr<fb::test::Harness> run(const json& doc, std::uint64_t seed = 1) {
        return fb::test::Harness::json(doc.dump(), {.seed = seed});
    }
    void load(const json& emitter, const json& behaviours = json::array()) { h = run(sceneWith(emitter, behaviours)); }
    // Looked up afresh at each call, so it stays right after a second load has replaced the scene.
    fb::ParticleEmitter& fx() { return h->component<fb::ParticleEmitter>("Fx"); }
    fb::Object& object() { return h->object("Fx"); }
    // Goes to the engine directly to choose the frame length, which the tests use to land on exact
    // times.
    void frames(int n, float dt = kDt) {
        for (int i = 0; i < n; ++i) h->engine().frame(dt);
    }
};

struct RateCase {
    const char* name;
    float rate, seconds, dt;
};
// Found by the test framework for its messages, so a failing case shows its name and not its raw
// bytes.
void PrintTo(const RateCase& c, std::ostream* os) { *os << c.name; }

// Adds the parameter through the interface class, because the fixture already brings the test base
// with it.
class ParticleRateTest : public ParticleTest, public ::testing::WithParamInterface<RateCase> {};

TEST_P(ParticleRateTest, RateTimesTimeGivesTheCount) {
    const RateCase& c = GetParam();
    // Long life, a high maximum and a long cycle keep expiry, the cap and the end of the cycle out
    // of the count.
    load({{"rate", c.rate}, {"lifetime", 100}, {"maxParticles", 100000}, {"duration", 1000}});
    // Rounded and not cut off: 2 divided by the float 1/60 may come out just below 120, and
    // cutting would lose a frame.
    frames(static_cast<int>(std::lround(c.seconds / c.dt)), c.dt);
    // One particle of slack for the fraction still owed. At 0.5 a second a frame of 1/60 s earns
    // less than a hundredth of a particle, so the fractions must carry over between frames to
    // reach 5 in 10 s.
    EXPECT_NEAR(fx().particleCount(), c.rate * c.seconds, 1.0);
}

INSTANTIATE_TEST_SUITE_P(Rates, ParticleRateTest,
                         ::testing::Values(RateCase{"ThirtyAt60Hz", 30, 2, kDt},
                                           RateCase{"FractionalRateAt30Hz", 7.5f, 4, 1 / 30.f},
                                           RateCase{"SlowFrames", 100, 0.5f, 0.1f},
                                           RateCase{"LessThanOnePerFrame", 0.5f, 10, kDt},
                                           RateCase{"ManyPerFrame", 2000, 1, kDt}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ParticleTest, MaxParticlesCapsRateBurstsAndEmit) {
    // The burst of 80 alone is more than the 50 allowed, and the rate keeps pushing after it.
    load({{"rate", 1000}, {"maxParticles", 50}, {"lifetime", 100}, {"bursts", {{{"t", 0}, {"count", 80}}}}});
    frames(1);
    EXPECT_EQ(fx().particleCount(), 50);
    frames(60);
    EXPECT_EQ(fx().particleCount(), 50);
    fx().emit(10);
    EXPECT_EQ(fx().particleCount(), 50);

    fx().maxParticles = 20;  // lowering the maximum drops the excess at the next step
    frames(1);
    EXPECT_EQ(fx().particleCount(), 20);
}

TEST_F(ParticleTest, BurstsFireOncePerPassThroughTheirTime) {
    // Steps of 0.125 s are exact in binary, so four of them make 0.5 without rounding and the
    // second burst's frame is certain.
    load({{"playOnStart", false}, {"looping", false}, {"duration", 1}, {"rate", 0}, {"lifetime", 100},
          {"bursts", {{{"t", 0}, {"count", 20}}, {{"t", 0.5}, {"count", 5}}}}});
    frames(5);
    EXPECT_EQ(fx().particleCount(), 0) << "not played yet";
    fx().play();
    frames(1, 0.125f);
    EXPECT_EQ(fx().particleCount(), 20) << "a burst at 0 shows in the frame of play()";
    frames(2, 0.125f);
    EXPECT_EQ(fx().particleCount(), 20);
    frames(1, 0.125f);  // exactly 0.5 s: the burst is due in the frame that reaches its time
    EXPECT_EQ(fx().particleCount(), 25);
    frames(60);
    EXPECT_EQ(fx().particleCount(), 25);
    EXPECT_FALSE(fx().isPlaying()) << "a one-shot cycle ends after its duration";

    fx().play();  // every strike bursts anew, the earlier particles stay
    frames(1);
    EXPECT_EQ(fx().particleCount(), 45);
    // Played again one frame into the cycle, the clock goes back to 0 and both bursts lie ahead
    // once more: 45 + 20 + 5 = 70. The play before gave 20 alone, as its single frame didn't reach
    // 0.5 s.
    fx().play();
    frames(1, 0.7f);  // one long frame passes both burst times
    EXPECT_EQ(fx().particleCount(), 70);
}

TEST_F(ParticleTest, LoopingBurstsRepeatEveryCycleEvenAcrossLongFrames) {
    load({{"duration", 1}, {"rate", 0}, {"lifetime", 100}, {"maxParticles", 1000},
          {"bursts", {{{"t", 0.5}, {"count", 3}}}}});
    // The first frame reaches three burst times, with 2.5 itself included, and the second passes
    // two: 9 + 6 = 15. No pass may be skipped or merged because it shares a frame.
    frames(2, 2.5f);  // 5 s: passes at 0.5, 1.5, 2.5, 3.5 and 4.5
    EXPECT_EQ(fx().particleCount(), 15);
    frames(60);  // one more cycle at a normal frame rate
    EXPECT_EQ(fx().particleCount(), 18);
    EXPECT_TRUE(fx().isPlaying());
}

TEST_F(ParticleTest, LifetimesExpire) {
    load({{"playOnStart", false}, {"lifetime", {0.2, 0.6}}});
    // Emitting by hand works on an emitter that isn't playing. No step has run yet, so the
    // remaining life still equals the full one.
    fx().emit(200);
    for (const fb::Particle& p : fx().particles()) {
        EXPECT_GE(p.startLifetime, 0.2f);
        EXPECT_LE(p.startLifetime, 0.6f);
        EXPECT_EQ(p.remainingLifetime, p.startLifetime);
    }
    frames(24, 0.0125f);  // 0.3 s
    // With lifetimes spread evenly over 0.2 to 0.6 about a quarter are gone at 0.3 s, leaving some
    // 150 of 200. The bounds are wide so that they don't hang on the draws.
    const int alive = fx().particleCount();
    EXPECT_GT(alive, 20);
    EXPECT_LT(alive, 180);
    for (const fb::Particle& p : fx().particles()) {
        EXPECT_GT(p.remainingLifetime, 0);
        EXPECT_NEAR(p.remainingLifetime, p.startLifetime - 0.3f, 1e-4);
    }
    // Brings the total to 49 steps of 0.0125 s, just past the longest possible life.
    frames(25, 0.0125f);  // 0.6125 s
    EXPECT_EQ(fx().particleCount(), 0);
}

TEST_F(ParticleTest, StopEndsEmissionAndTheParticlesLiveOut) {
    load({{"rate", 60}, {"lifetime", 0.5}});
    frames(60);
    const int before = fx().particleCount();
    // A steady state: 60 a second living half a second each leaves 30 at a time.
    EXPECT_NEAR(before, 30, 1);
    fx().stop();
    EXPECT_FALSE(fx().isPlaying());
    frames(1);
    EXPECT_LE(fx().particleCount(), before);
    EXPECT_GT(fx().particleCount(), 0);
    EXPECT_TRUE(fx().isAlive());
    // With the frame before, 31 frames make about 0.52 s, so even a particle made just before the
    // stop has run out.
    frames(30);
    EXPECT_EQ(fx().particleCount(), 0);
    EXPECT_FALSE(fx().isAlive());

    fx().play();
    frames(30);
    EXPECT_GT(fx().particleCount(), 0);
    // With true the living particles go at once, before another frame; the frames after it show
    // that no new ones come.
    fx().stop(true);
    EXPECT_EQ(fx().particleCount(), 0);
    frames(10);
    EXPECT_EQ(fx().particleCount(), 0);
}

TEST_F(ParticleTest, WrittenParticlesKeepTheirValuesIntoTheNextStep) {
    load({{"playOnStart", false}, {"lifetime", 10}, {"speed", 2}});
    fx().emit(5);
    // A view onto the emitter's own particles, so these writes change the simulation directly.
    auto ps = fx().particles();
    ps[2].position = {7, 8, 9};
    ps[2].velocity = {0, 0, 6};
    ps[3].colour = {1, 0, 0, 0.5f};
    ps[4].remainingLifetime = 0;  // a particle with no time left dies
    frames(1, 0.5f);
    ASSERT_EQ(fx().particleCount(), 4);
    // The one that died was last, so index 2 is still the same particle. It moved from 9 to 9 + 6
    // × 0.5 = 12.
    const fb::Particle& moved = fx().particles()[2];
    EXPECT_FLOAT_EQ(moved.position.x, 7);
    EXPECT_FLOAT_EQ(moved.position.z, 12);  // moved on by its written velocity
    EXPECT_EQ(fx().particles()[3].colour, (fb::Color{1, 0, 0, 0.5f}));

    // A separate copy, taken to go the other way round: changed outside and then written back.
    std::vector<fb::Particle> copy(fx().particles().begin(), fx().particles().end());
    copy[0].remainingLifetime = -1;
    fx().setParticles(copy);
    EXPECT_EQ(fx().particleCount(), 3) << "written back without time left, a particle is gone at once";
    // With the first one dropped the rest close up, so the moved particle is now at index 1. No
    // step has run in between, hence still 12.
    EXPECT_FLOAT_EQ(fx().particles()[1].position.z, 12);
}

TEST_F(ParticleTest, AGathererPullsEveryParticleToItsPointEachFrame) {
    // At 200 a second the maximum of 64 is reached after about a third of a second, which leaves
    // plenty of frames at the cap.
    load({{"rate", 200}, {"maxParticles", 64}, {"lifetime", 5}, {"speed", 3}}, {{{"type", "particleGatherer"}}});
    frames(60);
    auto& g = *object().get<particleGatherer>();
    EXPECT_EQ(g.allocations, 1) << "the buffer is sized once, to the maximum";
    EXPECT_EQ(g.buffer.size(), 64u);
    ASSERT_EQ(fx().particleCount(), 64);
    // At the maximum nothing new is made, so every particle is where the frame hook put it.
    int gathered = 0;
    for (const fb::Particle& p : fx().particles())
        if (glm::length(p.position - fb::Vec3(0, 2, 0)) < 1e-5f) ++gathered;
    EXPECT_EQ(gathered, 64);
}

TEST_F(ParticleTest, ASeedRepeatsTheRun) {
    // Ranges for life, speed, size and colour plus a cone give many random draws, so a difference
    // in their order or number would show.
    const json emitter = {{"rate", 50}, {"lifetime", {0.5, 2}}, {"speed", {1, 3}}, {"size", {0.05, 0.2}},
                          {"colour", {"#ff0000", "#0000ff"}}, {"shape", {{"type", "cone"}, {"angle", 40}}}};
    // Builds a whole new scene for each run, so nothing carries over from one to the next.
    auto particlesAfterRun = [&](std::uint64_t runSeed, const json& e) {
        auto run = ParticleTest::run(sceneWith(e), runSeed);
        run->frames(90);
        auto ps = run->component<fb::ParticleEmitter>("Fx").particles();
        // Copied out because the harness, and the particles with it, ends with this function.
        return std::vector<fb::Particle>(ps.begin(), ps.end());
    };
    // Compares without tolerance: a repeated run has to match to the last bit, in the same order.
    auto same = [](const std::vector<fb::Particle>& a, const std::vector<fb::Particle>& b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (a[i].position != b[i].position || a[i].velocity != b[i].velocity || !(a[i].colour == b[i].colour) ||
                a[i].size != b[i].size || a[i].remainingLifetime != b[i].remainingLifetime)
                return false;
        return true;
    };
    const auto first = particlesAfterRun(7, emitter);
    // 75 are made in 1.5 s and some have expired. Asserting a good number keeps the comparisons
    // from passing on empty lists.
    ASSERT_GT(first.size(), 40u);
    EXPECT_TRUE(same(first, particlesAfterRun(7, emitter)));
    EXPECT_FALSE(same(first, particlesAfterRun(8, emitter)));
    json seeded = emitter;
    seeded["seed"] = 99;
    EXPECT_TRUE(same(particlesAfterRun(7, seeded), particlesAfterRun(8, seeded)))
        << "an emitter's own seed overrides the run's";
}

TEST_F(ParticleTest, LocalParticlesFollowTheEmitterWorldOnesStayBehind) {
    for (const char* space : {"local", "world"}) {
        SCOPED_TRACE(space);
        // Without speed the particles stay where they are made, so a later change of place can
        // come just from moving the emitter.
        load({{"playOnStart", false}, {"speed", 0}, {"lifetime", 10}, {"space", space}});
        fx().emit(3);
        frames(1);
        EXPECT_EQ(fx().worldPosition(fx().particles()[0]), fb::Vec3(1, 2, 3));
        object().transform().setLocalPosition({6, 2, 3});
        frames(1);
        const fb::Vec3 want = std::string(space) == "local" ? fb::Vec3(6, 2, 3) : fb::Vec3(1, 2, 3);
        EXPECT_EQ(fx().worldPosition(fx().particles()[0]), want);
    }
}

TEST_F(ParticleTest, GravityModifierPullsDownInWorldSpaceWhateverTheEmitterTurn) {
    load({{"playOnStart", false}, {"speed", 0}, {"lifetime", 10}, {"gravity", 0.5}});
    // Were gravity applied along the emitter's own axes, this turn would send the fall sideways in
    // the world.
    object().transform().setLocalEulerAngles({0, 0, 90});  // the emitter lies on its side
    fx().emit(1);
    frames(60, 1 / 60.f);
    const fb::Particle& p = fx().particles()[0];
    // The velocity is stored in the emitter's frame here, so it is turned into the world's before
    // the axes are compared.
    const fb::Vec3 worldVelocity = object().transform().transformDirection(p.velocity);
    EXPECT_NEAR(worldVelocity.x, 0, 1e-4);
    // One second of falling at half of 9.81, about 4.9 a second downwards.
    EXPECT_NEAR(worldVelocity.y, -9.81 * 0.5, 1e-3);
}

TEST_F(ParticleTest, ColourOverLifetimeFadesTheDrawnColour) {
    load({{"playOnStart", false}, {"lifetime", 1}, {"colour", {1, 0.5, 0, 0.8}}, {"colourOverLifetime", {1, 1, 1, 0}}});
    fx().emit(1);
    // Half of the lifetime: the alpha factor has gone from 1 to 0.5 on its way to 0, and 0.8 × 0.5
    // = 0.4.
    frames(1, 0.5f);
    const fb::Color c = fx().colourOf(fx().particles()[0]);
    EXPECT_FLOAT_EQ(c.r, 1);
    EXPECT_FLOAT_EQ(c.g, 0.5f);
    EXPECT_NEAR(c.a, 0.4f, 1e-5);
    EXPECT_FLOAT_EQ(fx().particles()[0].colour.a, 0.8f) << "the stored colour is the one emitted";
}

struct ShapeCase {
    const char* name;
    // JSON text, so the plain point carries its own quotation marks inside the raw string.
    const char* shape;
    // True when a spawn position and direction lie where the shape promises.
    bool (*fits)(const fb::Vec3& position, const fb::Vec3& direction);
};
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

class ParticleShapeTest : public ParticleTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(ParticleShapeTest, SpawnsWhereTheShapeSays) {
    // At speed 1 the velocity is also the unit direction, which is what the shape checks take as
    // their second argument.
    load({{"playOnStart", false}, {"speed", 1}, {"lifetime", 10}, {"shape", json::parse(GetParam().shape)}});
    fx().emit(300);  // local space: positions and directions in the emitter's own frame
    for (const fb::Particle& p : fx().particles()) {
        EXPECT_NEAR(glm::length(p.velocity), 1, 1e-4);
        EXPECT_TRUE(GetParam().fits(p.position, p.velocity))
            << p.position.x << " " << p.position.y << " " << p.position.z << " / " << p.velocity.x << " "
            << p.velocity.y << " " << p.velocity.z;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ParticleShapeTest,
    ::testing::Values(
        ShapeCase{"Point", R"("point")",
                  [](const fb::Vec3& p, const fb::Vec3&) { return glm::length(p) == 0; }},
        ShapeCase{"Sphere", R"({"type": "sphere", "radius": 0.5})",
                  [](const fb::Vec3& p, const fb::Vec3& d) {
                      // The product being not negative means that a particle moves outwards from
                      // the centre. The small margins allow for rounding.
                      return glm::length(p) <= 0.5f + 1e-5f && glm::dot(p, d) >= -1e-6f;
                  }},
        ShapeCase{"Cone", R"({"type": "cone", "angle": 30, "radius": 0.2})",
                  [](const fb::Vec3& p, const fb::Vec3& d) {
                      // Starts on a flat disc at height 0 and heads within 30 degrees of straight
                      // up. For a unit direction that means y is at least cos 30°, about 0.866.
                      return p.y == 0 && glm::length(p) <= 0.2f + 1e-5f && d.y >= std::cos(glm::radians(30.0f)) - 1e-5f;
                  }},
        ShapeCase{"Box", R"({"type": "box", "size": [2, 0.5, 1]})",
                  [](const fb::Vec3& p, const fb::Vec3& d) {
                      // The size is the full edge length, so each coordinate reaches half of it
                      // from the centre. The direction is straight up.
                      return std::abs(p.x) <= 1 && std::abs(p.y) <= 0.25f && std::abs(p.z) <= 0.5f &&
                             d == fb::Vec3(0, 1, 0);
                  }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ParticleTest, DeactivatingClearsAndReactivatingPlaysOnStartAgain) {
    load({{"rate", 60}, {"lifetime", 5}});
    frames(30);
    EXPECT_TRUE(fx().isPlaying());
    EXPECT_GT(fx().particleCount(), 0);
    object().setActive(false);
    // Checked with no frame in between: the clearing happens on deactivation, not in the next
    // step.
    EXPECT_EQ(fx().particleCount(), 0);
    EXPECT_FALSE(fx().isPlaying());
    frames(10);
    EXPECT_EQ(fx().particleCount(), 0);
    object().setActive(true);
    EXPECT_TRUE(fx().isPlaying());
    frames(30);
    // Half a second at 60 a second is 30. Had the particles from before been kept, it would be
    // near 60, since they live 5 s.
    EXPECT_NEAR(fx().particleCount(), 30, 1);
}

TEST_F(ParticleTest, StateDumpShowsPlayingAndCount) {
    load({{"rate", 60}, {"lifetime", 5}});
    frames(30);
    const json dump = h->dump();
    for (auto& o : dump["objects"])
        if (o["path"] == "Fx") {
            EXPECT_EQ(o["particles"]["playing"], true);
            EXPECT_EQ(o["particles"]["count"], fx().particleCount());
            // Leaves on the first match, so the failure after the loop is reached when the dump
            // has no such object.
            return;
        }
    FAIL() << "no entry for Fx";
}

// The path is where the error must point inside the scene file, and the fault is a piece of its
// message, so the rest of the wording can change.
struct BadEmitter {
    const char* name;
    const char* emitter;
    const char* path;
    const char* fault;
};
void PrintTo(const BadEmitter& c, std::ostream* os) { *os << c.name; }

class ParticleLoadErrorTest : public ParticleTest, public ::testing::WithParamInterface<BadEmitter> {};

TEST_P(ParticleLoadErrorTest, NamesThePathAndTheFault) {
    const BadEmitter& c = GetParam();
    // Caught by hand because the error's file, path and message are each checked, not just its
    // type.
    try {
        run(sceneWith(json::parse(c.emitter)));
        // Reached when the load succeeds. It records the failure and leaves the test without
        // throwing.
        FAIL() << "expected a LoadError";
    } catch (const fb::LoadError& e) {
        EXPECT_EQ(e.file(), "test.json");
        EXPECT_EQ(e.jsonPath(), c.path) << e.what();
        EXPECT_NE(e.fault().find(c.fault), std::string::npos) << e.what();
    }
}

// The paths go down to the faulty element: the second burst is bursts/1 and the second colour is
// colour/1. A missing key has no place of its own, so the burst without a count is reported at
// bursts/0.
INSTANTIATE_TEST_SUITE_P(
    BadFiles, ParticleLoadErrorTest,
    ::testing::Values(
        BadEmitter{"RangeBackwards", R"({"lifetime": [2, 1]})", "/objects/0/components/0/lifetime", "low <= high"},
        BadEmitter{"RangeOfThree", R"({"speed": [1, 2, 3]})", "/objects/0/components/0/speed", "range [low, high]"},
        BadEmitter{"ZeroLifetime", R"({"lifetime": 0})", "/objects/0/components/0/lifetime", "above 0"},
        BadEmitter{"BurstAfterTheCycle", R"({"duration": 1, "bursts": [{"t": 0, "count": 1}, {"t": 2, "count": 1}]})",
                   "/objects/0/components/0/bursts/1", "after the end"},
        BadEmitter{"BurstWithoutCount", R"({"bursts": [{"t": 0}]})", "/objects/0/components/0/bursts/0",
                   "needs a \"count\""},
        BadEmitter{"ShapeKeyOfAnotherShape", R"({"shape": {"type": "sphere", "angle": 20}})",
                   "/objects/0/components/0/shape/angle", "for a sphere shape"},
        BadEmitter{"UnknownShape", R"({"shape": "torus"})", "/objects/0/components/0/shape", "point, sphere, cone, box"},
        BadEmitter{"UnknownSpace", R"({"space": "screen"})", "/objects/0/components/0/space", "local, world"},
        BadEmitter{"BadColour", R"({"colour": ["#ff0000", "blue"]})", "/objects/0/components/0/colour/1", ""},
        BadEmitter{"UnknownField", R"({"emission": 4})", "/objects/0/components/0/emission", "unknown field"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
