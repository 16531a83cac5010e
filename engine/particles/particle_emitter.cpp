/*
 * Runs the life of one emitter's particles. Attaching seeds the random generator and registers the
 * emitter with the scene's ParticleSystem, which then calls simulate for it while it is active and
 * enabled. simulate first ages and moves the live particles, then turns the elapsed time into a
 * number of new ones, which spawn makes. play and stop set the cycle state that the next simulate
 * reads, while emit goes straight to spawn. All particles sit in one vector that spawn grows and
 * simulate shrinks, so a pointer into it may not outlast either call.
 */
#include "engine/particles/particle_emitter.hpp"

#include <algorithm>
#include <cmath>

#include "engine/app/engine.hpp"
#include "engine/particles/particle_system.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/scene.hpp"

namespace fb {

using json = nlohmann::json;

const EnumNames<SimulationSpace> kSimulationSpaceNames = {
    {"local", SimulationSpace::Local},
    {"world", SimulationSpace::World},
};

FB_DESCRIBE(ParticleEmitter) {
    d.field("playOnStart", &ParticleEmitter::playOnStart)
        .field("looping", &ParticleEmitter::looping)
        .field("duration", &ParticleEmitter::duration)
        .field("maxParticles", &ParticleEmitter::maxParticles)
        .field("rate", &ParticleEmitter::rate)
        .field("bursts", &ParticleEmitter::bursts)
        .field("lifetime", &ParticleEmitter::lifetime)
        .field("speed", &ParticleEmitter::speed)
        .field("size", &ParticleEmitter::size)
        .field("colour", &ParticleEmitter::colour)
        .field("colourOverLifetime", &ParticleEmitter::colourOverLifetime)
        .field("gravity", &ParticleEmitter::gravity)
        .field("shape", &ParticleEmitter::shape)
        .field("space", &ParticleEmitter::space)
        .field("seed", &ParticleEmitter::seed)
        .field("additive", &ParticleEmitter::additive);
}

// A missing "t" leaves v.time as the caller passed it, 0 for a new burst, while "count" has no
// such fallback.
void FieldTraits<ParticleBurst>::read(ParticleBurst& v, const json& j, ReadContext& ctx) {
    if (!j.is_object()) ctx.fail("expected a burst {\"t\": seconds, \"count\": n}");
    for (auto& item : j.items()) {
        const std::string& key = item.key();
        const json& value = item.value();
        ctx.at(key, [&] {
            if (key == "t") {
                FieldTraits<float>::read(v.time, value, ctx);
                if (v.time < 0) ctx.fail("a burst time must not be negative");
            } else if (key == "count") {
                FieldTraits<int>::read(v.count, value, ctx);
                if (v.count < 0) ctx.fail("a burst count must not be negative");
            } else {
                ctx.fail("unknown key \"" + key + "\" in a burst");
            }
        });
    }
    if (!j.contains("count")) ctx.fail("a burst needs a \"count\"");
}

json FieldTraits<ParticleBurst>::write(const ParticleBurst& v, const WriteContext&) {
    return {{"t", v.time}, {"count", v.count}};
}

namespace {

// Mixes a hash of the path with the run's seed. Equal paths give equal seeds, and with runSeed 0
// the second term vanishes, so the path alone decides.
std::uint64_t pathSeed(std::uint64_t runSeed, const std::string& path) {
    std::uint64_t h = 1469598103934665603ULL;  // FNV-1a: the same on every platform
    // unsigned char keeps bytes above 127 from being sign-extended, which would make the result
    // depend on whether the platform's char is signed.
    for (unsigned char c : path) h = (h ^ c) * 1099511628211ULL;
    return h ^ (runSeed * 0x9e3779b97f4a7c15ULL);
}

}  // namespace

// ---- life ---------------------------------------------------------------------------

void ParticleEmitter::onLoaded() {
    ReadContext ctx;
    // Reports a fault under the field's name. For bursts the calls nest, so a late third burst is
    // placed under "bursts" and then "2".
    auto at = [&](const char* field, const std::string& fault) { ctx.at(field, [&] { ctx.fail(fault); }); };
    if (duration <= 0) at("duration", "the duration must be above 0");
    if (maxParticles < 0) at("maxParticles", "must not be negative");
    if (rate < 0) at("rate", "must not be negative");
    // Testing low is enough, since the FloatRange reader refuses a low above its high.
    if (lifetime.low <= 0) at("lifetime", "a lifetime must be above 0");
    if (size.low < 0) at("size", "must not be negative");
    for (std::size_t i = 0; i < bursts.size(); ++i)
        if (bursts[i].time > duration)
            ctx.at("bursts", [&] { at(std::to_string(i).c_str(), "the burst lies after the end of the cycle"); });
}

void ParticleEmitter::onAttach() {
    rng_.setSeed(seed != 0 ? static_cast<std::uint64_t>(seed) : pathSeed(engine().options().seed, object().path()));
    scene().system<ParticleSystem>().add(this);
}

void ParticleEmitter::onDetach() {
    if (auto* s = scene().findSystem<ParticleSystem>()) s->remove(this);
}

void ParticleEmitter::onLiveChanged(bool live) {
    if (!live) {
        stop(true);
        return;
    }
    if (playOnStart) play();
}

// ---- control -------------------------------------------------------------------------

void ParticleEmitter::play() {
    playing_ = true;
    // Makes the next simulate open its time window before 0, so that bursts at time 0 count as
    // passed.
    fresh_ = true;
    cycleTime_ = 0;
    emitDebt_ = 0;
}

void ParticleEmitter::stop(bool clearToo) {
    playing_ = false;
    emitDebt_ = 0;
    if (clearToo) clear();
}

void ParticleEmitter::clear() { particles_.clear(); }

void ParticleEmitter::emit(int n) {
    // maxParticles is a public field and may have been lowered since the last step, so the surplus
    // goes before spawn measures the room.
    enforceLimit();
    spawn(n);
}

int ParticleEmitter::getParticles(std::span<Particle> out) const {
    const std::size_t n = std::min(out.size(), particles_.size());
    std::copy_n(particles_.begin(), n, out.begin());
    return static_cast<int>(n);
}

void ParticleEmitter::setParticles(std::span<const Particle> in) {
    particles_.clear();
    const std::size_t limit = static_cast<std::size_t>(std::max(maxParticles, 0));
    for (const Particle& p : in) {
        if (particles_.size() >= limit) break;
        // Dead entries take up no room: with a limit of 2, lifetimes of 0, 1 and 3 keep the last
        // two.
        if (p.remainingLifetime > 0) particles_.push_back(p);
    }
}

// ---- drawing helpers ---------------------------------------------------------------------

Mat4 ParticleEmitter::simulationToWorld() const {
    return space == SimulationSpace::Local ? transform().localToWorld() : Mat4(1);
}

Vec3 ParticleEmitter::worldPosition(const Particle& p) const {
    return space == SimulationSpace::Local ? transform().transformPoint(p.position) : p.position;
}

Color ParticleEmitter::colourOf(const Particle& p) const {
    // Each channel's factor runs from 1 at birth to the end colour's value. With an end alpha of
    // 0, a particle at age 0.5 gets 1 + (0 - 1) * 0.5 = 0.5 of its own alpha.
    const float f = p.age01();
    const Color& e = colourOverLifetime;
    return {p.colour.r * (1 + (e.r - 1) * f), p.colour.g * (1 + (e.g - 1) * f), p.colour.b * (1 + (e.b - 1) * f),
            p.colour.a * (1 + (e.a - 1) * f)};
}

// ---- simulation ------------------------------------------------------------------------------

void ParticleEmitter::enforceLimit() {
    const std::size_t limit = static_cast<std::size_t>(std::max(maxParticles, 0));
    // Cuts from the tail, where spawn appends, so particles made earlier stay.
    if (particles_.size() > limit) particles_.resize(limit);
}

void ParticleEmitter::spawn(int n) {
    // With a limit of 100 and 95 alive, a request for 20 makes 5. A zero or negative request makes
    // none and draws nothing from the generator.
    const int room = std::max(maxParticles, 0) - particleCount();
    n = std::min(n, room);
    if (n <= 0) return;
    const Transform& t = transform();
    const bool world = space == SimulationSpace::World;
    // Local particles stay in the emitter's frame, so their direction is not turned here. In world
    // space only the rotation is applied to it, which keeps its unit length and so the picked
    // speed.
    const Quat rotation = world ? t.rotation() : Quat(1, 0, 0, 0);
    for (int i = 0; i < n; ++i) {
        // The order of the picks is part of what a seed repeats.
        const EmitterShape::Spawn s = shape.sample(rng_);
        Particle p;
        p.startLifetime = p.remainingLifetime = lifetime.pick(rng_);
        const float v = speed.pick(rng_);
        p.size = size.pick(rng_);
        p.colour = colour.pick(rng_);
        p.position = world ? t.transformPoint(s.position) : s.position;
        p.velocity = rotation * s.direction * v;
        particles_.push_back(p);
    }
}

void ParticleEmitter::simulate(float dt) {
    enforceLimit();

    // 1. The live particles age and move; those out of time die.
    const Vec3 worldGravity = Vec3(0, -9.81f, 0) * gravity;
    // Local velocities are in the emitter's frame, so gravity is brought into that frame each step
    // to keep pulling down in the world as the emitter turns.
    const Vec3 g = space == SimulationSpace::Local ? transform().inverseTransformDirection(worldGravity) : worldGravity;
    for (Particle& p : particles_) {
        p.remainingLifetime -= dt;
        // Velocity changes before position, so the move already uses the new velocity. From rest,
        // with g.y = -10 and dt = 0.5, the velocity becomes -5 and the particle drops 2.5 in this
        // step.
        p.velocity += g * dt;
        p.position += p.velocity * dt;
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.remainingLifetime <= 0; }),
                     particles_.end());

    // 2. This frame's share of the cycle: the rate and the bursts it passes.
    if (!playing_) return;
    // duration can be changed after loading, so the lower bound keeps the division and fmod below
    // from meeting a cycle of 0.
    const double cycle = std::max(double(duration), 1e-3);
    // The step covers times after from, up to and including to. Leaving out from stops a burst on
    // the border of two steps from firing in both.
    const double from = fresh_ ? -1.0 : cycleTime_;
    const double to = cycleTime_ + dt;
    fresh_ = false;
    // A single cycle emits only up to its end: with a cycle of 1, from 0.75 and dt 0.5, that is
    // 0.25 seconds. The inner max keeps the -1 of a fresh start from adding time.
    const double emitting = looping ? dt : std::max(0.0, std::min(to, cycle) - std::max(from, 0.0));
    emitDebt_ += rate * emitting;
    // Only whole particles are made and the rest is carried over. A rate of 10 at dt 0.016 owes
    // 0.16 a step, so the seventh step reaches 1.12, makes one and keeps 0.12.
    const double whole = std::floor(emitDebt_);
    emitDebt_ -= whole;
    long long count = static_cast<long long>(whole);
    for (const ParticleBurst& b : bursts) {
        if (!looping) {
            if (b.time > from && b.time <= to) count += b.count;
            continue;
        }
        // k is the first pass whose burst lies after from. With a cycle of 0.5, a burst at 0.25,
        // from 0.25 and to 1.25, k starts at 1 and the burst fires at 0.75 and 1.25.
        double k = from < b.time ? 0 : std::floor((from - b.time) / cycle) + 1;
        for (double at = k * cycle + b.time; at <= to; at = ++k * cycle + b.time)
            if (at > from) count += b.count;
    }
    // The count is capped while still 64 bits wide, so many bursts in a long step cannot overflow
    // the int.
    spawn(static_cast<int>(std::min<long long>(count, std::max(maxParticles, 0))));

    cycleTime_ = to;
    // Looping keeps the overshoot: with a cycle of 1, a to of 1.25 goes on from 0.25. Otherwise
    // the time rests at the end and emission waits for the next play.
    if (looping) {
        cycleTime_ = std::fmod(cycleTime_, cycle);
    } else if (to >= cycle) {
        cycleTime_ = cycle;
        playing_ = false;
    }
}

void ParticleEmitter::dump(json& objectEntry) const {
    objectEntry["particles"] = {{"playing", playing_}, {"count", particleCount()}};
}

}  // namespace fb
