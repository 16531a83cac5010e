/*
 * Owns the object tree and takes its components through joining, starting, updating and
 * destruction. A scene is built first, then activate attaches and enables it; after that the frame
 * loop calls runStarts, runFrameHooks and endOfFrame in that order. Destruction requests only mark
 * and queue, so the tree stays intact for the frame's hooks until endOfFrame detaches and releases
 * the targets. The behaviour and camera lists and the queues own nothing: the queues hold Ref
 * handles, while the raw lists depend on matching register and unregister calls.
 */
#include "engine/scene/scene.hpp"

#include <algorithm>

#include "engine/app/engine.hpp"
#include "engine/scene/camera.hpp"
#include "engine/scene/hooked_component.hpp"

namespace fb {

Scene::Scene(Engine& engine, std::string name, int buildIndex)
    : engine_(engine), name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() {
    if (activated_ && !unloaded_) unload();
}

Object* Scene::create(std::string name, Object* parent, bool join) {
    auto o = std::make_shared<Object>(*this, std::move(name));
    Object* raw = o.get();
    if (parent) {
        // A fresh transform starts dirty, so it can be linked without markDirty and still keep the
        // rule that a dirty transform has only dirty descendants.
        raw->transform_.parent_ = &parent->transform_;
        parent->transform_.children_.push_back(std::move(o));
        raw->activeInHierarchy_ = parent->activeInHierarchy();
    } else {
        roots_.push_back(std::move(o));
    }
    // Objects made while the scene runs join it at once; objects of a scene
    // being built join when it is activated.
    if (join && activated_ && !unloaded_) raw->attached_ = true;
    return raw;
}

void Scene::joinSubtree(Object& root) {
    std::vector<Object*> all;
    std::function<void(Object&)> collect = [&](Object& o) {
        // An already attached object is skipped with its whole subtree, so its hooks do not run a
        // second time.
        if (o.attached_) return;
        o.attached_ = true;
        all.push_back(&o);
        for (auto& c : o.transform().children()) collect(*c);
    };
    collect(root);
    for (Object* o : all)
        for (std::size_t i = 0; i < o->components_.size(); ++i) o->components_[i]->notifyAttached();
    // A second pass, so that an enable hook finds the whole subtree attached.
    for (Object* o : all)
        for (std::size_t i = 0; i < o->components_.size(); ++i) o->components_[i]->notifyLiveChanged();
}

namespace {
void walk(const std::shared_ptr<Object>& o, const std::function<void(Object&)>& fn) {
    fn(*o);
    // Index loop: fn may add children.
    const auto& kids = o->transform().children();
    for (std::size_t i = 0; i < kids.size(); ++i) walk(kids[i], fn);
}

template <class Pred>
Object* findFirst(const std::vector<std::shared_ptr<Object>>& list, Pred&& pred) {
    for (auto& o : list) {
        if (!o->activeInHierarchy()) continue;  // an inactive parent hides its subtree
        if (pred(*o)) return o.get();
        if (Object* hit = findFirst(o->transform().children(), pred)) return hit;
    }
    return nullptr;
}

void splitPath(const std::string& path, std::vector<std::string>& parts) {
    std::size_t start = 0;
    // "a/b" gives a and b, "a//b" has an empty name in the middle, and an empty path still gives
    // one empty part, which findByPath rejects.
    while (true) {
        const auto slash = path.find('/', start);
        parts.push_back(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
}
}  // namespace

void Scene::forEach(const std::function<void(Object&)>& fn) const {
    for (std::size_t i = 0; i < roots_.size(); ++i) walk(roots_[i], fn);
}

Object* Scene::find(const std::string& name) const {
    return findFirst(roots_, [&](const Object& o) { return o.name() == name; });
}

Object* Scene::findWithTag(const std::string& tag) const {
    return findFirst(roots_, [&](const Object& o) { return o.tag() == tag; });
}

std::vector<Object*> Scene::findAllWithTag(const std::string& tag) const {
    std::vector<Object*> out;
    forEach([&](Object& o) {
        if (o.activeInHierarchy() && o.tag() == tag) out.push_back(&o);
    });
    return out;
}

Object* findByPath(const std::vector<Object*>& roots, const std::string& path, bool* ambiguous) {
    if (ambiguous) *ambiguous = false;
    std::vector<std::string> parts;
    splitPath(path, parts);
    if (parts.empty() || parts[0].empty()) return nullptr;

    // Follows the remaining names down from each candidate start.
    auto descend = [&](std::vector<Object*> current) -> std::vector<Object*> {
        // Keeps every match at each level: two roots named A are no conflict for "A/B" if only one
        // of them has a child B.
        for (std::size_t i = 1; i < parts.size(); ++i) {
            std::vector<Object*> next;
            for (Object* o : current)
                for (auto& c : o->transform().children())
                    if (c->name() == parts[i]) next.push_back(c.get());
            current = std::move(next);
        }
        return current;
    };

    std::vector<Object*> starts;
    for (Object* r : roots)
        if (r->name() == parts[0]) starts.push_back(r);
    std::vector<Object*> hits = descend(starts);
    // No root led to a match, so the first name is sought in the whole forest. Here a repeated
    // first name is ambiguous at once, even if only one candidate has the remaining names below
    // it.
    if (hits.empty()) {
        starts.clear();
        std::function<void(Object&)> collect = [&](Object& o) {
            if (o.name() == parts[0]) starts.push_back(&o);
            for (auto& c : o.transform().children()) collect(*c);
        };
        for (Object* r : roots) collect(*r);
        if (starts.size() > 1) {
            if (ambiguous) *ambiguous = true;
            return nullptr;
        }
        hits = descend(starts);
    }
    if (hits.size() > 1) {
        if (ambiguous) *ambiguous = true;
        return nullptr;
    }
    return hits.empty() ? nullptr : hits[0];
}

Object* Scene::findPath(const std::string& path, bool* ambiguous) const {
    std::vector<Object*> roots;
    for (auto& r : roots_) roots.push_back(r.get());
    return findByPath(roots, path, ambiguous);
}

void Scene::destroy(Object* o, float delaySeconds) {
    if (!o) return;
    if (delaySeconds > 0) {
        // The pending flags stay unset until the delay is over. A zero or negative delay is
        // handled at once below.
        delayedDestroys_.push_back({Ref<Object>(o), engine_.time() + delaySeconds});
        return;
    }
    if (o->destroyPending_) return;
    engine_.events().emit("destroy", {{"object", o->path()}});
    // The whole subtree is marked, but only its top is queued, as destroyNow takes the descendants
    // along.
    std::function<void(Object&)> mark = [&](Object& x) {
        x.destroyPending_ = true;
        for (auto& c : x.transform().children()) mark(*c);
    };
    mark(*o);
    destroyQueue_.push_back(Ref<Object>(o));
}

void Scene::destroyComponent(Component* c) {
    if (!c || c->removalPending()) return;
    c->markRemovalPending();
    componentDestroyQueue_.push_back(Ref<Component>(c));
}

Camera* Scene::mainCamera() const {
    // An active camera tagged MainCamera wins wherever it stands in the list; otherwise the
    // earliest registered active one is returned, or null.
    Camera* first = nullptr;
    for (Camera* c : cameras_) {
        if (!c->isActiveAndEnabled()) continue;
        if (c->object().tag() == "MainCamera") return c;
        if (!first) first = c;
    }
    return first;
}

void Scene::registerCamera(Camera* c) { cameras_.push_back(c); }
void Scene::unregisterCamera(Camera* c) {
    if (!unloading_) std::erase(cameras_, c);
}

void Scene::registerBehaviour(HookedComponent* b) {
    b->sceneSlot = behaviours_.size();
    behaviours_.push_back(b);
}

void Scene::unregisterBehaviour(HookedComponent* b) {
    // The slot is checked against the pointer, so a second call changes nothing in the list. The
    // entry is nulled, not erased, because runFrameHooks may be iterating and the other slots must
    // keep their indices.
    if (!unloading_ && b->sceneSlot < behaviours_.size() && behaviours_[b->sceneSlot] == b) {
        behaviours_[b->sceneSlot] = nullptr;
        compactBehaviours_ = true;
    }
    b->sceneSlot = static_cast<std::size_t>(-1);
}

void Scene::queueStart(HookedComponent* b) { startQueue_.push_back(Ref<HookedComponent>(b)); }

void Scene::activate() {
    if (activated_) return;
    // Set before the hooks run, so objects they create join through create() and need no place in
    // the list below.
    activated_ = true;
    // Every object joins before any enable hook runs, so that they see a complete scene.
    std::vector<Object*> all;
    forEach([&](Object& o) {
        o.attached_ = true;
        all.push_back(&o);
    });
    for (Object* o : all)
        for (std::size_t i = 0; i < o->components_.size(); ++i) o->components_[i]->notifyAttached();
    for (Object* o : all)
        for (std::size_t i = 0; i < o->components_.size(); ++i) o->components_[i]->notifyLiveChanged();
}

void Scene::runStarts() {
    // Start hooks may add behaviours that start in the same slot.
    while (!startQueue_.empty()) {
        std::vector<Ref<HookedComponent>> batch;
        // Hooks may queue more while this batch is iterated; the swap sends those to a fresh list.
        batch.swap(startQueue_);
        for (auto& ref : batch) {
            HookedComponent* b = ref.get();
            // An entry that fails these tests is dropped, so a behaviour that is inactive now
            // starts only after another queueStart.
            if (!b || b->started() || !b->isActiveAndEnabled() || !b->hookable()) continue;
            b->markStarted();
            b->start();
        }
    }
}

void Scene::runFrameHooks() {
    // Behaviours added during this loop are appended and not yet started, so they wait.
    for (std::size_t i = 0; i < behaviours_.size(); ++i) {
        HookedComponent* b = behaviours_[i];
        if (!b || !b->started() || !b->isActiveAndEnabled() || !b->hookable()) continue;
        b->update();
    }
}

void Scene::detachSubtree(Object& o) {
    // Children first, as they go before their parent.
    const auto& kids = o.transform().children();
    for (std::size_t i = 0; i < kids.size(); ++i) detachSubtree(*kids[i]);
    for (std::size_t i = 0; i < o.components_.size(); ++i) o.components_[i]->notifyDetached();
}

void Scene::destroyNow(Object* o) {
    // Keeps the object alive after the list drops it, as parent_ is still written below.
    std::shared_ptr<Object> keep = o->shared_from_this();
    detachSubtree(*o);
    auto& list = o->transform_.parent_ ? o->transform_.parent_->children_ : roots_;
    list.erase(std::remove(list.begin(), list.end(), keep), list.end());
    o->transform_.parent_ = nullptr;
}

void Scene::endOfFrame() {
    const double now = engine_.time();
    for (auto& d : delayedDestroys_) {
        // The small tolerance absorbs rounding: with due at 2.0, a frame at 1.9999995 already
        // counts.
        if (d.object && now + 1e-6 >= d.due) {
            destroy(d.object.get());
            d.object.reset();
        }
    }
    std::erase_if(delayedDestroys_, [](const DelayedDestroy& d) { return !d.object; });

    // Disable hooks may destroy more; keep going until nothing is queued.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        std::vector<Ref<Component>> comps;
        comps.swap(componentDestroyQueue_);
        for (auto& ref : comps) {
            Component* c = ref.get();
            if (!c) continue;
            Object& owner = c->object();
            c->notifyDetached();
            auto& list = owner.components_;
            // Moving entries over the removed one can free c here, so the test compares the
            // address alone.
            list.erase(std::remove_if(list.begin(), list.end(),
                                      [c](const std::shared_ptr<Component>& p) { return p.get() == c; }),
                       list.end());
        }
        std::vector<Ref<Object>> objs;
        objs.swap(destroyQueue_);
        // A child queued on its own may have gone with its parent earlier in this batch; its Ref
        // then reads null.
        for (auto& ref : objs)
            if (Object* o = ref.get()) destroyNow(o);
    }

    if (compactBehaviours_) {
        std::erase(behaviours_, nullptr);
        // Slots must match positions again, or unregisterBehaviour would miss its entry.
        for (std::size_t i = 0; i < behaviours_.size(); ++i) behaviours_[i]->sceneSlot = i;
        compactBehaviours_ = false;
    }
}

void Scene::unload() {
    if (unloaded_) return;
    for (auto* s : systemOrder_) s->shutdown();
    // From here unregisterCamera and unregisterBehaviour leave their lists alone, so detaching
    // does not remove entries one by one.
    unloading_ = true;
    for (std::size_t i = 0; i < roots_.size(); ++i) detachSubtree(*roots_[i]);
    unloaded_ = true;
    // Free objects before the systems, which their components no longer use.
    roots_.clear();
    behaviours_.clear();
    startQueue_.clear();
    systems_.clear();
    systemOrder_.clear();
}

}  // namespace fb
