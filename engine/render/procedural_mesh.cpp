/*
 * Holds the list of mesh generators, checks parameters against their declarations and builds
 * meshes. The built-in shapes enter the list when it is first used, and registerMeshGenerator
 * appends to the same list. A build request finds its generator, checks the given values one by
 * one, runs the generator's own check across parameters, and then calls its build function. Checks
 * and builds read through MeshParams, which falls back to the declared default and converts
 * without testing, so they rely on the validation before them. Defaults skip the type and range
 * test, so a declaration must supply one that fits.
 */
#include "engine/render/procedural_mesh.hpp"

#include <cmath>
#include <deque>
#include <functional>
#include <sstream>

#include "engine/core/error.hpp"
#include "engine/render/procedural_shapes.hpp"

namespace fb {

namespace {

using json = nlohmann::json;

// MeshRenderer reads the parameter's name back out of this text to place the error in the JSON. If
// the opening words change, its faultyParameter must change too, or errors point at "/params" as a
// whole.
[[noreturn]] void fault(const std::string& generator, const std::string& param, const std::string& what) {
    throw LoadError::unplaced("", "parameter \"" + param + "\" of mesh generator \"" + generator + "\" " + what);
}

// Stream formatting drops trailing zeros, so 0.5 reads "0.5" where std::to_string would give
// "0.500000". It rounds to six significant digits.
std::string formatNumber(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// Gives "above 0 up to 1000" for an exclusive minimum and "from 3 to 512" for an inclusive one.
std::string rangeText(const MeshParamInfo& p) {
    return (p.minExclusive ? "above " : "from ") + formatNumber(p.min) + (p.minExclusive ? " up to " : " to ") +
           formatNumber(p.max);
}

// The maximum is inclusive in both cases; minExclusive affects the lower end alone. With bounds 0
// and 1000, exclusive, 0 is refused and 1000 accepted. NaN fails the comparisons and so counts as
// out of range.
bool inRange(const MeshParamInfo& p, double v) {
    return (p.minExclusive ? v > p.min : v >= p.min) && v <= p.max;
}

}  // namespace

// ---- what game content uses to add its own shapes ---------------------------

float MeshParams::number(const std::string& name) const { return value(name).get<float>(); }
int MeshParams::integer(const std::string& name) const {
    // Read as a double because checkValue also accepts whole numbers written as 32.0. The declared
    // range was tested before, which keeps the cast within int.
    return static_cast<int>(std::lround(value(name).get<double>()));
}
bool MeshParams::flag(const std::string& name) const { return value(name).get<bool>(); }
std::string MeshParams::choice(const std::string& name) const { return value(name).get<std::string>(); }
Vec2 MeshParams::vec2(const std::string& name) const {
    const json& v = value(name);
    // A single number may stand in for the array. Otherwise the array is indexed without a length
    // test, since checkValue has already required exactly two entries.
    if (v.is_number()) return Vec2(v.get<float>());
    return {v[0].get<float>(), v[1].get<float>()};
}
Vec3 MeshParams::vec3(const std::string& name) const {
    const json& v = value(name);
    if (v.is_number()) return Vec3(v.get<float>());
    return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}
void MeshParams::fail(const std::string& param, const std::string& what) const { fault(info_.name, param, what); }

// A given value wins over the default. Null parameters skip the first lookup, so everything comes
// from the declarations. The result refers into the parameters or the declaration and must not
// outlive them.
const json& MeshParams::value(const std::string& name) const {
    if (values_.is_object()) {
        auto it = values_.find(name);
        if (it != values_.end()) return *it;
    }
    for (const MeshParamInfo& p : info_.params)
        if (p.name == name) return p.defaultValue;
    // A name missing from the declaration is a mistake in the generator's code and not in a scene
    // file, hence logic_error and not LoadError.
    throw std::logic_error("mesh generator " + info_.name + " reads undeclared parameter " + name);
}

namespace mesh_params {
MeshParamInfo number(std::string name, double def, double min, double max, std::string description,
                     bool minExclusive) {
    return {std::move(name), MeshParamType::Number, def, min, max, minExclusive, {}, std::move(description)};
}
// Zero is excluded, so a length or radius declared this way cannot collapse the shape.
MeshParamInfo positive(std::string name, double def, std::string description) {
    return number(std::move(name), def, 0, 1000, std::move(description), true);
}
MeshParamInfo integer(std::string name, int def, int min, int max, std::string description) {
    return {std::move(name), MeshParamType::Integer, def, double(min), double(max), false, {}, std::move(description)};
}
// The zero bounds are placeholders: checkValue does not look at the range of a boolean, nor at
// that of a choice.
MeshParamInfo boolean(std::string name, bool def, std::string description) {
    return {std::move(name), MeshParamType::Boolean, def, 0, 0, false, {}, std::move(description)};
}
// The bounds hold for each component separately, so [1, 0, 2] is refused because of its middle
// entry.
MeshParamInfo vec3(std::string name, json def, std::string description) {
    return {std::move(name), MeshParamType::Vec3, std::move(def), 0, 1000, true, {}, std::move(description)};
}
MeshParamInfo vec2(std::string name, json def, std::string description) {
    return {std::move(name), MeshParamType::Vec2, std::move(def), 0, 1000, true, {}, std::move(description)};
}
MeshParamInfo choice(std::string name, std::string def, std::vector<std::string> choices, std::string description) {
    return {std::move(name), MeshParamType::Choice, def, 0, 0, false, std::move(choices), std::move(description)};
}

// Three is the fewest divisions that still enclose an area around the axis.
MeshParamInfo segments(int def) { return integer("segments", def, 3, 512, "divisions around the axis"); }

std::string numberText(double v) { return formatNumber(v); }

void checkBoxRadius(const MeshParams& p, const char* sizeName) {
    const Vec3 size = p.vec3(sizeName);
    const float limit = std::min({size.x, size.y, size.z}) * 0.5f;
    if (p.number("radius") > limit)
        p.fail("radius", "must be at most half the smallest side of \"" + std::string(sizeName) + "\" (" +
                             formatNumber(limit) + ")");
}

}  // namespace mesh_params

namespace {

using namespace mesh_params;

// A deque: a registration leaves every earlier generator where it is.
std::deque<MeshGenerator>& generators() {
    // Filled on the first call, so a registration made during static initialisation finds the
    // built-in shapes in place, whatever order the source files are initialised in.
    static std::deque<MeshGenerator> all = [] {
        std::deque<MeshGenerator> g;
        // An entry gives the declaration, then a check across parameters, or nullptr where the
        // single ranges are enough, then the build function. Names read by the last two must be
        // declared in the first, or MeshParams::value throws.
        g.push_back({{"rounded_box", "a box with rounded edges and corners",
                      {vec3("size", {1, 1, 1}, "side lengths along x, y, z"),
                       number("radius", 0.1, 0, 500, "rounding of edges and corners; 0 for sharp"),
                       integer("segments", 4, 1, 64, "divisions of each rounded edge")},
                      {}},
                     [](const MeshParams& p) { checkBoxRadius(p, "size"); },
                     [](const MeshParams& p) {
                         RoundedBoxShape s;
                         s.size = p.vec3("size");
                         s.radius = p.number("radius");
                         s.segments = p.integer("segments");
                         return makeRoundedBox(s);
                     }});
        g.push_back({{"sphere", "a sphere of latitude rings",
                      {positive("radius", 0.5, "radius"), segments(32),
                       integer("rings", 16, 2, 256, "divisions from pole to pole")},
                      {}},
                     nullptr,
                     [](const MeshParams& p) {
                         return makeSphere(p.number("radius"), p.integer("segments"), p.integer("rings"));
                     }});
        g.push_back({{"cylinder", "a cylinder along y",
                      {positive("radius", 0.5, "radius"), positive("height", 1.0, "height along y"), segments(32),
                       boolean("caps", true, "close both ends")},
                      {}},
                     nullptr,
                     [](const MeshParams& p) {
                         return makeCylinder(p.number("radius"), p.number("height"), p.integer("segments"),
                                             p.flag("caps"));
                     }});
        g.push_back({{"capsule", "a cylinder with hemispherical ends, along y",
                      {positive("radius", 0.25, "radius"), positive("height", 1.0, "total height, ends included"),
                       segments(32), integer("rings", 8, 1, 128, "divisions of each end")},
                      {}},
                     [](const MeshParams& p) {
                         // Height includes both ends, which take up twice the radius: radius 0.25
                         // needs a height of at least 0.5. Equality is allowed and leaves no
                         // straight part between the ends.
                         if (p.number("height") < 2 * p.number("radius"))
                             p.fail("height", "must be at least twice \"radius\"");
                     },
                     [](const MeshParams& p) {
                         return makeCapsule(p.number("radius"), p.number("height"), p.integer("segments"),
                                            p.integer("rings"));
                     }});
        g.push_back({{"torus", "a ring around the y axis",
                      {positive("major_radius", 0.5, "from the centre to the middle of the tube"),
                       positive("minor_radius", 0.2, "of the tube"), segments(32),
                       integer("sides", 16, 3, 512, "divisions around the tube")},
                      {}},
                     [](const MeshParams& p) {
                         // Equality is refused here, because a tube as thick as the ring's radius
                         // would reach the axis and close the hole. Giving only minor_radius 0.6
                         // also fails, since major_radius defaults to 0.5.
                         if (p.number("minor_radius") >= p.number("major_radius"))
                             p.fail("minor_radius", "must be smaller than \"major_radius\"");
                     },
                     [](const MeshParams& p) {
                         return makeTorus(p.number("major_radius"), p.number("minor_radius"), p.integer("segments"),
                                          p.integer("sides"));
                     }});
        g.push_back({{"cone", "a cone along y, tip up",
                      {positive("radius", 0.5, "of the base"), positive("height", 1.0, "height along y"),
                       segments(32), boolean("cap", true, "close the base")},
                      {}},
                     nullptr,
                     [](const MeshParams& p) {
                         return makeCone(p.number("radius"), p.number("height"), p.integer("segments"),
                                         p.flag("cap"));
                     }});
        g.push_back({{"plane", "a flat rectangle facing +y",
                      {vec2("size", {1, 1}, "side lengths along x and z"),
                       integer("subdivisions", 4, 1, 512, "grid divisions along each side")},
                      {}},
                     nullptr,
                     [](const MeshParams& p) { return makePlane(p.vec2("size"), p.integer("subdivisions")); }});
        return g;
    }();
    return all;
}

// The pointer stays valid when more generators are registered, because appending to a deque does
// not move its elements.
const MeshGenerator* findGenerator(const std::string& name) {
    for (const MeshGenerator& g : generators())
        if (g.info.name == name) return &g;
    return nullptr;
}

const MeshGenerator& requireGenerator(const std::string& name) {
    if (const MeshGenerator* g = findGenerator(name)) return *g;
    std::string known;
    for (const MeshGenerator& g : generators()) known += (known.empty() ? "" : ", ") + g.info.name;
    // Thrown without a path, since this code does not know where in a file the name stood;
    // MeshRenderer::buildMesh adds it.
    throw LoadError::unplaced("", "unknown mesh generator \"" + name + "\" (known: " + known + ")");
}

std::string typeName(const json& v) {
    // Integers must be tested first: is_number() is true for them as well.
    if (v.is_number_integer()) return "the integer " + v.dump();
    if (v.is_number()) return "the number " + v.dump();
    if (v.is_string()) return "the string " + v.dump();
    if (v.is_boolean()) return v.dump();
    if (v.is_null()) return "null";
    if (v.is_array()) return "an array";
    return "an object";
}

// Returns quietly for a good value and throws through fault() for a bad one. It sees one value at
// a time; relations between parameters belong to the generator's check.
void checkValue(const std::string& generator, const MeshParamInfo& p, const json& v) {
    switch (p.type) {
    case MeshParamType::Number:
        if (!v.is_number() || !inRange(p, v.get<double>()))
            fault(generator, p.name, "must be a number " + rangeText(p) + ", not " + typeName(v));
        return;
    case MeshParamType::Integer: {
        // What counts is the value and not how it is written: 24 and 24.0 pass, 24.5 does not.
        const bool whole = v.is_number_integer() || (v.is_number_float() && std::floor(v.get<double>()) == v.get<double>());
        if (!whole || !inRange(p, v.get<double>()))
            fault(generator, p.name, "must be an integer " + rangeText(p) + ", not " + typeName(v));
        return;
    }
    case MeshParamType::Boolean:
        if (!v.is_boolean()) fault(generator, p.name, "must be true or false, not " + typeName(v));
        return;
    case MeshParamType::Vec2:
    case MeshParamType::Vec3: {
        const std::size_t n = p.type == MeshParamType::Vec2 ? 2 : 3;
        // Written out only for a fault: every mesh of every clone passes through here.
        auto shape = [&] {
            return "a number " + rangeText(p) + " or an array of " + std::to_string(n) + " such numbers";
        };
        // A lone number gets the same range test as an array entry.
        if (v.is_number()) {
            if (!inRange(p, v.get<double>())) fault(generator, p.name, "must be " + shape() + ", not " + typeName(v));
            return;
        }
        if (!v.is_array() || v.size() != n) fault(generator, p.name, "must be " + shape() + ", not " + typeName(v));
        for (const json& e : v)
            if (!e.is_number() || !inRange(p, e.get<double>()))
                fault(generator, p.name, "must be " + shape() + "; it holds " + typeName(e));
        return;
    }
    case MeshParamType::Choice:
        // A value that is not a string, or matches no choice, falls through to the fault below.
        if (v.is_string())
            for (const std::string& c : p.choices)
                if (v.get<std::string>() == c) return;
        std::string options;
        for (const std::string& c : p.choices) options += (options.empty() ? "\"" : ", \"") + c + "\"";
        fault(generator, p.name, "must be one of " + options + ", not " + typeName(v));
    }
}

// Null means that everything is left at its default. The cross-parameter check still runs then, so
// a generator's defaults have to agree with one another.
void validate(const MeshGenerator& g, const json& params) {
    if (params.is_null()) {
        if (g.check) g.check(MeshParams(g.info, params));
        return;
    }
    if (!params.is_object())
        throw LoadError::unplaced("", "parameters of mesh generator \"" + g.info.name + "\" must be an object, not " +
                                  typeName(params));
    // Walks the given names and not the declared ones, so a misspelt parameter is reported instead
    // of being ignored, while one left out needs no test.
    for (auto it = params.begin(); it != params.end(); ++it) {
        const MeshParamInfo* declared = nullptr;
        for (const MeshParamInfo& p : g.info.params)
            if (p.name == it.key()) declared = &p;
        if (!declared) {
            std::string known;
            for (const MeshParamInfo& p : g.info.params) known += (known.empty() ? "" : ", ") + p.name;
            fault(g.info.name, it.key(), "does not exist (known: " + known + ")");
        }
        checkValue(g.info.name, *declared, it.value());
    }
    // Has to come after the loop: the check converts values and indexes arrays, which is sound
    // once their types and lengths have been tested.
    if (g.check) g.check(MeshParams(g.info, params));
}

}  // namespace

// Names must be unique because lookup stops at the first match, so a second generator of the same
// name could not be reached. The names of the built-in shapes count as taken too.
void registerMeshGenerator(MeshGenerator generator) {
    if (findGenerator(generator.info.name))
        throw std::logic_error("mesh generator \"" + generator.info.name + "\" is registered twice");
    generators().push_back(std::move(generator));
}

const std::vector<MeshGeneratorInfo>& meshGenerators() {
    // Registrations happen before main(); the list is read after.
    static std::vector<MeshGeneratorInfo> infos;
    // The list only grows, so a different size is enough to show that the copy is out of date.
    // Refilling it invalidates pointers to its elements, whereas findMeshGenerator points into the
    // generator list itself and is not affected.
    if (infos.size() != generators().size()) {
        infos.clear();
        for (const MeshGenerator& g : generators()) infos.push_back(g.info);
    }
    return infos;
}

// Gives null for an unknown name where requireGenerator throws, which lets MeshRenderer::buildMesh
// tell a bad name from a bad parameter.
const MeshGeneratorInfo* findMeshGenerator(const std::string& name) {
    const MeshGenerator* g = findGenerator(name);
    return g ? &g->info : nullptr;
}

// Returning normally also proves that the name exists; sharedProceduralMesh depends on this when
// it uses the result of findMeshGenerator without a null test.
void validateMeshParams(const std::string& generator, const nlohmann::json& params) {
    validate(requireGenerator(generator), params);
}

MeshData makeProceduralMesh(const std::string& generator, const nlohmann::json& params) {
    const MeshGenerator& g = requireGenerator(generator);
    // Repeated even when the caller has validated already, so that a direct call gives the build
    // function the same guarantees.
    validate(g, params);
    return g.build(MeshParams(g.info, params));
}

}  // namespace fb
