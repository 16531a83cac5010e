/*
 * Holds the GLSL bodies for the passes of a frame: shadow depth, lit meshes, backdrop, particles,
 * screen quads and the final copy to the window. Mesh and shadow vertices place their instances
 * through one shared fetch macro, so both passes see the same geometry. Colours are worked out in
 * linear light and encoded to sRGB only in the last pass. The mesh shader writes straight alpha,
 * while billboards and screen quads write colour already multiplied by alpha, so they need
 * different blend functions.
 */
#include "engine/render/shaders.hpp"

namespace fb::shaders {

// Each instance's placement, colour and roughness come from a float texture,
// FramePlan::kInstanceTexels texels per instance, kInstanceRowTexels to a row.
#define FB_INSTANCE_FETCH \
    "uniform highp sampler2D uInstances;\n" \
    "uniform int uInstanceBase;\n" \
    "vec4 instanceTexel(int k) {\n" \
    "    int t = (uInstanceBase + gl_InstanceID) * 9 + k;\n" \
    "    return texelFetch(uInstances, ivec2(t % 1024, t / 1024), 0);\n" \
    "}\n" \
    "mat4 instanceModel() {\n" \
    "    return mat4(instanceTexel(0), instanceTexel(1), instanceTexel(2), instanceTexel(3));\n" \
    "}\n"

// The nine texels of an instance are the model matrix columns (0 to 3), the normal matrix columns
// (4 to 6), the colour (7) and the roughness in x (8). Instance 200, texel 7 is index 1807, which
// is column 783 of row 1. An instance may straddle two rows, so the wrap is worked out per texel.
// uInstanceBase is added because gl_InstanceID starts from 0 in each draw. Roughness 1 gives
// exponent 2 and a highlight scaled to zero; roughness 0 gives exponent 1024. The 9 and 1024 must
// match FramePlan's constants.
const std::string_view meshVertex = FB_INSTANCE_FETCH R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;

uniform mat4 uViewProjection;

out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
flat out float vRoughness;
flat out vec2 vGloss;  // the highlight's exponent and its normalisation, the same over the whole mesh

void main() {
    vec4 world = instanceModel() * vec4(aPosition, 1.0);
    mat3 normalMatrix = mat3(instanceTexel(4).xyz, instanceTexel(5).xyz, instanceTexel(6).xyz);
    vWorldPos = world.xyz;
    vNormal = normalMatrix * aNormal;
    vUv = aUv;
    vColor = aColor * instanceTexel(7);
    vRoughness = instanceTexel(8).x;
    float gloss = 1.0 - clamp(vRoughness, 0.0, 1.0);
    float shininess = exp2(gloss * 9.0 + 1.0);
    vGloss = vec2(shininess, (shininess + 8.0) / 25.1327 * gloss);
    gl_Position = uViewProjection * world;
}
)";

// Points outside the shadow map count as lit. When the first four taps agree, their answer is
// returned at once; otherwise all twelve are averaged. A shadow catcher leaves before the
// lighting: at strength 0.6, full shadow gives alpha 0.6 times the base alpha. Wrapped diffuse
// reaches zero at ndotl -0.4 and is about 0.08 at ndotl 0, whereas the highlight is multiplied by
// ndotl and so never shows on the side turned away. Back faces flip their normal to be lit from
// the side that is seen. In softShoulder a brightest channel of 1.0 becomes about 0.93.
const std::string_view meshFragment = R"(
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;             // linear base colour times vertex colour, straight alpha
flat in float vRoughness;
flat in vec2 vGloss;
out vec4 fragColor;

uniform int uShadowCatcher;
uniform sampler2D uTexture;  // a white texel when the material has none

uniform vec3 uCameraPos;
uniform vec3 uLightDir;      // unit, towards the light
uniform vec3 uLightColor;    // linear, times intensity
uniform vec3 uSkyColor;      // linear, times ambient intensity
uniform vec3 uGroundColor;
uniform vec3 uShadowTint;

uniform sampler2DShadow uShadowMap;
uniform mat4 uShadowMatrix;  // world to shadow map coordinates in [0, 1]
uniform int uShadowOn;
uniform float uShadowStrength;
uniform float uShadowRadius;  // blur radius in shadow map coordinates
uniform float uNormalOffset;  // world units

// Taps over the unit disc: four spread widely, to tell early whether a pixel
// lies in the blur's reach of an edge at all, and eight more (a spiral,
// filling in between) to smooth the ones that do. Each tap is itself a
// filtered comparison of four texels (the map's linear filter), so twelve
// read as smoothly as far more plain ones.
const vec2 kDisc[12] = vec2[12](
    vec2(0.70711, 0.70711), vec2(-0.70711, 0.70711), vec2(-0.70711, -0.70711), vec2(0.70711, -0.70711),
    vec2(0.25000, 0.00000), vec2(-0.31929, 0.29250), vec2(0.04887, -0.55688), vec2(0.40244, 0.52492),
    vec2(-0.73854, -0.13064), vec2(0.69960, -0.44503), vec2(-0.23400, 0.87048), vec2(-0.44627, -0.85927));

// (cos a, sin a) for a in [0, 2pi), within 0.001: the grain of the blur
// needs no more, and a parabola with one correction costs a few
// multiplications where the library's sine and cosine, exact over any angle,
// cost many times that for every pixel of the screen.
float sineAbout(float x) {  // x in [-pi, pi]
    float y = 1.2732395 * x - 0.40528473 * x * abs(x);
    return 0.225 * (y * abs(y) - y) + y;
}
vec2 turnOf(float a) {
    // Half a turn back puts both arguments within [-pi, pi]; the signs undo it.
    float x = a - 3.1415927;
    float xc = x + 1.5707963;
    xc = xc > 3.1415927 ? xc - 6.2831853 : xc;
    return -vec2(sineAbout(xc), sineAbout(x));
}

// 1 in full light, 0 in full shadow.
float keyLightVisibility(vec3 n, float ndotl) {
    if (uShadowOn == 0) return 1.0;
    // Pushing the lookup off the surface along its normal, more so where the
    // light grazes it, keeps a surface from shadowing itself in stripes.
    vec3 p = vWorldPos + n * uNormalOffset * (1.5 - clamp(ndotl, 0.0, 1.0));
    vec4 s = uShadowMatrix * vec4(p, 1.0);
    vec3 c = s.xyz / s.w;
    if (c.z >= 1.0 || c.x <= 0.0 || c.y <= 0.0 || c.x >= 1.0 || c.y >= 1.0) return 1.0;
    // The disc turns from pixel to pixel, so the blur's few taps read as a
    // fine grain instead of banded copies of the shadow's edge.
    float angle = 6.2831853 * fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715))));
    vec2 cs = turnOf(angle);
    mat2 turn = mat2(cs.x, cs.y, -cs.y, cs.x);
    float sum = 0.0;
    for (int i = 0; i < 4; ++i)
        sum += texture(uShadowMap, vec3(c.xy + turn * kDisc[i] * uShadowRadius, c.z));
    if (sum == 0.0 || sum == 4.0) return sum / 4.0;
    for (int i = 4; i < 12; ++i)
        sum += texture(uShadowMap, vec3(c.xy + turn * kDisc[i] * uShadowRadius, c.z));
    return sum / 12.0;
}

// Past 0.8 the brightest channel eases towards 1 instead of clipping, so a
// lit pastel keeps its hue.
vec3 softShoulder(vec3 c) {
    float m = max(max(c.r, c.g), c.b);
    if (m <= 0.8) return c;
    float eased = 0.8 + 0.2 * (1.0 - exp(-(m - 0.8) / 0.2));
    return c * (eased / m);
}

void main() {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 l = uLightDir;
    float ndotl = dot(n, l);
    float visible = keyLightVisibility(n, ndotl);
    float lit = 1.0 - uShadowStrength * (1.0 - visible);

    vec4 base = vColor * texture(uTexture, vUv);
    if (uShadowCatcher != 0) {
        fragColor = vec4(uShadowTint, (1.0 - lit) * base.a);
        return;
    }

    vec3 v = normalize(uCameraPos - vWorldPos);
    float ndotv = max(dot(n, v), 0.0);

    // Wrapped diffuse: light creeps past the terminator like it does on soft plastic.
    const float wrap = 0.4;
    float diffuse = max((ndotl + wrap) / (1.0 + wrap), 0.0);
    diffuse *= diffuse;

    vec3 ambient = mix(uGroundColor, uSkyColor, n.y * 0.5 + 0.5);

    vec3 h = normalize(l + v);
    float gloss = 1.0 - clamp(vRoughness, 0.0, 1.0);
    // Whole powers as products: the same numbers for a fraction of the work.
    float f = 1.0 - max(dot(h, v), 0.0);
    float f2 = f * f;
    float fresnel = 0.04 + 0.96 * (f2 * f2 * f);
    float highlight = pow(max(dot(n, h), 0.0), vGloss.x) * vGloss.y * fresnel * max(ndotl, 0.0);

    // A faint sky-coloured rim keeps the far side of a toy from going flat.
    float r = 1.0 - ndotv;
    float rim = r * r * r * (0.08 + 0.12 * gloss);

    vec3 color = base.rgb * (uLightColor * diffuse * lit + ambient) + uLightColor * highlight * lit + uSkyColor * rim;
    fragColor = vec4(softShoulder(color), base.a);
}
)";

// Reads the position alone, at the same location as the mesh shader, so the same vertex data can
// feed both. The instance texture and uInstanceBase must be set for this program too, or the
// shadows part from their meshes.
const std::string_view shadowVertex = FB_INSTANCE_FETCH R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uLightViewProjection;
void main() {
    gl_Position = uLightViewProjection * instanceModel() * vec4(aPosition, 1.0);
}
)";

// Writes no colour; the depth that rasterisation produces is the whole result.
const std::string_view shadowFragment = R"(
void main() {}
)";

// Needs no vertex buffer: vertex ids 0, 1 and 2 give p = (0,0), (2,0) and (0,2), a triangle from
// (-1,-1) to (3,-1) and (-1,3) that covers the whole screen. vHeight runs from 0 at the bottom
// edge to 1 at the top. The depth comes out as exactly 1, so over a buffer cleared to 1 the depth
// test has to accept equal values.
const std::string_view backdropVertex = R"(
out float vHeight;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vHeight = p.y;
    // At the far plane, behind everything drawn before it.
    gl_Position = vec4(p * 2.0 - 1.0, 1.0, 1.0);
}
)";

// The noise shifts each channel by at most half a code value either way. The clamp must come
// before toLinear, because a negative channel could reach pow, which is undefined there. The
// result is linear like that of the other passes: an sRGB value of 0.5 leaves as about 0.214.
const std::string_view backdropFragment = R"(
in float vHeight;
out vec4 fragColor;
uniform vec3 uTop;     // sRGB
uniform vec3 uBottom;  // sRGB
uniform float uPixels; // screen height

vec3 toLinear(vec3 c) {
    return mix(c / 12.92, pow((c + 0.055) / 1.055, vec3(2.4)), step(vec3(0.04045), c));
}

void main() {
    // Blended in sRGB so the middle of the gradient looks half way; a little
    // noise of one code value hides the eight-bit steps of a gentle gradient.
    vec3 c = mix(uBottom, uTop, clamp(vHeight, 0.0, 1.0));
    float noise = fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715))));
    c += (noise - 0.5) / 255.0;
    fragColor = vec4(toLinear(clamp(c, 0.0, 1.0)), 1.0);
}
)";

// Vertex ids 0 to 3 become the corners (-1,-1), (1,-1), (-1,1) and (1,1), the order of a triangle
// strip. The corner is added after the view transform, which keeps the sprite parallel to the
// screen however the camera turns. aSize is the full width: size 2 reaches 1 unit to each side of
// the centre.
const std::string_view billboardVertex = R"(
layout(location = 0) in vec3 aCentre;
layout(location = 1) in float aSize;
layout(location = 2) in vec4 aColor;    // linear, straight alpha
layout(location = 3) in float aAdditive;

uniform mat4 uView;
uniform mat4 uProjection;

out vec2 vCorner;
out vec4 vColor;
out float vAdditive;

void main() {
    vec2 corner = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1)) * 2.0 - 1.0;
    vCorner = corner;
    vColor = aColor;
    vAdditive = aAdditive;
    vec4 centre = uView * vec4(aCentre, 1.0);
    gl_Position = uProjection * (centre + vec4(corner * aSize * 0.5, 0.0, 0.0));
}
)";

// The colour is multiplied by alpha, and vAdditive lowers only the alpha that is written. With a
// blend of one and one minus source alpha, 0 covers what lies behind and 1 leaves it whole and
// adds light, so both kinds can share one draw.
const std::string_view billboardFragment = R"(
in vec2 vCorner;
in vec4 vColor;
in float vAdditive;
out vec4 fragColor;

void main() {
    float r = length(vCorner);
    if (r >= 1.0) discard;
    // A soft round dot: solid in the middle, fading out towards the rim.
    float a = vColor.a * (1.0 - smoothstep(0.35, 1.0, r));
    fragColor = vec4(vColor.rgb * a, a * (1.0 - vAdditive));
}
)";

// Maps pixels to clip space without flipping y: on a screen 800 wide, x = 200 becomes -0.5.
// aPosition already carries the quad's turn while aLocal does not, so the shape and the visible
// box turn with the quad, and the clip box, tested against gl_FragCoord, stays upright.
const std::string_view screenQuadVertex = R"(
layout(location = 0) in vec2 aPosition;  // pixels from the bottom-left
layout(location = 1) in vec2 aLocal;     // unrotated offset from the quad's centre, pixels
layout(location = 2) in vec4 aShape;     // half width, half height, corner radius, 0 rect / 1 ellipse / 2 ring
layout(location = 3) in vec4 aColor;     // linear, straight alpha
layout(location = 4) in vec2 aUv;
layout(location = 5) in vec4 aFill;      // ring thickness, radial amount, radial start (radians), +1 clockwise / -1
layout(location = 6) in vec4 aVisible;   // visible box in local pixels: min x, min y, max x, max y
layout(location = 7) in vec4 aClip;      // clip box in screen pixels: min x, min y, max x, max y

uniform vec2 uScreenSize;

out vec2 vLocal;
out vec4 vShape;
out vec4 vColor;
out vec2 vUv;
out vec4 vFill;
out vec4 vVisible;
out vec4 vClip;

void main() {
    vLocal = aLocal;
    vShape = aShape;
    vColor = aColor;
    vUv = aUv;
    vFill = aFill;
    vVisible = aVisible;
    vClip = aClip;
    gl_Position = vec4(aPosition / uScreenSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Coverage falls from 1 to 0 over one pixel around the outline, with 0.5 exactly on it, and each
// mask multiplies it. For a ring 4 thick, a pixel 2 inside the outer edge gets d = max(-2, -2) and
// is drawn; one 10 inside gets max(-10, 6) and falls in the hole. A fill of 0.25 sweeps a quarter
// turn from its start, and a full fill skips the sector test, which would otherwise soften a seam
// at the start angle. The output is multiplied by alpha.
const std::string_view screenQuadFragment = R"(
in vec2 vLocal;
in vec4 vShape;
in vec4 vColor;
in vec2 vUv;
in vec4 vFill;
in vec4 vVisible;
in vec4 vClip;
out vec4 fragColor;
uniform sampler2D uTexture;

const float kTurn = 6.28318530718;

// Signed distance in pixels to an ellipse's outline, negative inside.
float ellipseDistance(vec2 p, vec2 half_) {
    vec2 q = p / max(half_, vec2(1e-4));
    float k = length(q);
    float g = length(p / max(half_ * half_, vec2(1e-8)));
    return g > 0.0 ? (k - 1.0) * k / g : -min(half_.x, half_.y);
}

// Distance inside a box (positive inside), for soft cut edges.
float insideBox(vec2 p, vec4 box) {
    vec2 lo = p - box.xy, hi = box.zw - p;
    return min(min(lo.x, lo.y), min(hi.x, hi.y));
}

void main() {
    vec2 half_ = vShape.xy;
    float d;  // signed distance to the outline in pixels, negative inside
    if (vShape.w > 1.5) {
        float outer = ellipseDistance(vLocal, half_);
        float t = min(vFill.x, min(half_.x, half_.y));
        d = max(outer, -(outer + t));
    } else if (vShape.w > 0.5) {
        d = ellipseDistance(vLocal, half_);
    } else {
        float r = min(vShape.z, min(half_.x, half_.y));
        vec2 q = abs(vLocal) - half_ + r;
        d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
    }
    float coverage = clamp(0.5 - d, 0.0, 1.0);
    coverage *= clamp(insideBox(vLocal, vVisible) + 0.5, 0.0, 1.0);
    coverage *= clamp(insideBox(gl_FragCoord.xy, vClip) + 0.5, 0.0, 1.0);
    if (vFill.y < 1.0) {
        // How far round from the start the pixel lies, in the fill's direction.
        float a = atan(vLocal.y, vLocal.x);
        float swept = mod((vFill.z - a) * vFill.w, kTurn);
        float sweep = vFill.y * kTurn;
        float r = length(vLocal);
        // Distances to both edges of the sector, in pixels along the arc.
        float edge = min(swept, sweep - swept) * r;
        coverage *= swept <= sweep ? clamp(edge + 0.5, 0.0, 1.0) : clamp(0.5 - min(swept - sweep, kTurn - swept) * r, 0.0, 1.0);
    }
    vec4 c = vColor * texture(uTexture, vUv);
    float a = c.a * coverage;
    fragColor = vec4(c.rgb * a, a);
}
)";

// The same oversized triangle as the backdrop's. vUv runs from (0,0) at the bottom left to (1,1)
// at the top right of the screen, so the picture is not flipped.
const std::string_view presentVertex = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The encoding by hand relies on GL's own sRGB conversion being off for the window, or the picture
// would be encoded twice. Linear 0.214 comes out as about 0.5. Alpha is set to 1, so whatever
// blending left in the frame's alpha does not reach the window.
const std::string_view presentFragment = R"(
in vec2 vUv;
out vec4 fragColor;
uniform sampler2D uFrame;  // sRGB texture: reads come back linear

vec3 toSrgb(vec3 c) {
    return mix(c * 12.92, 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055, step(vec3(0.0031308), c));
}

void main() {
    // The window's framebuffer stores what it is given, so encode by hand.
    vec4 c = texture(uFrame, vUv);
    fragColor = vec4(toSrgb(c.rgb), 1.0);
}
)";

}  // namespace fb::shaders
