#include "engine/services/prefs.hpp"

namespace fb {

int PrefsStore::getInt(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return 0;
    if (auto* i = std::get_if<int>(&it->second)) return *i;
    return 0;
}

std::string PrefsStore::getString(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return {};
    if (auto* s = std::get_if<std::string>(&it->second)) return *s;
    return {};
}

void PrefsStore::setInt(const std::string& key, int value) {
    values_[key] = value;
    commit();
    if (onSet) onSet(key, value);
}

void PrefsStore::setString(const std::string& key, const std::string& value) {
    values_[key] = value;
    commit();
    if (onSet) onSet(key, value);
}

void PrefsStore::deleteKey(const std::string& key) {
    values_.erase(key);
    commit();
}

nlohmann::json PrefsStore::toJson() const {
    nlohmann::json j = nlohmann::json::object();
    for (auto& [k, v] : values_) std::visit([&](auto&& x) { j[k] = x; }, v);
    return j;
}

}  // namespace fb

namespace fb {

// Placeholder until the file store lands: the store lives in memory.
std::unique_ptr<PrefsStore> PrefsStore::openFile(const std::string&, const std::function<void(const std::string&)>&) {
    return std::make_unique<PrefsStore>();
}

}  // namespace fb
