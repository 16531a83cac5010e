/*
 * Checks haptics at two levels: the front, which logs each request and passes it to a backend, and
 * the desktop backend, which turns requests into controller rumble. The front is tested against a
 * recording double. The desktop backend is tested without SDL's controller support, without a pad,
 * and with a virtual pad that records its motor values. SDL's state is shared by the whole
 * process, so each test that starts it must also shut it down.
 */
#include "engine/services/haptics.hpp"

#include <chrono>
#include <limits>
#include <thread>
#include <utility>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

namespace fb {
namespace {

TEST(ImpactStyle, Names) {
    EXPECT_STREQ(impactStyleName(ImpactStyle::Light), "light");
    EXPECT_STREQ(impactStyleName(ImpactStyle::Soft), "soft");
    EXPECT_STREQ(impactStyleName(ImpactStyle::Medium), "medium");
}

TEST(Haptics, ReportsEachRequestAndForwardsIt) {
    auto rec = std::make_shared<RecordingHaptics>();
    std::vector<nlohmann::json> events;
    Haptics haptics(rec, [&](const char* kind, nlohmann::json fields) {
        fields["ev"] = kind;
        events.push_back(fields);
    });
    haptics.impact(ImpactStyle::Soft);
    haptics.continuous(0.3f, 0.7f, 1.5f);
    haptics.stop();

    // Floats are logged as written (0.3, not 0.30000001192092896).
    EXPECT_EQ(nlohmann::json(events).dump(),
              nlohmann::json::parse(R"([{"ev": "haptic.impact", "style": "soft"},
                  {"ev": "haptic.continuous", "intensity": 0.3, "sharpness": 0.7, "duration": 1.5},
                  {"ev": "haptic.stop"}])")
                  .dump());
    ASSERT_EQ(rec->calls.size(), 3u);
    EXPECT_EQ(rec->calls[0].kind, "impact");
    EXPECT_EQ(rec->calls[0].style, ImpactStyle::Soft);
    EXPECT_EQ(rec->calls[1].kind, "continuous");
    // The backend receives the float unchanged; only the logged number is tidied.
    EXPECT_EQ(rec->calls[1].intensity, 0.3f);
    EXPECT_EQ(rec->calls[1].sharpness, 0.7f);
    EXPECT_EQ(rec->calls[1].duration, 1.5f);
    EXPECT_EQ(rec->calls[2].kind, "stop");
}

TEST(Haptics, NonFiniteValuesDoNotBreakTheEventLog) {
    auto rec = std::make_shared<RecordingHaptics>();
    std::vector<nlohmann::json> events;
    Haptics haptics(rec, [&](const char*, nlohmann::json fields) { events.push_back(fields); });
    // JSON has no way to write NaN or infinity, so both are logged as 0. The negative duration is
    // finite and is logged as given.
    haptics.continuous(std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -1.0f);
    ASSERT_EQ(events.size(), 1u);
    // The library keeps object keys sorted, which is why duration comes first in the text.
    EXPECT_EQ(events[0].dump(), R"({"duration":-1.0,"intensity":0.0,"sharpness":0.0})");
}

// ---------------------------------------------------------------- desktop rumble

TEST(DesktopHaptics, DoNothingWithoutTheControllerSubsystem) {
    // A precondition: a test that left the controller support running would make this one check
    // something else.
    ASSERT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
    auto h = makeDesktopHaptics();
    h->impact(ImpactStyle::Medium);
    h->continuous(1, 1, 1);
    h->stop();
}

TEST(DesktopHaptics, DoNothingWithoutAController) {
    ASSERT_EQ(SDL_Init(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    // With a real pad the calls below would reach its motors, so the test stops here instead.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) ASSERT_TRUE(SDL_JoystickIsVirtual(i)) << "a real pad is plugged in";
    auto h = makeDesktopHaptics();
    h->impact(ImpactStyle::Light);
    h->continuous(0.5f, 0.5f, 0.5f);
    h->stop();
    SDL_Quit();
    h->impact(ImpactStyle::Light);  // after SDL is gone, too
}

// A virtual game controller that records what its motors are told.
struct VirtualPad : ::testing::Test {
    std::vector<std::pair<Uint16, Uint16>> rumbles;
    int index = -1;

    // SDL takes a plain C function pointer, so this is static and finds its fixture through the
    // user data set in attach(). Zero tells SDL that the rumble succeeded.
    static int SDLCALL onRumble(void* self, Uint16 low, Uint16 high) {
        static_cast<VirtualPad*>(self)->rumbles.emplace_back(low, high);
        return 0;
    }
    // Returns the device index, or a negative number on failure. It can be called again to plug in
    // another pad that records into the same list.
    int attach() {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "test pad";
        desc.userdata = this;
        desc.Rumble = &VirtualPad::onRumble;
        return SDL_JoystickAttachVirtualEx(&desc);
    }
    void SetUp() override {
        // A fatal failure in SetUp skips the test body but still runs TearDown, so SDL is shut
        // down either way.
        ASSERT_EQ(SDL_Init(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        index = attach();
        ASSERT_GE(index, 0) << SDL_GetError();
        ASSERT_TRUE(SDL_IsGameController(index));
    }
    void TearDown() override { SDL_Quit(); }
    // An empty list reads as (0, 0), the same as stopped motors, so a test must first show that a
    // rumble was sent before it takes zero to mean stopped.
    std::pair<Uint16, Uint16> last() const { return rumbles.empty() ? std::pair<Uint16, Uint16>{} : rumbles.back(); }
};

TEST_F(VirtualPad, ImpactsAreRumblesOfRisingStrength) {
    auto h = makeDesktopHaptics();
    h->impact(ImpactStyle::Light);
    auto light = last();
    h->impact(ImpactStyle::Soft);
    auto soft = last();
    h->impact(ImpactStyle::Medium);
    auto medium = last();
    // Exactly one rumble per impact; otherwise the values noted above could belong to the wrong
    // call.
    ASSERT_EQ(rumbles.size(), 3u);
    EXPECT_GT(light.first + light.second, 0);
    // The 16-bit values are widened to int before they are added, so the sums cannot wrap.
    EXPECT_LT(light.first + light.second, soft.first + soft.second);
    EXPECT_LT(soft.first + soft.second, medium.first + medium.second);
    h->stop();
    EXPECT_EQ(last(), (std::pair<Uint16, Uint16>{0, 0}));
}

TEST_F(VirtualPad, ContinuousScalesWithIntensityAndLeansToTheSmallMotorWhenSharp) {
    auto h = makeDesktopHaptics();
    // Ten seconds is long enough that no rumble runs out while the values are being compared.
    h->continuous(1.0f, 0.0f, 10.0f);
    auto dullFull = last();
    h->continuous(0.5f, 0.0f, 10.0f);
    auto dullHalf = last();
    h->continuous(1.0f, 1.0f, 10.0f);
    auto sharp = last();
    // The first value drives the large low-frequency motor and the second the small high-frequency
    // one. Full intensity without sharpness takes the large motor to its maximum.
    EXPECT_EQ(dullFull.first, 0xFFFF);
    EXPECT_GT(dullFull.first, dullFull.second);
    // Half of 65535 is 32767.5, so a tolerance of 1 accepts rounding either way.
    EXPECT_NEAR(dullHalf.first, dullFull.first / 2.0, 1.0);
    EXPECT_NEAR(dullHalf.second, dullFull.second / 2.0, 1.0);
    EXPECT_GT(sharp.second, sharp.first);
    h->continuous(5.0f, -3.0f, 10.0f);  // out of range: clamped, not wrapped
    // Intensity 5 becomes 1 and sharpness -3 becomes 0, which is the very first request again.
    EXPECT_EQ(last(), dullFull);
    h->stop();
    EXPECT_EQ(last(), (std::pair<Uint16, Uint16>{0, 0}));
}

TEST_F(VirtualPad, ContinuousRumbleEndsAfterItsDuration) {
    auto h = makeDesktopHaptics();
    h->continuous(0.8f, 0.5f, 0.05f);
    // Without this check a rumble that never started would pass as one that had ended.
    ASSERT_NE(last(), (std::pair<Uint16, Uint16>{0, 0}));
    // SDL ends a timed rumble when it polls the pad; poll until it has (or give up).
    for (int i = 0; i < 500 && last() != std::pair<Uint16, Uint16>{0, 0}; ++i) {
        // At most 500 waits of 10 ms, about five seconds, for a rumble of 50 ms; a slow machine
        // gets ample time.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        SDL_GameControllerUpdate();
    }
    EXPECT_EQ(last(), (std::pair<Uint16, Uint16>{0, 0}));

    // The opposite case: a long duration must not be cut short when it is converted for SDL.
    h->continuous(0.8f, 0.5f, 60.0f);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    SDL_GameControllerUpdate();
    EXPECT_NE(last(), (std::pair<Uint16, Uint16>{0, 0})) << "a minute-long rumble stopped early";
}

TEST_F(VirtualPad, UnpluggedPadIsForgottenAndTheNextOneIsUsed) {
    auto h = makeDesktopHaptics();
    h->impact(ImpactStyle::Medium);
    ASSERT_EQ(rumbles.size(), 1u);
    ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0);
    // Lets SDL process the removal before the next request is made.
    SDL_GameControllerUpdate();
    h->impact(ImpactStyle::Light);
    // The pad is gone, so this impact must be dropped without an error and without reaching the
    // old motors.
    EXPECT_EQ(rumbles.size(), 1u);
    ASSERT_GE(attach(), 0);
    // The same haptics object has to find the new pad by itself; nothing tells it that one was
    // attached.
    h->impact(ImpactStyle::Light);
    EXPECT_EQ(rumbles.size(), 2u);
}

}  // namespace
}  // namespace fb
