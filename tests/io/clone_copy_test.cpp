// Clones copied straight from built objects come out as the ones built from
// JSON: the same objects, components, fields, references, tags, active flags
// and transforms.
#include <gtest/gtest.h>

#include <map>

#include "engine/core/error.hpp"
#include "engine/io/scene_builder.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "tests/support/harness.hpp"

namespace fb {

// A label with no copy of its own: a clone assigns it or writes it out.
struct CloneLabel {
    std::string text;
};
template <>
struct FieldTraits<CloneLabel> {
    // The type is checked before get(), so a value that is not a string is reported through the
    // context, which knows the place in the file.
    static void read(CloneLabel& v, const nlohmann::json& j, ReadContext& ctx) {
        if (!j.is_string()) ctx.fail("expected a label");
        v.text = j.get<std::string>();
    }
    static nlohmann::json write(const CloneLabel& v, const WriteContext&) { return v.text; }
};

// A pointer with no copy of its own that holds a reference: only JSON carries it over.
struct ClonePointer {
    Ref<Object> at;
};
template <>
struct FieldTraits<ClonePointer> {
    static void read(ClonePointer& v, const nlohmann::json& j, ReadContext& ctx) {
        // Handing over to the traits of Ref<Object> makes "@Pod/Seed" resolve here just as it does
        // in a plain reference field.
        FieldTraits<Ref<Object>>::read(v.at, j, ctx);
    }
    static nlohmann::json write(const ClonePointer& v, const WriteContext& ctx) {
        // The context goes along so that its refToken, where one is set, also names this inner
        // reference.
        return FieldTraits<Ref<Object>>::write(v.at, ctx);
    }
};

}  // namespace fb

using namespace fb;
using fb::test::Harness;

namespace {

enum class Mood { Calm, Busy };
const EnumNames<Mood> kMoodNames = {{"calm", Mood::Calm}, {"busy", Mood::Busy}};

}  // namespace

namespace fb {
// This specialisation has to stand before the description of cloneProbe below, whose mood field
// uses it, and inside fb, where FieldTraits is declared.
template <>
struct FieldTraits<Mood> : EnumFieldTraits<Mood, kMoodNames> {};
}  // namespace fb

namespace {

// Holds one field for each kind of value a clone must carry: references to objects, to a component
// and in a list, plain numbers, text, vectors, a colour, an enum, a list of floats and a type
// without a copy of its own.
class cloneProbe : public Behaviour {
    FB_BEHAVIOUR(cloneProbe)
public:
    Ref<Object> inside, outside;
    Ref<BoxCollider> box;
    std::vector<Ref<Object>> many;
    int level = 0;
    float speed = 1;
    std::string note;
    Vec3 aim{0};
    Quat turn{1, 0, 0, 0};
    Color tint;
    Mood mood = Mood::Calm;
    std::vector<float> steps;
    CloneLabel label;
    // Described as state rather than as a field, so it is not carried over: each copy counts from
    // zero and reads 1 after its own onLoaded call.
    int loadedHooks = 0;  // onLoaded calls this copy heard

protected:
    void onLoaded() override { ++loadedHooks; }
};
FB_DESCRIBE(cloneProbe) {
    d.field("inside", &cloneProbe::inside)
        .field("outside", &cloneProbe::outside)
        .field("box", &cloneProbe::box)
        .field("many", &cloneProbe::many)
        .field("level", &cloneProbe::level)
        .field("speed", &cloneProbe::speed)
        .field("note", &cloneProbe::note)
        .field("aim", &cloneProbe::aim)
        .field("turn", &cloneProbe::turn)
        .field("tint", &cloneProbe::tint)
        .field("mood", &cloneProbe::mood)
        .field("steps", &cloneProbe::steps)
        .field("label", &cloneProbe::label);
    d.state("loadedHooks", &cloneProbe::loadedHooks);
}

// Puts both types without a copy side by side, so that a template can use the label alone or the
// label together with the pointer.
class clonePointerProbe : public Behaviour {
    FB_BEHAVIOUR(clonePointerProbe)
public:
    ClonePointer pointer;
    CloneLabel label;
};
FB_DESCRIBE(clonePointerProbe) {
    d.field("pointer", &clonePointerProbe::pointer).field("label", &clonePointerProbe::label);
}

// A piece: a body with a collider and a mesh, an inactive part, and a brain
// that refers inside the piece (an object, a component, a list).
const char* kPiece = R"({"name": "Piece", "tag": "piece", "position": [1, 2, 3], "rotation": [10, 20, 30],
    "scale": [1, 2, 1], "children": [
      {"name": "Body", "tag": "body", "components": [
         {"type": "box_collider", "size": [0.5, 0.5, 0.5], "enabled": false},
         {"type": "mesh", "generator": "rounded_box", "params": {"size": [0.5, 0.5, 0.5]},
          "material": {"color": "#e0a040"}}],
       "children": [{"name": "Cap", "position": [0, 0.3, 0], "quaternion": [0, 0.6, 0, 0.8]}]},
      {"name": "Spare", "active": false, "scale": 3},
      {"name": "Brain", "behaviours": [{"type": "cloneProbe", "inside": "@Piece/Body/Cap",
          "box": "@Piece/Body", "many": ["@Piece/Spare", null, "@Piece"], "level": 4, "speed": 2.5,
          "note": "hello", "aim": [1, 0, -1], "turn": [0, 0, 0.6, 0.8], "tint": "#336699", "mood": "busy",
          "steps": [1, 2, 3], "label": "tall"}]}]})";

// An object tree written out with its references relative to itself ("@in k"
// for its own k-th object depth first, "@out PATH" for the rest), each
// object's state as the dump writes it, and where it stands in the world.
nlohmann::json relative(const Object& root) {
    std::map<const Object*, int> inside;
    std::function<void(const Object&)> number = [&](const Object& o) {
        // The size is read before the insertion, so the root gets 0. In the piece, Piece is 0,
        // Body 1, Cap 2, Spare 3 and Brain 4.
        inside.emplace(&o, int(inside.size()));
        for (auto& c : o.transform().children()) number(*c);
    };
    number(root);
    WriteContext ctx;
    // Two copies of one tree live at different addresses and may have different paths, so plain
    // paths would make them differ. With numbers, the reference to Cap reads "in 2" in every copy,
    // while a reference that wrongly still points into the original reads "out ..." and shows up
    // as a difference.
    ctx.refToken = [&](const Object* o) {
        auto it = inside.find(o);
        return it != inside.end() ? "in " + std::to_string(it->second) : "out " + o->path();
    };
    nlohmann::json out = {{"description", SceneBuilder::describe(root, ctx)}, {"objects", nlohmann::json::array()}};
    // Walks in the same order as the numbering above, so entry k of "objects" belongs to the
    // object called "in k".
    std::function<void(const Object&)> list = [&](const Object& o) {
        nlohmann::json entry = {{"activeInHierarchy", o.activeInHierarchy()}};
        // The components of an object all write into the same entry.
        for (auto& c : o.components()) c->dump(entry);
        out["objects"].push_back(entry);
        for (auto& c : o.transform().children()) list(*c);
    };
    list(root);
    return out;
}

// Equal, numbers within rounding (a live transform's rotation is normalised
// once more as the copy reads it).
void expectAlike(const nlohmann::json& a, const nlohmann::json& b, const std::string& at = "") {
    // Numbers come first because an integer and a float of equal value have different JSON types
    // and would fail the type check below.
    if (a.is_number() && b.is_number()) {
        EXPECT_NEAR(a.get<double>(), b.get<double>(), 1e-6) << at;
    } else if (a.is_structured() && b.is_structured() && a.type() == b.type() && a.size() == b.size()) {
        if (a.is_array())
            for (std::size_t i = 0; i < a.size(); ++i) expectAlike(a[i], b[i], at + "/" + std::to_string(i));
        else
            for (auto& item : a.items()) {
                // Stops before b[...] is used with an absent key, which a const json does not
                // allow. It leaves only this call, so the callers go on comparing the rest.
                ASSERT_TRUE(b.contains(item.key())) << at << "/" << item.key();
                expectAlike(item.value(), b[item.key()], at + "/" + item.key());
            }
    } else {
        EXPECT_EQ(a, b) << at;
    }
}

// Uses the same text as piecePrefab(), so the instance the loader builds and the clones made later
// start from one description. The Spawner is there only to call instantiate().
std::string sceneWithPiece() {
    return std::string(R"({"templates": {"Piece": )") + kPiece + R"(}, "objects": [{"name": "Target"},
        {"template": "Piece"}, {"name": "Spawner", "behaviours": [{"type": "cloneProbe"}]}]})";
}

Prefab piecePrefab() { return Prefab{"Piece", "test.json", "/templates/Piece", nlohmann::json::parse(kPiece)}; }

}  // namespace

TEST(CloneCopy, ATemplateCloneEqualsTheInstanceBuiltFromItsDescription) {
    auto h = Harness::json(sceneWithPiece());
    const Prefab prefab = piecePrefab();
    const Object& instance = h->object("Piece");
    // Written out before any clone exists, and used as the yardstick for all three.
    const nlohmann::json built = relative(instance);
    Behaviour& spawner = *h->object("Spawner").get<cloneProbe>();
    // The first clone builds the template for the scene; the rest copy that.
    for (int i = 0; i < 3; ++i) {
        Object* copy = spawner.instantiate(prefab);
        ASSERT_NE(copy, nullptr);
        // Exact equality is asked for here, without the tolerance of expectAlike(), since both
        // sides come from the same description.
        EXPECT_EQ(relative(*copy), built) << "clone " << i;
        auto* probe = copy->transform().child(2).object().get<cloneProbe>();
        // Equal descriptions show the shape; the pointers show that each copy refers to its own
        // parts. Child 2 is Brain, and child 0 of child 0 is Cap.
        EXPECT_EQ(probe->inside.get(), &copy->transform().child(0).child(0).object()) << i;
        // The text names the object Body, and the field's type picks the box collider on it.
        EXPECT_EQ(probe->box.get(), copy->transform().child(0).object().get<BoxCollider>()) << i;
        EXPECT_EQ(probe->many[2].get(), copy) << i;
        EXPECT_EQ(probe->loadedHooks, 1) << i;
        EXPECT_EQ(copy->transform().position(), instance.transform().position());
        EXPECT_EQ(copy->transform().rotation(), instance.transform().rotation());
    }
    // One record for each instantiate() call; building the template for the first clone adds none.
    EXPECT_EQ(h->count("clone"), 3u);
}

TEST(CloneCopy, ALiveCloneDescribesAsItsOriginal) {
    auto h = Harness::json(sceneWithPiece());
    h->frames(1);
    Object& original = h->object("Piece");
    // Changes made while the game runs travel with the copy.
    original.transform().child(0).object().get<MeshRenderer>()->setColor(Color{0.2f, 0.4f, 0.6f, 1});
    original.transform().child(0).child(0).object().setTag("cap");
    original.transform().child(0).child(0).object().setActive(false);
    // The squares sum to 0.81 + 0.01 + 0.04 + 0.09 = 0.95, so this is not of unit length, and the
    // comparison below allows for rounding.
    original.transform().setLocalRotation(Quat(0.9f, 0.1f, 0.2f, 0.3f));
    auto* brain = original.transform().child(2).object().get<cloneProbe>();
    brain->level = 9;
    brain->label.text = "short";
    brain->outside = &h->object("Spawner");
    // The list now holds Spare, null, Piece and Target: two references that must move to the copy,
    // one empty, and one that must stay as it is.
    brain->many.push_back(&h->object("Target"));
    brain->setEnabled(false);
    // Taken before the clone is made, so the copy is held against the original as it stood at that
    // moment.
    const nlohmann::json before = relative(original);

    Object* copy = h->object("Spawner").get<cloneProbe>()->instantiate(original);
    ASSERT_NE(copy, nullptr);
    expectAlike(relative(*copy), before);
    auto* probe = copy->transform().child(2).object().get<cloneProbe>();
    EXPECT_EQ(probe->inside.get(), &copy->transform().child(0).child(0).object());
    EXPECT_EQ(probe->many[0].get(), &copy->transform().child(1).object());
    // An empty reference keeps its slot; if it were dropped, the two entries after it would move
    // up.
    EXPECT_EQ(probe->many[1].get(), nullptr);
    EXPECT_EQ(probe->many[2].get(), copy);
    EXPECT_EQ(probe->many[3].get(), &h->object("Target"));
    // Spawner lies outside the cloned tree, so the copy refers to the very same object.
    EXPECT_EQ(probe->outside.get(), &h->object("Spawner"));
    EXPECT_FALSE(probe->enabled());
    EXPECT_EQ(probe->loadedHooks, 1) << "run-time state starts afresh";
    EXPECT_EQ(copy->transform().child(0).object().get<MeshRenderer>()->color(), (Color{0.2f, 0.4f, 0.6f, 1}));
    EXPECT_EQ(copy->transform().child(0).object().get<MeshRenderer>()->mesh(),
              original.transform().child(0).object().get<MeshRenderer>()->mesh())
        << "alike meshes are shared";
}

TEST(CloneCopy, ATemplateWhoseFieldHasNoCopyStillClones) {
    // A label without a copy is carried over as it stands; a pointer that holds
    // a reference sends the whole template through JSON.
    struct Case {
        const char* what;
        const char* behaviours;
    };
    const Case cases[] = {
        {"label only", R"([{"type": "clonePointerProbe", "label": "blue"}])"},
        {"pointer", R"([{"type": "clonePointerProbe", "label": "blue", "pointer": "@Pod/Seed"}])"},
    };
    for (const Case& c : cases) {
        auto h = Harness::json(R"({"objects": [{"name": "Spawner", "behaviours": [{"type": "cloneProbe"}]}]})");
        // The description has no name of its own. The root takes the prefab's name, Pod, and
        // "@Pod/Seed" is resolved against that name.
        const std::string pod =
            std::string(R"({"children": [{"name": "Seed"}, {"name": "Shell", "behaviours": )") + c.behaviours + "}]}";
        const Prefab prefab{"Pod", "pod.json", "/templates/Pod", nlohmann::json::parse(pod)};
        Behaviour& spawner = *h->object("Spawner").get<cloneProbe>();
        Object* first = spawner.instantiate(prefab);
        // The second clone matters as much as the first: the first has to build the template,
        // while this one can start from what was built.
        Object* second = spawner.instantiate(prefab);
        for (Object* copy : {first, second}) {
            ASSERT_NE(copy, nullptr) << c.what;
            EXPECT_EQ(copy->name(), "Pod") << c.what;
            auto* probe = copy->transform().child(1).object().get<clonePointerProbe>();
            ASSERT_NE(probe, nullptr) << c.what;
            EXPECT_EQ(probe->label.text, "blue") << c.what;
            if (std::string(c.what) == "pointer") {
                EXPECT_EQ(probe->pointer.at.get(), &copy->transform().child(0).object())
                    << "each copy names its own seed";
            }
        }
        // In the pointer case both sides write the reference as "in 1", though each points at its
        // own Seed.
        EXPECT_EQ(relative(*first), relative(*second)) << c.what;
    }
}

TEST(CloneCopy, ALiveCloneCarriesAFieldWithoutACopyThroughJson) {
    auto h = Harness::json(R"({"objects": [{"name": "Spawner", "behaviours": [{"type": "cloneProbe"}]},
        {"name": "Pod", "children": [{"name": "Seed"},
           {"name": "Shell", "behaviours": [
              {"type": "clonePointerProbe", "label": "blue", "pointer": "@Pod/Seed"}]}]}]})");
    h->frames(1);
    Object* copy = h->object("Spawner").get<cloneProbe>()->instantiate(h->object("Pod"));
    auto* probe = copy->transform().child(1).object().get<clonePointerProbe>();
    EXPECT_EQ(probe->label.text, "blue");
    // The original's Seed has the same path text, so comparing addresses is what shows that the
    // reference moved to the copy.
    EXPECT_EQ(probe->pointer.at.get(), &copy->transform().child(0).object());
}

TEST(CloneCopy, AFaultFoundWhenATemplateCopyLoadsIsReportedEveryTime) {
    auto h = Harness::json(R"({"objects": [{"name": "Spawner", "behaviours": [{"type": "cloneProbe"}]}]})");
    const Prefab prefab{"Bad", "bad.json", "/templates/Bad", nlohmann::json::parse(R"({"children": [{"name": "Part",
        "components": [{"type": "mesh", "generator": "sphere", "params": {"radius": -1}}]}]})")};
    Behaviour& spawner = *h->object("Spawner").get<cloneProbe>();
    // A second attempt shows that the first failure leaves nothing behind that would let a later
    // clone pass without the error.
    for (int i = 0; i < 2; ++i) {
        try {
            spawner.instantiate(prefab);
            ADD_FAILURE() << "no error, attempt " << i;
        } catch (const LoadError& e) {
            EXPECT_EQ(e.file(), "bad.json") << i;
            // The prefab's own path, "/templates/Bad", comes first, followed by the way from the
            // template's root down to the radius.
            EXPECT_EQ(e.jsonPath(), "/templates/Bad/children/0/components/0/params/radius") << i;
        }
    }
    // Objects are taken away at the end of a frame, so one has to run before the lookup.
    h->frames(1);
    EXPECT_EQ(h->tryObject("Bad"), nullptr) << "a failed copy is taken away";
}
