#include "engine/services/links.hpp"

namespace fb {

bool isSafeLink(const std::string& url) {
    const bool http = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
    return http && url.size() < 2048;
}

bool Links::open(const std::string& url) {
    if (!isSafeLink(url)) {
        log_("link refused: " + url);
        emit_("link.refused", {{"url", url}});
        return false;
    }
    emit_("link.open", {{"url", url}});
    backend_->open(url);
    return true;
}

}  // namespace fb
