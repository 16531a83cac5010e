/*
 * Converts field values between JSON and C++ types, checking the shape on the way in and writing
 * plain JSON values on the way out. Readers report a mismatch through ReadContext::fail, which
 * always throws, so the code after a failed check relies on never being reached. The vector and
 * quaternion readers share readFloats. A component reference is split by splitComponentIndex into
 * the text before its '#' and a number.
 */
#include "engine/fields/field_traits.hpp"

#include <cctype>
#include <cmath>
#include <limits>

namespace fb {

namespace {
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    // The cast matters because tolower is undefined for a negative char, which a non-ASCII byte
    // can be.
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}
template <int N>
void readFloats(float* out, const nlohmann::json& j, ReadContext& ctx, const char* what) {
    if (!j.is_array() || j.size() != N) ctx.fail(std::string("expected ") + what);
    for (int i = 0; i < N; ++i) {
        if (!j[i].is_number()) ctx.fail(std::string("expected ") + what);
        out[i] = j[i].get<float>();
        // Checked after narrowing: 1e39 is finite as a double but not as a float. Elements already
        // stored in out stay changed when this throws.
        if (!std::isfinite(out[i])) ctx.fail("expected finite numbers");
    }
}
}  // namespace

void ReadContext::fail(const std::string& fault) const {
    // Without a file name the error is raised unplaced, carrying just the path and the fault.
    if (file.empty()) throw LoadError::unplaced(path, fault);
    throw LoadError(file, path, fault);
}

void FieldTraits<bool>::read(bool& v, const nlohmann::json& j, ReadContext& ctx) {
    if (!j.is_boolean()) ctx.fail("expected true or false");
    v = j.get<bool>();
}
nlohmann::json FieldTraits<bool>::write(const bool& v, const WriteContext&) { return v; }

void FieldTraits<int>::read(int& v, const nlohmann::json& j, ReadContext& ctx) {
    if (!j.is_number_integer()) ctx.fail("expected an integer");
    const auto x = j.get<long long>();
    // Compared as long long before narrowing, so 2147483648 is refused instead of wrapping to a
    // negative int.
    if (x < std::numeric_limits<int>::min() || x > std::numeric_limits<int>::max()) ctx.fail("integer out of range");
    v = static_cast<int>(x);
}
nlohmann::json FieldTraits<int>::write(const int& v, const WriteContext&) { return v; }

namespace detail {
double readNumber(const nlohmann::json& j, ReadContext& ctx) {
    if (!j.is_number()) ctx.fail("expected a number");
    const double d = j.get<double>();
    if (!std::isfinite(d)) ctx.fail("expected a finite number");
    return d;
}
nlohmann::json writeNumber(double v) { return v; }
}  // namespace detail

void FieldTraits<std::string>::read(std::string& v, const nlohmann::json& j, ReadContext& ctx) {
    if (!j.is_string()) ctx.fail("expected a string");
    v = j.get<std::string>();
}
nlohmann::json FieldTraits<std::string>::write(const std::string& v, const WriteContext&) { return v; }

void FieldTraits<Vec2>::read(Vec2& v, const nlohmann::json& j, ReadContext& ctx) { readFloats<2>(&v.x, j, ctx, "[x, y]"); }
nlohmann::json FieldTraits<Vec2>::write(const Vec2& v, const WriteContext&) { return {v.x, v.y}; }
void FieldTraits<Vec3>::read(Vec3& v, const nlohmann::json& j, ReadContext& ctx) {
    readFloats<3>(&v.x, j, ctx, "[x, y, z]");
}
nlohmann::json FieldTraits<Vec3>::write(const Vec3& v, const WriteContext&) { return {v.x, v.y, v.z}; }
void FieldTraits<Vec4>::read(Vec4& v, const nlohmann::json& j, ReadContext& ctx) {
    readFloats<4>(&v.x, j, ctx, "[x, y, z, w]");
}
nlohmann::json FieldTraits<Vec4>::write(const Vec4& v, const WriteContext&) { return {v.x, v.y, v.z, v.w}; }
void FieldTraits<Quat>::read(Quat& q, const nlohmann::json& j, ReadContext& ctx) {
    float f[4];
    readFloats<4>(f, j, ctx, "a quaternion [x, y, z, w]");
    // JSON holds x, y, z, w but the Quat constructor takes w first. Normalising makes [0, 0, 0, 2]
    // the identity rotation.
    q = glm::normalize(Quat(f[3], f[0], f[1], f[2]));
}
nlohmann::json FieldTraits<Quat>::write(const Quat& q, const WriteContext&) { return {q.x, q.y, q.z, q.w}; }

void FieldTraits<nlohmann::json>::read(nlohmann::json& v, const nlohmann::json& j, ReadContext&) { v = j; }
nlohmann::json FieldTraits<nlohmann::json>::write(const nlohmann::json& v, const WriteContext&) { return v; }

// Always written as four numbers, so a colour read from a hex string comes back out as an array.
nlohmann::json FieldTraits<Color>::write(const Color& c, const WriteContext&) { return {c.r, c.g, c.b, c.a}; }

void FieldTraits<Color>::read(Color& c, const nlohmann::json& j, ReadContext& ctx) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            float v[4] = {1, 1, 1, 1};
            bool ok = true;
            // Two digits per channel: "#ff8000" gives 1, 128/255 and 0, and alpha keeps its
            // default of 1. A bad digit clears ok and leads to the fail() below.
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
    // The last '#' splits the text, so "a#1#2" gives "a#1" and 2; without one the index is 0.
    const auto hash = ref.rfind('#');
    if (hash == std::string::npos) return {ref, 0};
    const std::string digits = ref.substr(hash + 1);
    // Four digits at most keep std::stoi within int; "door#" and "door#12345" both fail.
    if (digits.empty() || digits.size() > 4) ctx.fail("bad component index in reference \"@" + ref + "\"");
    for (char ch : digits)
        if (!std::isdigit(static_cast<unsigned char>(ch))) ctx.fail("bad component index in reference \"@" + ref + "\"");
    return {ref.substr(0, hash), std::stoi(digits)};
}

}  // namespace fb
