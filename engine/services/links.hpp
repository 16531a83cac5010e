#pragma once
// Opening external links. Only http and https addresses are opened; anything
// else is refused with a log line and a "link.refused" event.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace fb {

// True for an absolute http:// or https:// URL with a host and no characters
// that a shell or a URL handler could take for something else.
bool isSafeLink(const std::string& url);

class LinksBackend {
public:
    virtual ~LinksBackend() = default;
    virtual void open(const std::string& url) = 0;
};

class RecordingLinks : public LinksBackend {
public:
    void open(const std::string& url) override { opened.push_back(url); }
    std::vector<std::string> opened;
};

// SDL_OpenURL.
std::unique_ptr<LinksBackend> makeDesktopLinks();

class Links {
public:
    using Emit = std::function<void(const char* kind, nlohmann::json fields)>;
    using Log = std::function<void(const std::string&)>;
    Links(std::shared_ptr<LinksBackend> backend, Emit emit, Log log)
        : backend_(std::move(backend)), emit_(std::move(emit)), log_(std::move(log)) {}
    // Returns false when the address was refused.
    bool open(const std::string& url);
    LinksBackend& backend() { return *backend_; }

private:
    std::shared_ptr<LinksBackend> backend_;
    Emit emit_;
    Log log_;
};

}  // namespace fb
