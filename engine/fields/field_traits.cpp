#include "engine/fields/field_traits.hpp"

#include <cctype>

namespace fb {

namespace {
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}
}  // namespace

void FieldTraits<Color>::read(Color& c, const nlohmann::json& j, ReadContext& ctx) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            float v[4] = {1, 1, 1, 1};
            bool ok = true;
            for (std::size_t i = 0; i < (s.size() - 1) / 2; ++i) {
                const int hi = hexDigit(s[1 + 2 * i]), lo = hexDigit(s[2 + 2 * i]);
                if (hi < 0 || lo < 0) ok = false;
                else v[i] = float(hi * 16 + lo) / 255.0f;
            }
            if (ok) {
                c = {v[0], v[1], v[2], v[3]};
                return;
            }
        }
        ctx.fail("expected a colour \"#rrggbb\", \"#rrggbbaa\" or [r, g, b(, a)]");
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        float v[4] = {1, 1, 1, 1};
        for (std::size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number()) ctx.fail("expected colour components as numbers from 0 to 1");
            v[i] = j[i].get<float>();
        }
        c = {v[0], v[1], v[2], v[3]};
        return;
    }
    ctx.fail("expected a colour \"#rrggbb\", \"#rrggbbaa\" or [r, g, b(, a)]");
}

std::pair<std::string, int> splitComponentIndex(const std::string& ref, ReadContext& ctx) {
    const auto hash = ref.rfind('#');
    if (hash == std::string::npos) return {ref, 0};
    const std::string digits = ref.substr(hash + 1);
    if (digits.empty() || digits.size() > 4) ctx.fail("bad component index in reference \"@" + ref + "\"");
    for (char ch : digits)
        if (!std::isdigit(static_cast<unsigned char>(ch))) ctx.fail("bad component index in reference \"@" + ref + "\"");
    return {ref.substr(0, hash), std::stoi(digits)};
}

}  // namespace fb
