// The plasma globe: a press lights it, a held finger gathers every spark at
// one point no further than 2 from the centre, a release puts it out.
#include <gtest/gtest.h>

#include "engine/audio/sound.hpp"
#include "engine/core/error.hpp"
#include "engine/particles/particle_emitter.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "tests/support/harness.hpp"
#include "tests/toys/pop/board_probe.hpp"

using namespace fb;
using namespace fb::test;

namespace {

class Globe : public ::testing::Test {
protected:
    std::unique_ptr<Harness> h = Harness::scene("globe");
    void SetUp() override { h->frames(2); }
    ParticleEmitter& plasma() { return h->component<ParticleEmitter>("Globe/Plasma"); }
    Sound& hum() { return h->component<Sound>("Globe/Plasma"); }
    Vec3 mousePos() {
        const auto v = h->fieldJson("Globe/Plasma", "GlobeSceneHandler", "MousePos");
        return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
    }
    // Every spark that was alive when the globe gathered them sits at
    // `expected`, give or take the one step the particles have moved since
    // (at most their top speed for a frame); sparks born after that are skipped.
    void expectGatheredAt(const Vec3& expected) {
        const float dt = h->dt(), step = 1.2f * dt + 1e-4f;
        int gathered = 0;
        for (const Particle& p : plasma().particles()) {
            if (p.startLifetime - p.remainingLifetime < 1.5f * dt) continue;
            ++gathered;
            EXPECT_LE(glm::length(p.position - expected), step);
        }
        EXPECT_GT(gathered, 10);
    }
};

}  // namespace

TEST_F(Globe, IdleUntilTouchedThenLitWhileHeldAndOutOnRelease) {
    EXPECT_FALSE(plasma().isPlaying());
    EXPECT_FALSE(h->object("Halo").activeSelf());
    EXPECT_FALSE(hum().isPlaying());

    h->fingerDown(0, Vec2(560, 1000));
    h->frames(1);
    EXPECT_TRUE(plasma().isPlaying());
    EXPECT_TRUE(h->object("Halo").activeSelf());
    EXPECT_TRUE(hum().isPlaying());
    h->frames(20);
    EXPECT_GT(h->component<MeshRenderer>("Halo").opacity(), 0.99f) << "the glow fades in over 0.15 s";

    h->fingerUp(0);
    h->frames(1);
    EXPECT_FALSE(plasma().isPlaying());
    EXPECT_FALSE(h->object("Halo").activeSelf());
    EXPECT_TRUE(hum().isPaused());
}

TEST_F(Globe, SparksNearTheCentreGoWhereTheFingerSends) {
    // A finger close to the screen's centre: the gathering point lies within 2.
    h->fingerDown(0, Vec2(600, 1050));
    h->frames(10);
    const Vec3 m = mousePos();
    ASSERT_LT(glm::length(m), 2.0f);
    expectGatheredAt(m);
}

TEST_F(Globe, SparksSentFurtherThanTwoStopAtTwoInTheSameDirection) {
    // A finger at the screen's edge sends them well beyond the glass.
    h->fingerDown(0, Vec2(1060, 1800));
    h->frames(10);
    const Vec3 m = mousePos();
    ASSERT_GT(glm::length(m), 2.0f);
    expectGatheredAt(glm::normalize(m) * 2.0f);
}

TEST(GlobeFile, AGlobeWithoutWhatItLightsIsRefused) {
    struct Case {
        const char* fields;
        const char* fault;
    };
    const Case cases[] = {
        {R"("currentSound": "@Hum", "glow": "@Glow")", "pfx"},                      // no emitter anywhere
        {R"("pfx": "@Fx", "glow": "@Glow")", "currentSound: must name an object"},
        {R"("pfx": "@Fx", "currentSound": "@Hum")", "glow: must name an object"},
        {R"("pfx": "@Fx", "currentSound": "@Hum", "glow": "@Hum")", "nothing that fades"},
    };
    for (const Case& c : cases) {
        const std::string scene = std::string(R"({"objects": [
            {"name": "Fx", "components": [{"type": "particles"}]},
            {"name": "Hum", "components": [{"type": "sound", "clip": "zap_loop"}]},
            {"name": "Glow", "components": [{"type": "mesh", "generator": "plane"}]},
            {"name": "Toy", "behaviours": [{"type": "GlobeSceneHandler", )") + c.fields + "}]}]}";
        try {
            Harness::json(scene);
            ADD_FAILURE() << c.fields;
        } catch (const LoadError& e) {
            EXPECT_NE(std::string(e.what()).find(c.fault), std::string::npos) << e.what();
        }
    }
}
