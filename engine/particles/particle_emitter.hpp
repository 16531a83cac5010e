#pragma once
// A particle emitter: makes particles at a rate and in bursts, moves them
// under an optional share of gravity, and lets them die at the end of their
// lifetime. Nothing here draws; a renderer reads particles() and draws each as
// a camera-facing square of `size` at worldPosition(p) in colourOf(p).
//
//   {"type": "particles",
//    "playOnStart": false, "looping": false, "duration": 0.5,
//    "maxParticles": 200, "rate": 0, "bursts": [{"t": 0, "count": 24}],
//    "lifetime": [0.4, 0.8], "speed": [1, 2.5], "size": [0.03, 0.06],
//    "colour": ["#ffe066", "#ff7ab8"], "colourOverLifetime": [1, 1, 1, 0],
//    "gravity": 0.3, "shape": {"type": "cone", "angle": 35, "radius": 0.05},
//    "space": "world", "seed": 0}
//
// Ranges and colours: value_range.hpp; shapes: emitter_shape.hpp.
//
// A cycle lasts `duration` seconds: the rate emits continuously through it
// and each burst fires once per pass through its time `t` (0 ≤ t ≤ duration),
// also when a long frame jumps over it; a burst at 0 fires in the frame of
// play(). A looping emitter starts the next cycle at once; a non-looping one
// stops emitting at the end of its cycle. Emission beyond maxParticles is
// dropped.
//
// Simulation space: "local" keeps positions and velocities in the emitter's
// own frame, so the particles move with it (world = emitter's local-to-world
// matrix × position); "world" emits them at the emitter's world placement and
// leaves them there. `size` is a world size either way. Gravity is
// (0, -9.81, 0) world units per second², times `gravity`.
//
// Each frame (the animation slot, after tweens): the live particles age and
// move, those out of lifetime die, then the new ones of this frame are made
// where the shape puts them. So a particle written by a behaviour in a frame
// hook keeps what it was given until the next step moves it on.
//
// Random picks come from the emitter's own generator, seeded by `seed` or,
// when that is 0, by the run's seed and the emitter's object path, so a run
// with a fixed seed and frame time repeats exactly and emitters do not draw
// from the game's random numbers.
//
// Disabling the emitter or deactivating its object stops it and clears its
// particles; becoming live again plays it if playOnStart is set.
#include <span>
#include <vector>

#include "engine/fields/class_info.hpp"
#include "engine/core/math.hpp"
#include "engine/core/random.hpp"
#include "engine/particles/emitter_shape.hpp"
#include "engine/particles/particle.hpp"
#include "engine/particles/value_range.hpp"
#include "engine/scene/component.hpp"

namespace fb {

struct ParticleBurst {
    float time = 0;  // seconds into the cycle
    int count = 0;
};

template <>
struct FieldTraits<ParticleBurst> {
    static void read(ParticleBurst& v, const nlohmann::json& j, ReadContext& ctx);
    static nlohmann::json write(const ParticleBurst& v, const WriteContext&);
};

enum class SimulationSpace { Local, World };
extern const EnumNames<SimulationSpace> kSimulationSpaceNames;  // "local", "world"
template <>
struct FieldTraits<SimulationSpace> : EnumFieldTraits<SimulationSpace, kSimulationSpaceNames> {};

class ParticleEmitter : public Component {
    FB_COMPONENT(ParticleEmitter, "particles")
public:
    // ---- settings (the scene-file fields of the same names) ------------------
    bool playOnStart = true;
    bool looping = true;
    float duration = 1;
    int maxParticles = 1000;
    float rate = 10;  // particles per second while playing
    std::vector<ParticleBurst> bursts;
    FloatRange lifetime{1};
    FloatRange speed{1};
    FloatRange size{0.1f};
    ColourRange colour;
    Color colourOverLifetime;  // multiplies the colour at the end of life, from white at birth
    float gravity = 0;
    EmitterShape shape;
    SimulationSpace space = SimulationSpace::Local;
    int seed = 0;  // 0: from the run's seed and the object's path
    float additive = 0;  // 0 blends over what is behind, 1 adds light (sparks, plasma, glow)

    // ---- control -------------------------------------------------------------
    // Starts the cycle from its beginning (again, when already playing: every
    // strike of a burst effect bursts anew). Live particles stay.
    void play();
    // Stops emitting; the live particles live out their time unless `clear`.
    void stop(bool clear = false);
    void clear();
    // Makes n particles now, playing or not (up to maxParticles).
    void emit(int n);
    // Playing: the cycle is running and emitting.
    bool isPlaying() const { return playing_; }
    // Playing, or particles still alive.
    bool isAlive() const { return playing_ || !particles_.empty(); }
    // Seconds into the current cycle.
    double cycleTime() const { return cycleTime_; }
    // Restarts the generator (for tests and effects that must repeat).
    void setSeed(std::uint64_t s) { rng_.setSeed(s); }

    // ---- the live particles ----------------------------------------------------
    // Read and write them in place. The span stays valid until the next
    // simulation step, play/emit/clear or setParticles.
    std::span<Particle> particles() { return particles_; }
    std::span<const Particle> particles() const { return particles_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    // Copies the live particles into `out` (as many as fit); returns how many.
    int getParticles(std::span<Particle> out) const;
    // Replaces the live particles by these (up to maxParticles); entries with no
    // lifetime left are dropped.
    void setParticles(std::span<const Particle> in);

    // ---- for drawing -------------------------------------------------------------
    Mat4 simulationToWorld() const;
    Vec3 worldPosition(const Particle& p) const;
    // The particle's colour now: its colour times the colour over lifetime at its age.
    Color colourOf(const Particle& p) const;

    // The simulation slot: age, move, kill, emit.
    void simulate(float dt);

    void dump(nlohmann::json& objectEntry) const override;

protected:
    void onAttach() override;
    void onDetach() override;
    void onLiveChanged(bool live) override;
    void onLoaded() override;

private:
    void spawn(int n);
    void enforceLimit();

    std::vector<Particle> particles_;
    Random rng_;
    bool playing_ = false;
    bool fresh_ = false;  // the cycle has not advanced yet (bursts at 0 are due)
    double cycleTime_ = 0;
    double emitDebt_ = 0;  // fractional particles owed by the rate
};

}  // namespace fb
