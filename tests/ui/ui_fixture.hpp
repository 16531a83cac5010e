#pragma once
// A small engine with a scene built from JSON, for the UI tests, and a
// behaviour that records what the UI calls on it.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/app/engine.hpp"
#include "engine/behaviour/behaviour.hpp"
#include "engine/io/scene_builder.hpp"
#include "engine/scene/scene.hpp"
#include "engine/services/services.hpp"
#include "engine/ui/ui_module.hpp"

namespace fb::test {

// Receives bound calls and writes them down, with the frame they came in.
class uiProbe : public fb::Behaviour {
    FB_BEHAVIOUR(uiProbe)
public:
    std::vector<std::string> calls;
    std::vector<float> values;
    std::vector<std::uint64_t> frames;
    int pressesSeen = 0;  // frames in which the pointer went down, as a toy reads it

    void update() override;
    void ping();
    void pick(int i);
    void go(std::string scene);
    void level(float v);
    void notch(int v);
    void flag(bool b);

private:
    void note(std::string what);
};

class UITest : public ::testing::Test {
protected:
    explicit UITest(fb::Services services = fb::Services::recording(), int width = 1080, int height = 1920)
        : engine_(std::make_unique<fb::Engine>(options(width, height), std::move(services))) {}

    static fb::EngineOptions options(int w, int h) {
        fb::EngineOptions o;
        o.width = w;
        o.height = h;
        o.keepEvents = true;
        o.echoLog = false;
        return o;
    }

    fb::Engine& engine() { return *engine_; }
    fb::UIModule& ui() { return *fb::UIModule::of(*engine_); }

    // Builds the scene from JSON text and makes it the running one (one frame runs).
    void load(const std::string& text) {
        auto scene = fb::SceneBuilder(*engine_, nullptr).buildScene(nlohmann::json::parse(text), "test.json", "t", -1);
        engine_->setScene(std::move(scene));
        frame();
    }
    void frame(int n = 1) {
        for (int i = 0; i < n; ++i) engine_->frame(1 / 60.0f);
    }
    void resize(int w, int h) {
        engine_->input().setScreenSize(w, h);
        frame();
    }
    fb::Object& object(const std::string& path) {
        fb::Object* o = engine_->scene()->findPath(path);
        if (!o) throw std::runtime_error("no object " + path);
        return *o;
    }
    uiProbe& probe() { return *object("Probe").get<uiProbe>(); }

    // A finger pressed at `down`, moved to `up` and lifted, one frame each.
    void tap(fb::Vec2 down, fb::Vec2 up) {
        engine_->input().fingerDown(0, down);
        frame();
        engine_->input().fingerMove(0, up);
        engine_->input().fingerUp(0);
        frame();
    }
    void tap(fb::Vec2 at) { tap(at, at); }

    std::unique_ptr<fb::Engine> engine_;
};

}  // namespace fb::test
