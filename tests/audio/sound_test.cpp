/*
 * Checks the Sound component by stepping an engine frame by frame through Harness, then reading
 * the component's own state, the event log or the mixer. Scenes come from a builder function or
 * from JSON, and a frame is usually run first so that the sounds are live before they are played.
 * Times are measured on the engine's clock, so an end of playback is expected to within one frame,
 * h->dt(). Mixing is off unless a test calls setMixing, which keeps playing state and mixer voices
 * apart.
 */
#include "engine/audio/sound.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio_module.hpp"
#include "engine/core/error.hpp"
#include "tests/support/harness.hpp"

using namespace fb;
using fb::test::Harness;

namespace {

// The toys' favourite line: every frame, play the sound unless it is already playing.
class replayUnlessPlaying : public Behaviour {
    FB_BEHAVIOUR(replayUnlessPlaying)
public:
    Ref<Sound> s;
    void update() override {
        if (!s->isPlaying()) s->play();
    }
};

// Makes the member known under the name "s", which is how the JSON scene in SoundReplay binds it
// to "@Bell".
FB_DESCRIBE(replayUnlessPlaying) { d.field("s", &replayUnlessPlaying::s); }

// A speaker inside a toy, so that event paths show the whole path.
class SoundTest : public testing::Test {
protected:
    void SetUp() override {
        h = Harness::build([](Scene& s) {
            Object* toy = s.create("Toy");
            Object* speaker = s.create("Speaker", toy);
            speaker->add<Sound>()->setClip("pop1");
        });
        // The scene inside h owns the component; this pointer is good only while that scene and
        // object exist.
        sound = &h->component<Sound>("Toy/Speaker");
        h->frames(1);
    }
    double now() { return h->engine().time(); }
    // The name has to be an existing clip, because the result of findClip is dereferenced
    // unchecked.
    double clipLength(const char* name) { return audioOf(h->engine())->findClip(name)->length(); }

    std::unique_ptr<Harness> h;
    Sound* sound = nullptr;
};

struct ReplayCase {
    float pitch;
    bool loop;
};

// GoogleTest finds this by argument lookup and prints it for a failing case in place of the raw
// bytes.
void PrintTo(const ReplayCase& c, std::ostream* os) { *os << "pitch " << c.pitch << (c.loop ? ", looping" : ""); }

class SoundReplay : public testing::TestWithParam<ReplayCase> {};

// A non-looping sound is heard again only once its clip's length / pitch has
// passed; a looping one is never "not playing", so it is started once.
TEST_P(SoundReplay, PlayUnlessPlayingWaitsForTheClipToRunOut) {
    const ReplayCase c = GetParam();
    auto h = Harness::json(R"({"objects": [{"name": "Bell",
        "components": [{"type": "sound", "clip": "pop2", "pitch": )" + std::to_string(c.pitch) +
                           R"(, "loop": )" + (c.loop ? "true" : "false") + R"(}],
        "behaviours": [{"type": "replayUnlessPlaying", "s": "@Bell"}]}]})");
    // Pitch is playback speed: at 2 the clip is over in half its length, at 0.5 it takes twice as
    // long.
    const double heldFor = audioOf(h->engine())->findClip("pop2")->length() / c.pitch;
    if (c.loop) {
        // Three and a half lengths is time enough for a sound that did not loop to be replayed, so
        // a single play event proves the loop held.
        h->frames(static_cast<int>(std::ceil(3.5 * heldFor / h->dt())));
        EXPECT_EQ(h->count("sound.play"), 1u);
        EXPECT_TRUE(h->component<Sound>("Bell").isPlaying());
        return;
    }
    // The frame cap turns a sound that never ends into a failed count below instead of a test that
    // hangs.
    for (int f = 0; f < 10000 && h->count("sound.play") < 4; ++f) h->frames(1);
    const auto plays = h->events("sound.play");
    ASSERT_EQ(plays.size(), 4u);
    for (std::size_t i = 1; i < plays.size(); ++i) {
        const double gap = plays[i]["t"].get<double>() - plays[i - 1]["t"].get<double>();
        // The first frame at which the clip has run out, never earlier.
        EXPECT_GE(gap, heldFor - 1e-6) << "play " << i;
        // A replay can only happen on a frame. Were a frame 1/60 s and the clip 0.11 s, the sixth
        // frame (0.100) would be too early and the seventh (0.117) would replay it, less than one
        // frame late.
        EXPECT_LT(gap, heldFor + h->dt()) << "play " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Pitches, SoundReplay,
                         testing::Values(ReplayCase{1.0f, false}, ReplayCase{2.0f, false}, ReplayCase{0.5f, false},
                                         ReplayCase{1.0f, true}, ReplayCase{2.0f, true}));

TEST_F(SoundTest, TimeFollowsGameTimeAndPitch) {
    sound->setClip("piano_C4");
    // The clip has to outlast the 20 frame steps of playback checked below, or it would end before
    // the last reading.
    ASSERT_GT(clipLength("piano_C4"), 0.5);
    sound->play();
    h->frames(10);
    EXPECT_NEAR(sound->time(), 10 * h->dt(), 1e-6);
    sound->setPitch(2.0f);
    h->frames(5);
    // Ten frames at pitch 1 plus five at pitch 2 make 10 + 5 * 2 = 20 steps. The new pitch counts
    // from the change on and does not rescale what was already heard.
    EXPECT_NEAR(sound->time(), 20 * h->dt(), 1e-6);
}

TEST_F(SoundTest, PlayRestartsFromTheBeginning) {
    sound->play();
    h->frames(10);
    // Shows that playback had really moved on, so the 0.0 after the second play is a restart and
    // not a place it never left.
    ASSERT_GT(sound->time(), 0.1);
    sound->play();
    EXPECT_EQ(sound->time(), 0.0);
    EXPECT_TRUE(sound->isPlaying());
    EXPECT_EQ(h->count("sound.play"), 2u);
    // And it now lasts a full clip from here.
    const double restarted = now();
    while (sound->isPlaying()) h->frames(1);
    // Had the old end time been kept, this would fall short by the ten frames heard before the
    // restart.
    EXPECT_NEAR(now() - restarted, clipLength("pop1"), h->dt());
}

TEST_F(SoundTest, PauseKeepsThePlaceAndUnPauseGoesOnFromIt) {
    sound->play();
    h->frames(6);
    const double at = sound->time();
    sound->pause();
    EXPECT_FALSE(sound->isPlaying());
    EXPECT_TRUE(sound->isPaused());
    h->frames(30);
    // Compared exactly: thirty paused frames may not move the place even by a rounding error.
    EXPECT_EQ(sound->time(), at);
    sound->unPause();
    EXPECT_TRUE(sound->isPlaying());
    h->frames(3);
    EXPECT_NEAR(sound->time(), at + 3 * h->dt(), 1e-6);
    // The rest of the clip is still to come, however long the pause was.
    const double resumedFor = now();
    while (sound->isPlaying()) h->frames(1);
    // Six frames were heard before the pause and three after it, so what remains is the clip's
    // length less nine frame steps.
    EXPECT_NEAR(now() - resumedFor, clipLength("pop1") - at - 3 * h->dt(), h->dt());
}

TEST_F(SoundTest, OneShotsCountAsPlayingAndEndOnTheirOwn) {
    const double started = now();
    sound->playOneShot("pop5", 0.5f);
    // isPlaying covers one-shots as well as the main voice, while time follows the main voice
    // alone.
    EXPECT_TRUE(sound->isPlaying());
    EXPECT_EQ(sound->time(), 0.0);  // the main voice is not playing
    while (sound->isPlaying()) h->frames(1);
    EXPECT_NEAR(now() - started, clipLength("pop5"), h->dt());
    // Running out is not logged as a stop. That event is for a sound that is cut off, so a count
    // of stops does not tell how many clips ended.
    EXPECT_EQ(h->count("sound.stop"), 0u);
}

TEST_F(SoundTest, OneShotsLayerOverTheMainVoiceAndStopTakesThemAlong) {
    sound->setLoop(true);
    sound->play();
    h->frames(3);
    sound->playOneShot("piano_C4");
    sound->playOneShot("piano_E4");
    EXPECT_NEAR(sound->time(), 3 * h->dt(), 1e-6);  // undisturbed
    // The main voice loops and would not end by itself, so silence right after this call comes
    // from stop. The extra frame then shows that no layer comes back.
    sound->stop();
    EXPECT_FALSE(sound->isPlaying());
    h->frames(1);
    EXPECT_FALSE(sound->isPlaying());
}

TEST_F(SoundTest, EventsCarryTheObjectClipVolumeAndPitch) {
    sound->setVolume(0.8f);
    sound->setPitch(1.25f);
    sound->play();
    sound->playOneShot("click", 0.5f);
    sound->pause();
    sound->pause();  // nothing left to pause
    sound->unPause();
    sound->stop();
    sound->stop();  // already silent
    const auto& all = h->engine().events().entries();
    std::vector<nlohmann::json> seen;
    // The log may hold events of other kinds, so entries are kept by prefix: rfind from position 0
    // matches only at the start of the name.
    for (const auto& e : all)
        if (e["ev"].get<std::string>().rfind("sound.", 0) == 0) seen.push_back(e);
    // Seven calls leave five events. The second pause and the second stop find nothing to act on
    // and log nothing.
    ASSERT_EQ(seen.size(), 5u);
    auto expect = [&](std::size_t i, const char* kind, const char* clip, double volume) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(seen[i]["ev"], kind);
        EXPECT_EQ(seen[i]["object"], "Toy/Speaker");
        EXPECT_EQ(seen[i]["clip"], clip);
        // EXPECT_DOUBLE_EQ allows four units in the last place. The float 0.8f merely widened to
        // double is about 0.800000012 and would fail, so the logged number has to be 0.8 at double
        // precision.
        EXPECT_DOUBLE_EQ(seen[i]["volume"].get<double>(), volume);
        EXPECT_DOUBLE_EQ(seen[i]["pitch"].get<double>(), 1.25);
    };
    expect(0, "sound.play", "pop1", 0.8);
    // The logged volume is the product of both: the sound's 0.8 times the one-shot's 0.5 is 0.4.
    // The factor alone is logged as "scale".
    expect(1, "sound.oneshot", "click", 0.4);
    EXPECT_DOUBLE_EQ(seen[1]["scale"].get<double>(), 0.5);
    expect(2, "sound.pause", "pop1", 0.8);
    expect(3, "sound.play", "pop1", 0.8);
    // Resuming is logged as another sound.play, told apart by "resume". A count of sound.play
    // therefore includes resumes.
    EXPECT_EQ(seen[3]["resume"], true);
    expect(4, "sound.stop", "pop1", 0.8);
}

TEST_F(SoundTest, SettersClampToWhatCanBePlayed) {
    sound->setVolume(3.0f);
    EXPECT_EQ(sound->volume(), 1.0f);
    sound->setVolume(-1.0f);
    EXPECT_EQ(sound->volume(), 0.0f);
    // Setters pull a value into range without complaint, whereas a scene file with pitch 0 or
    // volume 1.5 fails to load, as SoundFileErrors checks.
    sound->setPitch(40.0f);
    EXPECT_EQ(sound->pitch(), Mixer::kMaxPitch);
    sound->setPitch(0.0f);
    EXPECT_EQ(sound->pitch(), Mixer::kMinPitch);
}

// Every way a sound can stop being live silences it, and the log says so once.
struct QuietCase {
    const char* name;
    // A plain function pointer is enough because the lambdas in the list below capture nothing;
    // each gets the running harness and takes the sound out of play.
    void (*act)(Harness&);
};

void PrintTo(const QuietCase& c, std::ostream* os) { *os << c.name; }

class SoundGoesQuiet : public testing::TestWithParam<QuietCase> {};

TEST_P(SoundGoesQuiet, WhenItStopsBeingLive) {
    auto h = Harness::build([](Scene& s) {
        Object* toy = s.create("Toy");
        Sound* hum = s.create("Hum", toy)->add<Sound>();
        hum->setClip("hum_loop");
        // Looping rules out the clip ending by itself, so silence can only come from the act.
        hum->setLoop(true);
    });
    h->frames(1);
    Sound& hum = h->component<Sound>("Toy/Hum");
    hum.play();
    h->frames(2);
    GetParam().act(*h);
    // Gives the engine a frame to carry out the change before the log is read.
    h->frames(1);
    const auto stops = h->events("sound.stop");
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0]["object"], "Toy/Hum");
    // In the objectDestroyed case there is no object left to ask, so only the log is checked. The
    // stop event still carries the full path.
    if (Object* still = h->tryObject("Toy/Hum")) {
        Sound& s = *still->get<Sound>();
        EXPECT_FALSE(s.isPlaying());
        // A sound that is not live ignores play.
        s.play();
        s.playOneShot("pop1");
        EXPECT_FALSE(s.isPlaying());
        // The one play is the call made before the act; the ignored calls leave no trace in the
        // log either.
        EXPECT_EQ(h->count("sound.play"), 1u);
        EXPECT_EQ(h->count("sound.oneshot"), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, SoundGoesQuiet,
    testing::Values(QuietCase{"objectDeactivated", [](Harness& h) { h.object("Toy/Hum").setActive(false); }},
                    QuietCase{"parentDeactivated", [](Harness& h) { h.object("Toy").setActive(false); }},
                    QuietCase{"componentDisabled", [](Harness& h) { h.component<Sound>("Toy/Hum").setEnabled(false); }},
                    QuietCase{"objectDestroyed", [](Harness& h) { h.scene().destroy(&h.object("Toy")); }}));

TEST(SoundLife, PlayOnStartPlaysEachTimeTheSoundBecomesLive) {
    auto h = Harness::json(R"({"objects": [{"name": "Glow",
        "components": [{"type": "sound", "clip": "zap_loop", "loop": true, "playOnStart": true}]}]})");
    h->frames(1);
    Sound& s = h->component<Sound>("Glow");
    EXPECT_TRUE(s.isPlaying());
    h->object("Glow").setActive(false);
    // No frame runs between the switch and the check, so deactivating has to silence the sound at
    // once, and reactivating has to start it at once.
    EXPECT_FALSE(s.isPlaying());
    h->object("Glow").setActive(true);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(h->count("sound.play"), 2u);
}

TEST(SoundLife, AddedAtRunTimeAndPlayedAtOnce) {
    auto h = Harness::build([](Scene& s) { s.create("Ball"); });
    h->frames(1);
    // The object is already live and no frame follows, so the new component has to be able to play
    // straight away.
    Sound* s = h->object("Ball").add<Sound>();
    EXPECT_TRUE(s->setClip("click"));
    // An unknown name returns false and also clears the clip set before it, so the old clip does
    // not linger.
    EXPECT_FALSE(s->setClip("no_such_clip"));
    EXPECT_EQ(s->clip(), nullptr);
    // Works although the component's own clip is now null, because a one-shot brings its clip with
    // it.
    s->playOneShot("click", 2.0f);  // louder than the clip is left to the mixer's limiter
    EXPECT_TRUE(s->isPlaying());
}

TEST(SoundLife, SceneUnloadStopsEverythingWithoutALogLine) {
    auto h = Harness::build([](Scene& s) {
        for (int i = 0; i < 3; ++i) {
            Sound* hum = s.create("Hum" + std::to_string(i))->add<Sound>();
            hum->setClip("hum_loop");
            hum->setLoop(true);
        }
    });
    AudioModule& audio = *audioOf(h->engine());
    audio.setMixing(true);
    h->frames(1);
    for (auto& root : h->scene().roots()) root->get<Sound>()->play();
    h->frames(1);
    // Three voices have to be busy first, or the zero after the unload would prove nothing.
    ASSERT_EQ(audio.mixer().busyVoices(), 3);
    h->engine().unloadScene();
    h->frames(1);
    EXPECT_EQ(audio.mixer().busyVoices(), 0);
    EXPECT_EQ(audio.soundCount(), 0u);
    // Unlike destroying an object, which logs a stop in SoundGoesQuiet, unloading the scene
    // silences its sounds without events.
    EXPECT_EQ(h->count("sound.stop"), 0u);
}

// The state is the engine's: a mixer out of voices changes nothing that a
// behaviour can see.
TEST(SoundMixing, StateDoesNotDependOnTheMixerHavingAVoice) {
    // Eight more sounds than the mixer has voices, so some are bound to go without one.
    const int many = Mixer::kDefaultVoices + 8;
    auto h = Harness::build([&](Scene& s) {
        for (int i = 0; i < many; ++i) s.create("S" + std::to_string(i))->add<Sound>()->setClip("piano_C4");
    });
    AudioModule& audio = *audioOf(h->engine());
    audio.setMixing(true);
    h->frames(1);
    for (auto& root : h->scene().roots()) root->get<Sound>()->play();
    h->frames(5);
    EXPECT_EQ(audio.mixer().busyVoices(), Mixer::kDefaultVoices);
    // Includes the sounds that got no voice: they report playing just like the rest.
    for (auto& root : h->scene().roots()) EXPECT_TRUE(root->get<Sound>()->isPlaying()) << root->name();
}

TEST(SoundMixing, NothingIsMixedUnlessSomethingListens) {
    auto h = Harness::json(R"({"objects": [{"name": "Hum",
        "components": [{"type": "sound", "clip": "hum_loop", "loop": true, "playOnStart": true}]}]})");
    h->frames(10);
    AudioModule& audio = *audioOf(h->engine());
    EXPECT_FALSE(audio.mixing());
    EXPECT_EQ(audio.mixer().busyVoices(), 0);
    EXPECT_EQ(audio.framesMixed(), 0u);
    // The component counts as playing although ten frames have passed without a sample being
    // mixed.
    EXPECT_TRUE(h->component<Sound>("Hum").isPlaying());
}

TEST(SoundFile, DumpShowsWhetherItPlays) {
    auto h = Harness::json(R"({"objects": [{"name": "Pair", "components": [
        {"type": "sound", "clip": "hum_loop", "loop": true, "playOnStart": true},
        {"type": "sound", "clip": "pop1"}]}]})");
    h->frames(3);
    const nlohmann::json dump = h->dump();
    const nlohmann::json& entry = dump["objects"][0];
    EXPECT_EQ(entry["sound"]["playing"], true);
    EXPECT_EQ(entry["sound"]["clip"], "hum_loop");
    // Three frames ran but only two steps are counted: the sound starts during the first frame and
    // moves on in the next two.
    EXPECT_NEAR(entry["sound"]["time"].get<double>(), 2 * h->dt(), 1e-3);
    // A second component of the same type is listed under its type name with "#1" added, so the
    // two do not overwrite each other.
    EXPECT_EQ(entry["sound#1"]["playing"], false);
    EXPECT_EQ(entry["sound#1"]["clip"], "pop1");
}

struct BadSoundCase {
    // JSON text spliced into the component after its type. The fault is only a phrase to look for,
    // while the path has to match exactly.
    const char* fields;
    const char* path;
    const char* fault;
};

class SoundFileErrors : public testing::TestWithParam<BadSoundCase> {};

TEST_P(SoundFileErrors, NameTheJsonPath) {
    const BadSoundCase c = GetParam();
    try {
        // The bad component sits in the second object, so the path has to carry a real index,
        // /objects/1, and not just the first one.
        Harness::json(std::string(R"({"objects": [{"name": "A"}, {"name": "B", "components": [{"type": "sound", )") +
                      c.fields + "}]}]}");
        // Reached only when the bad scene loads without throwing.
        FAIL() << "loaded";
    } catch (const LoadError& e) {
        EXPECT_EQ(e.file(), "test.json");
        EXPECT_EQ(e.jsonPath(), c.path);
        EXPECT_NE(e.fault().find(c.fault), std::string::npos) << e.fault();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SoundFileErrors,
    testing::Values(BadSoundCase{R"("clip": "pop99")", "/objects/1/components/0/clip", "no sound clip named \"pop99\""},
                    BadSoundCase{R"("clip": 3)", "/objects/1/components/0/clip", "expected a clip name"},
                    BadSoundCase{R"("clip": "pop1", "volume": 1.5)", "/objects/1/components/0/volume", "volume"},
                    BadSoundCase{R"("clip": "pop1", "pitch": 0)", "/objects/1/components/0/pitch", "pitch"}));

// A behaviour that names a clip of its own, played as a one-shot through a sound.
class clipHolder : public Behaviour {
    FB_BEHAVIOUR(clipHolder)
public:
    ClipRef clip;
    Ref<Sound> through;
};

FB_DESCRIBE(clipHolder) { d.field("clip", &clipHolder::clip).field("through", &clipHolder::through); }

TEST(ClipRef, BehaviourFieldsNameClipsThatSurviveAClone) {
    auto h = Harness::json(R"({"objects": [{"name": "Ball", "components": [{"type": "sound"}],
        "behaviours": [{"type": "clipHolder", "clip": "click", "through": "@Ball"}]}]})");
    h->frames(1);
    Object& ball = h->object("Ball");
    // Clones the whole Ball, its Sound included, so the reference held in "through" has to be
    // pointed at the copy's own Sound.
    Object* copy = ball.get<clipHolder>()->instantiate(ball);
    auto* holder = copy->get<clipHolder>();
    ASSERT_TRUE(holder->clip);
    EXPECT_EQ(holder->clip.name(), "click");
    // Plays on the copy while the original stays silent, which proves that the reference was
    // remapped and not just copied.
    holder->through->playOneShot(holder->clip, 0.5f);
    EXPECT_TRUE(copy->get<Sound>()->isPlaying());
    EXPECT_FALSE(ball.get<Sound>()->isPlaying());

    try {
        // The misspelled name has to be caught at load time, with a path that ends in the
        // behaviour's field.
        Harness::json(R"({"objects": [{"name": "Ball", "behaviours": [{"type": "clipHolder", "clip": "clik"}]}]})");
        FAIL() << "loaded";
    } catch (const LoadError& e) {
        EXPECT_EQ(e.jsonPath(), "/objects/0/behaviours/0/clip");
    }
}

}  // namespace
