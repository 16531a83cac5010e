#include "engine/services/links.hpp"

#include <cstdio>

#include <SDL.h>

namespace fb {

namespace {

// Links come from scene data (banner addresses, store pages), so a refusal
// means a mistake in the data, not an attack; still, the check is strict on
// purpose, because whatever passes goes to the system's URL handler.
//
// What passes:
//   scheme  "http://" or "https://", in any letter case;
//   host    dot-separated labels of letters, digits and '-' (a label neither
//           starts nor ends with '-'; no empty label, so no trailing dot);
//           no user-info ("user@host" is how "https://bank.com@evil.io"
//           fools people) and no IPv6 brackets;
//   port    optional ":1" to ":65535";
//   rest    optional, starting with '/', '?' or '#', made of the RFC 3986
//           unreserved characters (letters, digits, - . _ ~), '%' with two hex
//           digits, and the reserved characters / ? # : @ = + , &.
// The other reserved characters ! $ ' ( ) * ; [ ] are refused even though a
// URL may carry them, since they mean something to a shell; so are spaces,
// quotes, backticks, '|', '\', '<', '>', '{', '}', '^', control characters,
// non-ASCII bytes (hosts must come punycoded) and percent-escapes of control
// characters. '&' is allowed only in the query or fragment, where it joins
// parameters, and never doubled. Nothing is ever handed to a shell here
// (SDL_OpenURL passes the address as one argument to the system's opener);
// the refusals are a second line of defence, not the only one.
constexpr size_t kMaxLinkLength = 2048;

bool isAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool startsWithNoCase(const std::string& s, const char* prefix) {
    size_t i = 0;
    for (; prefix[i]; ++i) {
        if (i >= s.size()) return false;
        char a = s[i];
        if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
        if (a != prefix[i]) return false;
    }
    return true;
}

// Parses the host from `i`; returns false when it is not a plain DNS name or IPv4 address.
bool readHost(const std::string& url, size_t& i) {
    const size_t start = i;
    for (;;) {
        const size_t label = i;
        while (i < url.size() && (isAlnum(url[i]) || url[i] == '-')) ++i;
        if (i == label || i - label > 63 || url[label] == '-' || url[i - 1] == '-') return false;
        if (i < url.size() && url[i] == '.') {
            ++i;
            continue;
        }
        break;
    }
    return i - start <= 253;
}

bool readPort(const std::string& url, size_t& i) {
    if (i >= url.size() || url[i] != ':') return true;
    ++i;
    const size_t start = i;
    long port = 0;
    while (i < url.size() && isDigit(url[i]) && i - start < 5) port = port * 10 + (url[i++] - '0');
    if (i == start || (i < url.size() && isDigit(url[i]))) return false;
    return port >= 1 && port <= 65535;
}

bool readRest(const std::string& url, size_t i) {
    if (i == url.size()) return true;
    if (url[i] != '/' && url[i] != '?' && url[i] != '#') return false;
    enum class Part { Path, Query, Fragment } part = Part::Path;
    for (; i < url.size(); ++i) {
        const char c = url[i];
        if (isAlnum(c)) continue;
        switch (c) {
            case '-': case '.': case '_': case '~':
            case '/': case ':': case '@': case '=': case '+': case ',':
                continue;
            case '?':
                if (part == Part::Path) part = Part::Query;
                continue;
            case '#':
                if (part == Part::Fragment) return false;
                part = Part::Fragment;
                continue;
            case '&':
                if (part == Part::Path) return false;
                if (i + 1 < url.size() && url[i + 1] == '&') return false;
                continue;
            case '%': {
                if (i + 2 >= url.size()) return false;
                int hi = hexValue(url[i + 1]), lo = hexValue(url[i + 2]);
                if (hi < 0 || lo < 0) return false;
                int byte = hi * 16 + lo;
                if (byte < 0x20 || byte == 0x7f) return false;  // an escaped newline is still a newline to a handler
                i += 2;
                continue;
            }
            default:
                return false;
        }
    }
    return true;
}

// The refused address as one printable line: control and non-ASCII bytes as \xNN.
std::string printable(const std::string& url) {
    std::string out;
    out.reserve(url.size());
    for (unsigned char c : url) {
        if (c == '\\') {
            out += "\\\\";
        } else if (c < 0x20 || c >= 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

class SdlLinks : public LinksBackend {
public:
    void open(const std::string& url) override {
        if (SDL_OpenURL(url.c_str()) != 0)
            SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "could not open %s: %s", url.c_str(), SDL_GetError());
    }
};

}  // namespace

bool isSafeLink(const std::string& url) {
    if (url.empty() || url.size() > kMaxLinkLength) return false;
    size_t i;
    if (startsWithNoCase(url, "https://")) i = 8;
    else if (startsWithNoCase(url, "http://")) i = 7;
    else return false;
    return readHost(url, i) && readPort(url, i) && readRest(url, i);
}

bool Links::open(const std::string& url) {
    if (!isSafeLink(url)) {
        // Escaped, so that neither the text log nor the JSON event log can be
        // broken by what a bad address carries (newlines, invalid UTF-8).
        const std::string shown = printable(url);
        if (log_) log_("link refused: " + shown);
        if (emit_) emit_("link.refused", {{"url", shown}});
        return false;
    }
    if (emit_) emit_("link.open", {{"url", url}});
    backend_->open(url);
    return true;
}

std::unique_ptr<LinksBackend> makeDesktopLinks() { return std::make_unique<SdlLinks>(); }

}  // namespace fb
