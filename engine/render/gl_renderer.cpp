/*
 * Draws a list of meshes, particles and UI quads into a multisampled sRGB target, resolves that
 * into a texture, and then either reads the texture back or puts it on the window. A frame starts
 * with the plan, which turns the list into batches and per-instance texels; the shadow map is
 * redrawn when its fingerprint has changed. Opaque meshes, backdrop, transparent meshes, particles
 * and screen quads follow in that order, and each step relies on GL state the earlier ones left.
 * The GL context has to be current for construction, drawing and destruction, and a picture has to
 * be rendered before it is read or presented. A resize rebuilds the size-dependent targets and
 * keeps everything else.
 */
#include "engine/render/gl_renderer.hpp"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <vector>

#include "engine/render/color_space.hpp"
#include "engine/render/frame_plan.hpp"
#include "engine/render/gl_context.hpp"
#include "engine/render/gpu_cache.hpp"
#include "engine/render/shader_program.hpp"
#include "engine/render/shaders.hpp"

namespace fb {

namespace {

// Tests the framebuffer bound at the moment, so call it before binding another. The name passed in
// tells the reader of the error which target failed.
void checkFramebuffer(const char* what) {
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        char code[16];
        std::snprintf(code, sizeof code, "0x%04X", status);
        throw GlError(std::string("the ") + what + " framebuffer is incomplete (" + code + ")");
    }
}

// Floats per screen-quad vertex: position, local offset, shape, colour, uv,
// fill, visible box, clip box.
constexpr int kQuadFloats = 26;

// The shaders fetch instances with these numbers written out.
static_assert(FramePlan::kInstanceTexels == 9 && FramePlan::kInstanceRowTexels == 1024);

// The fields are filled by position in createPrograms(). All have the same type, so a changed
// order here compiles and sends values to the wrong uniforms unless the list there changes with
// it.
struct MeshUniforms {
    GLint instanceBase, viewProjection, shadowCatcher, cameraPos, lightDir, lightColor, skyColor, groundColor,
        shadowTint, shadowMatrix, shadowOn, shadowStrength, shadowRadius, normalOffset;
};

}  // namespace

// Owns the GL objects behind the renderer. Names start at 0, which the glDelete calls ignore, so
// the destructor also works on an Impl whose setup threw halfway.
struct GlRenderer::Impl {
    GlContext& context;
    RendererOptions options;
    int width = 0, height = 0, samples = 1;

    std::unique_ptr<ShaderProgram> meshProgram, shadowProgram, backdropProgram, billboardProgram, quadProgram,
        presentProgram;
    MeshUniforms mu{};
    GLint shadowViewProjection = -1, shadowInstanceBase = -1, backdropTop = -1, backdropBottom = -1, backdropPixels = -1, billboardView = -1,
          billboardProjection = -1, quadScreen = -1;

    GLuint msaaFbo = 0, msaaColor = 0, msaaDepth = 0;
    GLuint resolveFbo = 0, resolveTexture = 0;
    GLuint shadowFbo = 0, shadowTexture = 0;
    // What the shadow map holds: a fingerprint of the light and every caster
    // drawn into it. The meshes are held so that no other mesh can take one's
    // address while the map still shows it.
    bool shadowValid = false;
    std::uint64_t shadowSignature = 0;
    std::vector<std::shared_ptr<const void>> shadowMeshes;
    bool shadowMapCurrent();
    GLuint emptyVao = 0;
    GLuint billboardVao = 0, billboardBuffer = 0;
    GLuint quadVao = 0, quadBuffer = 0, quadIndexBuffer = 0;
    GLuint whiteTexture = 0, repeatSampler = 0, clampSampler = 0;
    GLuint instanceTexture = 0;
    // Rows allocated in instanceTexture, not rows in use; it grows and never shrinks.
    int instanceRows = 0;

    // Whether a plain copy (a blit) brings the finished picture to the window
    // as it stands. Desktop GL copies the stored sRGB bytes unchanged when
    // sRGB writes are off, as Mesa does, but a driver may convert them on the
    // way; the first frames check it on the window's own pixels, and the
    // drawing pass takes over for good where the copy changed them.
    enum class CopyPresent { Untried, Works, Fails } copyPresent = CopyPresent::Untried;
    // Returns false when the copy changed the colours and the caller has to draw the picture
    // instead.
    bool presentByCopy();

    GpuCache cache;
    RenderStats stats;
    std::uint64_t frames = 0;

    FramePlan plan;
    // Turns a draw item into its GPU geometry while the plan is built; the constructor sets it.
    FramePlan::GeometryLookup lookup;
    // Scratch lists, kept between frames so that their memory is reused.
    std::vector<std::pair<float, std::size_t>> order;
    std::vector<float> billboardData, quadData;
    std::vector<std::uint32_t> quadIndices;

    Impl(GlContext& c, const RendererOptions& o) : context(c), options(o) {}
    ~Impl();

    void createPrograms();
    void createTargets();
    void releaseTargets();
    void createFixedObjects();

    void uploadInstances();
    void renderShadowMap();
    void drawBackdrop(const Backdrop& b);
    void drawMeshes(const std::vector<DrawBatch>& batches);
    void drawBillboards(const RenderList& list);
    void drawScreenQuads(const RenderList& list);
};

// Needs the context current. The programs and the cache are members, so they go after this body
// has run, and the context has to outlive them too.
GlRenderer::Impl::~Impl() {
    releaseTargets();
    glDeleteFramebuffers(1, &shadowFbo);
    glDeleteTextures(1, &shadowTexture);
    glDeleteVertexArrays(1, &emptyVao);
    glDeleteVertexArrays(1, &billboardVao);
    glDeleteVertexArrays(1, &quadVao);
    const GLuint buffers[3] = {billboardBuffer, quadBuffer, quadIndexBuffer};
    glDeleteBuffers(3, buffers);
    glDeleteTextures(1, &whiteTexture);
    glDeleteTextures(1, &instanceTexture);
    const GLuint samplers[2] = {repeatSampler, clampSampler};
    glDeleteSamplers(2, samplers);
}

void GlRenderer::Impl::createPrograms() {
    const std::string header = context.shaderHeader();
    meshProgram = std::make_unique<ShaderProgram>("mesh", header, shaders::meshVertex, shaders::meshFragment);
    shadowProgram = std::make_unique<ShaderProgram>("shadow", header, shaders::shadowVertex, shaders::shadowFragment);
    backdropProgram =
        std::make_unique<ShaderProgram>("backdrop", header, shaders::backdropVertex, shaders::backdropFragment);
    billboardProgram =
        std::make_unique<ShaderProgram>("billboard", header, shaders::billboardVertex, shaders::billboardFragment);
    quadProgram =
        std::make_unique<ShaderProgram>("screen quad", header, shaders::screenQuadVertex, shaders::screenQuadFragment);
    presentProgram =
        std::make_unique<ShaderProgram>("present", header, shaders::presentVertex, shaders::presentFragment);

    const ShaderProgram& m = *meshProgram;
    // Same order as the fields of MeshUniforms.
    mu = {m.uniform("uInstanceBase"), m.uniform("uViewProjection"), m.uniform("uShadowCatcher"),
          m.uniform("uCameraPos"),    m.uniform("uLightDir"),       m.uniform("uLightColor"),
          m.uniform("uSkyColor"),     m.uniform("uGroundColor"),    m.uniform("uShadowTint"),
          m.uniform("uShadowMatrix"), m.uniform("uShadowOn"),       m.uniform("uShadowStrength"),
          m.uniform("uShadowRadius"), m.uniform("uNormalOffset")};
    // Texture units are fixed once here: 0 for the picture being drawn, 1 for the shadow map, 2
    // for the instance data. The glActiveTexture calls in render() and uploadInstances() have to
    // agree with these numbers.
    meshProgram->bindSampler("uTexture", 0);
    meshProgram->bindSampler("uShadowMap", 1);
    meshProgram->bindSampler("uInstances", 2);
    shadowViewProjection = shadowProgram->uniform("uLightViewProjection");
    shadowInstanceBase = shadowProgram->uniform("uInstanceBase");
    shadowProgram->bindSampler("uInstances", 2);
    backdropTop = backdropProgram->uniform("uTop");
    backdropBottom = backdropProgram->uniform("uBottom");
    backdropPixels = backdropProgram->uniform("uPixels");
    billboardView = billboardProgram->uniform("uView");
    billboardProjection = billboardProgram->uniform("uProjection");
    quadScreen = quadProgram->uniform("uScreenSize");
    quadProgram->bindSampler("uTexture", 0);
    presentProgram->bindSampler("uFrame", 0);
}

// Uses the current width and height and overwrites the stored names, so releaseTargets() has to
// run first when targets already exist.
void GlRenderer::Impl::createTargets() {
    GLint maxSamples = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // Asking for 8 samples on a driver that allows 4 gives 4, and asking for 0 gives 1. The inner
    // max keeps the upper bound from falling below the lower one, which std::clamp does not allow.
    samples = std::clamp(options.samples, 1, std::max(1, int(maxSamples)));

    glGenRenderbuffers(1, &msaaColor);
    glBindRenderbuffer(GL_RENDERBUFFER, msaaColor);
    // The resolve texture below has the same format and size; GLES demands both when a
    // multisampled picture is blitted.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_SRGB8_ALPHA8, width, height);
    glGenRenderbuffers(1, &msaaDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
    glGenFramebuffers(1, &msaaFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaaDepth);
    checkFramebuffer("multisampled");

    glGenTextures(1, &resolveTexture);
    glBindTexture(GL_TEXTURE_2D, resolveTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // There are no mipmaps, and the default minifying filter would need them. Linear filtering
    // also lets present() scale the picture to a window of another size.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &resolveFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, resolveTexture, 0);
    checkFramebuffer("resolve");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderer::Impl::releaseTargets() {
    glDeleteFramebuffers(1, &msaaFbo);
    glDeleteFramebuffers(1, &resolveFbo);
    glDeleteRenderbuffers(1, &msaaColor);
    glDeleteRenderbuffers(1, &msaaDepth);
    glDeleteTextures(1, &resolveTexture);
    // Zeroed so that a second release does nothing. That happens when createTargets() throws
    // during a resize and the destructor runs later.
    msaaFbo = resolveFbo = msaaColor = msaaDepth = resolveTexture = 0;
}

// Makes what does not depend on the target's size, so a resize leaves it alone.
void GlRenderer::Impl::createFixedObjects() {
    const int size = options.shadowMapSize;
    glGenTextures(1, &shadowTexture);
    glBindTexture(GL_TEXTURE_2D, shadowTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // With comparison on, a shadow sampler gets the outcome of the depth test, not the depth: lit
    // where the tested depth is less than or equal to the stored one.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture, 0);
    // This framebuffer has no colour attachment, and desktop GL 3.3 calls it incomplete while a
    // draw or read buffer names one. Both settings belong to the framebuffer, so once is enough.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    checkFramebuffer("shadow map");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    // Stands in where a material or quad has no texture, so the shaders need no separate path. Its
    // single level is a full mipmap chain for a 1x1 picture, so it also works under the mipmapping
    // samplers below.
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTexture);
    glBindTexture(GL_TEXTURE_2D, whiteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    // A sampler bound to a unit overrides the texture's own filter and wrap settings. The same
    // texture can thus repeat on a mesh and clamp on a screen quad.
    glGenSamplers(1, &repeatSampler);
    glSamplerParameteri(repeatSampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glSamplerParameteri(repeatSampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(repeatSampler, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glSamplerParameteri(repeatSampler, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glGenSamplers(1, &clampSampler);
    glSamplerParameteri(clampSampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glSamplerParameteri(clampSampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(clampSampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(clampSampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    // The core profile draws nothing without a vertex array bound, even when no attribute is read,
    // as for the backdrop and the present pass.
    glGenVertexArrays(1, &emptyVao);

    // Particles: one instance of a four-corner strip each.
    glGenVertexArrays(1, &billboardVao);
    glBindVertexArray(billboardVao);
    glGenBuffers(1, &billboardBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, billboardBuffer);
    // Position 3, size 1, colour 4 and additive share 1 make 9 floats, or 36 bytes, at float
    // offsets 0, 3, 4 and 8. drawBillboards() writes them in this order.
    const GLsizei stride = 9 * sizeof(float);
    const int sizes[4] = {3, 1, 4, 1};
    std::size_t offset = 0;
    for (int a = 0; a < 4; ++a) {
        glEnableVertexAttribArray(a);
        // This records the buffer bound now, so billboardBuffer has to be bound first. Later
        // glBufferData calls may replace its storage without setting this up again.
        glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset * sizeof(float)));
        // The attributes advance once per particle, so all four corners of a strip read the same
        // values.
        glVertexAttribDivisor(a, 1);
        offset += sizes[a];
    }

    // Screen quads: four vertices each, drawn as two triangles.
    glGenVertexArrays(1, &quadVao);
    glBindVertexArray(quadVao);
    glGenBuffers(1, &quadBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, quadBuffer);
    glGenBuffers(1, &quadIndexBuffer);
    // The index buffer binding is stored in the vertex array, so it is made while quadVao is
    // bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIndexBuffer);
    const GLsizei qstride = kQuadFloats * sizeof(float);
    // The sizes add up to kQuadFloats: 2+2+4+4+2+4+4+4 = 26, with offsets 0, 2, 4, 8, 12, 14, 18
    // and 22. A new value per vertex means changing the constant, this table and the insert in
    // drawScreenQuads() together.
    const int qsizes[8] = {2, 2, 4, 4, 2, 4, 4, 4};
    offset = 0;
    for (int a = 0; a < 8; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, qsizes[a], GL_FLOAT, GL_FALSE, qstride, reinterpret_cast<void*>(offset * sizeof(float)));
        offset += qsizes[a];
    }
    glBindVertexArray(0);

    // Meshes without vertex colours read this constant instead.
    glVertexAttrib4f(3, 1.0f, 1.0f, 1.0f, 1.0f);
}

// Draws the casters of both batch lists into the depth texture. uploadInstances() has to run
// first, since the shader fetches from the texture it leaves on unit 2. Framebuffer and viewport
// stay changed; render() sets them again.
void GlRenderer::Impl::renderShadowMap() {
    const int size = options.shadowMapSize;
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glViewport(0, 0, size, size);
    // glClear obeys the depth mask, so writing has to be on before the clear below.
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    // Both sides of a face cast, so a thin open sheet throws a shadow whichever way it is turned
    // to the light.
    glDisable(GL_CULL_FACE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth a little away from the light, more on steep slopes, so that rounding
    // does not make a surface shadow itself.
    glPolygonOffset(1.5f, 3.0f);
    glUseProgram(shadowProgram->id());
    glUniformMatrix4fv(shadowViewProjection, 1, GL_FALSE, glm::value_ptr(plan.shadow.lightViewProjection));
    GLuint bound = 0;
    for (const auto* batches : {&plan.opaqueBatches, &plan.transparentBatches})
        for (const DrawBatch& b : *batches) {
            if (!b.castsShadow) continue;
            // Neither GL 3.3 nor GLES 3.0 can start an instanced draw at a chosen instance;
            // gl_InstanceID begins at 0 in each draw. The batch's start is therefore passed as a
            // uniform.
            glUniform1i(shadowInstanceBase, GLint(b.firstInstance));
            if (b.geometry->vao != bound) glBindVertexArray(bound = b.geometry->vao);
            glDrawElementsInstanced(GL_TRIANGLES, b.geometry->indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(b.count));
            ++stats.drawCalls;
        }
    glDisable(GL_POLYGON_OFFSET_FILL);
    ++stats.shadowMapRenders;
}

// Hashes the light matrix and, for each caster, its geometry's address, its model matrix and its
// revision if it has its own geometry. It also records the new state as the map's content, so on
// false the caller has to render the map straight away; a second call would answer true. Order
// counts: the same casters in another order cost a redraw.
bool GlRenderer::Impl::shadowMapCurrent() {
    std::uint64_t h = 0xcbf29ce484222325ull;
    auto add = [&](const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 0x100000001b3ull;
    };
    // Floats are hashed by their bits, so 0.0 and -0.0 differ. That can cause a needless redraw
    // but never a missed one.
    auto addMatrix = [&](const Mat4& m) {
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) add(&m[c][r], sizeof(float));
    };
    addMatrix(plan.shadow.lightViewProjection);
    std::vector<std::shared_ptr<const void>> meshes;
    for (const auto* draws : {&plan.opaque, &plan.transparent})
        for (const PlannedDraw& d : *draws) {
            if (!d.castsShadow) continue;
            // The pointer's own bytes go into the hash, not the geometry it points to.
            const void* geometry = d.geometry;
            add(&geometry, sizeof geometry);
            addMatrix(d.model);
            if (d.item->instance) {
                // Own geometry can be edited in place, which the address alone would not show.
                const std::uint64_t revision = d.item->instance->revision();
                add(&revision, sizeof revision);
                meshes.push_back(d.item->instance);
            } else {
                meshes.push_back(d.item->mesh);
            }
        }
    // Compared before the old state is overwritten. On the first call shadowValid is still false,
    // so the map is drawn whatever the hash.
    const bool current = shadowValid && h == shadowSignature;
    shadowValid = true;
    shadowSignature = h;
    shadowMeshes = std::move(meshes);
    return current;
}

void GlRenderer::Impl::drawBackdrop(const Backdrop& b) {
    // Drawn after the opaque meshes, at the far plane: the depth test then
    // leaves out every pixel a mesh already covers before it is shaded.
    glEnable(GL_DEPTH_TEST);
    // The cleared depth is the far plane's own, so a strict less-than test would reject the
    // backdrop everywhere.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(backdropProgram->id());
    glUniform3f(backdropTop, b.top.r, b.top.g, b.top.b);
    glUniform3f(backdropBottom, b.bottom.r, b.bottom.g, b.bottom.b);
    glUniform1f(backdropPixels, float(height));
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
}

// Copies the plan's per-instance texels into a texture 1024 texels wide and leaves it bound on
// unit 2 for the shadow and mesh programs. Rows round up: 1800 texels need (1800 + 1023) / 1024 =
// 2 rows. An empty plan still uploads one row, so the texture exists.
void GlRenderer::Impl::uploadInstances() {
    const int row = FramePlan::kInstanceRowTexels;
    const int texels = int(plan.instanceData.size());
    const int rows = std::max(1, (texels + row - 1) / row);
    glActiveTexture(GL_TEXTURE2);
    if (rows > instanceRows) {
        if (!instanceTexture) glGenTextures(1, &instanceTexture);
        // At least doubles, so a slowly growing scene does not reallocate each frame: going from 4
        // rows to 5 allocates 8. The old content is lost, which is fine because the whole plan is
        // uploaded below.
        instanceRows = std::max(rows, instanceRows * 2);
        glBindTexture(GL_TEXTURE_2D, instanceTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, row, instanceRows, 0, GL_RGBA, GL_FLOAT, nullptr);
        // GLES 3.0 cannot filter 32-bit float textures, and the default filter expects mipmaps;
        // with either, fetches would fail.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    glBindTexture(GL_TEXTURE_2D, instanceTexture);
    // Whole rows, so the last one is padded out.
    plan.instanceData.resize(std::size_t(rows) * row, Vec4(0));
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, row, rows, GL_RGBA, GL_FLOAT, plan.instanceData.data());
    // The code that follows binds material textures to the active unit, so it has to be 0 again or
    // they would replace the instance data.
    glActiveTexture(GL_TEXTURE0);
}

// Draws batches in the order given. The caller sets the program, blending, depth state, sampler
// and active unit 0; this sets culling, texture and vertex array, and skips changes that would
// repeat the last batch's.
void GlRenderer::Impl::drawMeshes(const std::vector<DrawBatch>& batches) {
    GLuint boundVao = 0, boundTexture = 0;
    // No batch can match -1, so the first one sets both states whatever an earlier pass left
    // behind.
    int culling = -1, catcher = -1;
    for (const DrawBatch& b : batches) {
        const Material& mat = *b.material;
        const int wantCull = mat.doubleSided ? 0 : 1;
        if (wantCull != culling) {
            if (wantCull) glEnable(GL_CULL_FACE);
            else glDisable(GL_CULL_FACE);
            culling = wantCull;
        }
        if (int(mat.shadowCatcher) != catcher) glUniform1i(mu.shadowCatcher, catcher = int(mat.shadowCatcher));
        const GLuint texture = mat.texture ? cache.texture(mat.texture) : whiteTexture;
        if (texture != boundTexture) glBindTexture(GL_TEXTURE_2D, boundTexture = texture);
        glUniform1i(mu.instanceBase, GLint(b.firstInstance));
        if (b.geometry->vao != boundVao) glBindVertexArray(boundVao = b.geometry->vao);
        glDrawElementsInstanced(GL_TRIANGLES, b.geometry->indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(b.count));
        ++stats.drawCalls;
    }
}

void GlRenderer::Impl::drawBillboards(const RenderList& list) {
    if (list.billboards.empty()) return;
    const Mat4& view = list.camera.view;
    order.clear();
    // The camera looks down -z in view space, so the negated z is the distance ahead: z = -5 gives
    // 5 and is drawn before z = -2, which gives 2.
    for (std::size_t i = 0; i < list.billboards.size(); ++i)
        order.emplace_back(-(view * Vec4(list.billboards[i].position, 1.0f)).z, i);
    // Farthest first, because blending depends on the order. A stable sort keeps particles at
    // equal depth in list order, so they do not swap from frame to frame.
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    billboardData.clear();
    for (const auto& [depth, i] : order) {
        const Billboard& b = list.billboards[i];
        const Vec4 c = linearRgba(b.color);
        // Nine floats in the order of the attribute table in createFixedObjects().
        billboardData.insert(billboardData.end(), {b.position.x, b.position.y, b.position.z, b.size, c.r, c.g, c.b, c.a,
                                                   std::clamp(b.additive, 0.0f, 1.0f)});
    }
    glEnable(GL_DEPTH_TEST);
    // Particles are tested against the meshes' depth but write none, so they do not cut holes in
    // each other. The depth function is the one drawBackdrop() or the transparent pass left.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Expects colour already multiplied by alpha. A fragment with colour but zero alpha then
    // purely adds light, so one blend state can serve both ordinary and glowing particles.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(billboardProgram->id());
    glUniformMatrix4fv(billboardView, 1, GL_FALSE, glm::value_ptr(view));
    glUniformMatrix4fv(billboardProjection, 1, GL_FALSE, glm::value_ptr(list.camera.projection));
    glBindVertexArray(billboardVao);
    glBindBuffer(GL_ARRAY_BUFFER, billboardBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(billboardData.size() * sizeof(float)), billboardData.data(),
                 GL_STREAM_DRAW);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, GLsizei(order.size()));
    ++stats.drawCalls;
}

// Builds the vertices of all quads first, then draws them in list order. Without a depth test a
// later quad covers an earlier one.
void GlRenderer::Impl::drawScreenQuads(const RenderList& list) {
    if (list.screenQuads.empty()) return;
    quadData.clear();
    quadIndices.clear();
    for (const ScreenQuad& q : list.screenQuads) {
        const Vec2 centre = (q.min + q.max) * 0.5f;
        // The absolute value accepts a quad whose min and max are swapped.
        const Vec2 half = glm::abs(q.max - q.min) * 0.5f;
        // One pixel of margin gives the outline's soft edge room on every side.
        const Vec2 grown = half + Vec2(1.0f);
        const float a = glm::radians(q.rotation), ca = std::cos(a), sa = std::sin(a);
        const Vec4 color = linearRgba(q.color);
        const float shape = q.shape == ScreenQuad::Shape::Ring      ? 2.0f
                            : q.shape == ScreenQuad::Shape::Ellipse ? 1.0f
                                                                    : 0.0f;
        const float fill = std::clamp(q.fillAmount, 0.0f, 1.0f);
        // The visible box is made relative to the centre, as the local offsets are, while the clip
        // box stays in screen coordinates.
        const Vec2 visLo = q.visibleMin - centre, visHi = q.visibleMax - centre;
        // The quad's first vertex, taken before its corners are added: after two quads, 208 floats
        // / 26 gives vertex 8.
        const auto base = static_cast<std::uint32_t>(quadData.size() / kQuadFloats);
        const Vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const Vec2& k : corners) {
            // The local offset stays unrotated and is passed on beside the turned position, so
            // shape values such as half size and corner radius hold in the quad's own axes.
            const Vec2 local = k * grown;
            const Vec2 pos = centre + Vec2(ca * local.x - sa * local.y, sa * local.x + ca * local.y);
            // uv runs from (u0, v0) at the top-left to (u1, v1) at the bottom-right.
            const float fx = half.x > 0 ? (local.x + half.x) / (2 * half.x) : 0.5f;
            // The margin takes the corners slightly outside 0 to 1: with half 10 and local 11 this
            // is -1 / 20 = -0.05. A quad of no height uses the middle instead of dividing by zero.
            const float fy = half.y > 0 ? (half.y - local.y) / (2 * half.y) : 0.5f;
            const Vec2 uv(q.uv.x + (q.uv.z - q.uv.x) * fx, q.uv.y + (q.uv.w - q.uv.y) * fy);
            quadData.insert(quadData.end(),
                            {pos.x, pos.y, local.x, local.y, half.x, half.y, q.cornerRadius, shape, color.r, color.g,
                             color.b, color.a, uv.x, uv.y, q.thickness, fill, glm::radians(q.fillStart),
                             q.fillClockwise ? 1.0f : -1.0f, visLo.x, visLo.y, visHi.x, visHi.y, q.clipMin.x,
                             q.clipMin.y, q.clipMax.x, q.clipMax.y});
        }
        // Two triangles that share the diagonal from corner 0 to corner 2.
        quadIndices.insert(quadIndices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(quadProgram->id());
    glUniform2f(quadScreen, float(width), float(height));
    glBindVertexArray(quadVao);
    glBindBuffer(GL_ARRAY_BUFFER, quadBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(quadData.size() * sizeof(float)), quadData.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIndexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(quadIndices.size() * sizeof(std::uint32_t)), quadIndices.data(),
                 GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    glBindSampler(0, clampSampler);
    // One draw per run of quads that share a texture.
    std::size_t start = 0;
    const auto& quads = list.screenQuads;
    while (start < quads.size()) {
        // Only neighbours are joined, which keeps the painting order: textures A, A, B, A take
        // three draws, not two.
        std::size_t end = start + 1;
        while (end < quads.size() && quads[end].texture == quads[start].texture) ++end;
        glBindTexture(GL_TEXTURE_2D, quads[start].texture ? cache.texture(quads[start].texture) : whiteTexture);
        // Six indices per quad, so the run's start is a byte offset of 24 per quad: a run starting
        // at quad 2 begins at byte 48.
        glDrawElements(GL_TRIANGLES, GLsizei((end - start) * 6), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(start * 6 * sizeof(std::uint32_t)));
        ++stats.drawCalls;
        start = end;
    }
    // present() relies on the resolve texture's own filter. Left bound, this mipmapping sampler
    // would make that texture incomplete, as it has a single level.
    glBindSampler(0, 0);
}

// If a step throws, impl_ already exists and its destructor frees what was made so far.
GlRenderer::GlRenderer(GlContext& context, const RendererOptions& options)
    : impl_(std::make_unique<Impl>(context, options)) {
    if (options.width <= 0 || options.height <= 0) throw GlError("the render target needs a positive size");
    impl_->width = options.width;
    impl_->height = options.height;
    Impl& r = *impl_;
    // The captured reference stays good because Impl lives on the heap and lookup is part of it.
    // An item's own geometry wins over its shared mesh; an item with neither gives null.
    r.lookup = [&r](const DrawItem& item) -> const GpuGeometry* {
        if (item.instance) return &r.cache.instance(item.instance);
        if (item.mesh) return &r.cache.mesh(item.mesh);
        return nullptr;
    };
    impl_->createPrograms();
    impl_->createFixedObjects();
    impl_->createTargets();
}

GlRenderer::~GlRenderer() = default;

// A bad size is refused before anything is released, so the old targets stay usable. An unchanged
// size costs nothing, so this may be called every frame.
void GlRenderer::resize(int width, int height) {
    if (width <= 0 || height <= 0) throw GlError("the render target needs a positive size");
    if (width == impl_->width && height == impl_->height) return;
    impl_->releaseTargets();
    impl_->width = width;
    impl_->height = height;
    impl_->createTargets();
}

int GlRenderer::width() const { return impl_->width; }
int GlRenderer::height() const { return impl_->height; }
// The count in use, which can be lower than the one asked for.
int GlRenderer::samples() const { return impl_->samples; }
const RenderStats& GlRenderer::stats() const { return impl_->stats; }

void GlRenderer::render(const RenderList& list) {
    Impl& r = *impl_;
    // Only these two start again each frame; shadowMapRenders keeps counting.
    r.stats.drawCalls = r.stats.shadowCasters = 0;
    // Runs before the plan is built, because the plan holds plain pointers to geometry that the
    // cache hands out.
    if (++r.frames % 120 == 0) r.cache.collect();

    r.plan.build(list, r.lookup, r.options.shadowMapSize);
    r.stats.opaqueItems = int(r.plan.opaque.size());
    r.stats.transparentItems = int(r.plan.transparent.size());

    // GLES always encodes to (and blends in linear with) an sRGB target;
    // desktop GL does so only when asked.
    if (!r.context.isGles()) glEnable(GL_FRAMEBUFFER_SRGB);

    r.uploadInstances();
    const ShadowFrame& shadow = r.plan.shadow;
    // While no shadow is active the map and its fingerprint are left alone, so a light that comes
    // back unchanged needs no redraw.
    if (shadow.active && !r.shadowMapCurrent()) r.renderShadowMap();
    r.stats.shadowCasters = shadow.active ? r.plan.casterCount : 0;

    glBindFramebuffer(GL_FRAMEBUFFER, r.msaaFbo);
    glViewport(0, 0, r.width, r.height);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    glUseProgram(r.meshProgram->id());
    const MeshUniforms& mu = r.mu;
    const Mat4 viewProjection = list.camera.projection * list.camera.view;
    glUniformMatrix4fv(mu.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    const Vec3 eye = list.camera.position();
    glUniform3fv(mu.cameraPos, 1, glm::value_ptr(eye));
    Vec3 toLight = -list.light.direction;
    // A light without a direction would normalise to NaN; it shines from straight above instead.
    toLight = glm::dot(toLight, toLight) > 1e-12f ? glm::normalize(toLight) : Vec3(0, 1, 0);
    glUniform3fv(mu.lightDir, 1, glm::value_ptr(toLight));
    const Vec3 lightColor = linearRgb(list.light.color) * list.light.intensity;
    glUniform3fv(mu.lightColor, 1, glm::value_ptr(lightColor));
    const Vec3 sky = linearRgb(list.ambient.sky) * list.ambient.intensity;
    const Vec3 ground = linearRgb(list.ambient.ground) * list.ambient.intensity;
    glUniform3fv(mu.skyColor, 1, glm::value_ptr(sky));
    glUniform3fv(mu.groundColor, 1, glm::value_ptr(ground));
    glUniform3f(mu.shadowTint, 0.03f, 0.035f, 0.07f);
    glUniformMatrix4fv(mu.shadowMatrix, 1, GL_FALSE, glm::value_ptr(shadow.shadowMatrix));
    glUniform1i(mu.shadowOn, shadow.active ? 1 : 0);
    glUniform1f(mu.shadowStrength, std::clamp(list.light.shadowStrength, 0.0f, 1.0f));
    // A wide blur reaches round a curved surface and finds the surface itself
    // nearer the light; looking up from a point lifted off the surface by
    // about the blur's reach keeps the lit side clean.
    const float blur = std::max(list.light.shadowSoftness, shadow.texelWorld);
    glUniform1f(mu.shadowRadius, blur / shadow.coverage);
    // With a texel of 0.01 and a softness of 0.05 the lift is 0.015 + 0.04 = 0.055 world units.
    // The blur is never less than one texel, so the lift is at least 2.3 texels.
    glUniform1f(mu.normalOffset, shadow.texelWorld * 1.5f + blur * 0.8f);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, r.shadowTexture);
    // A sampler object would also override the comparison mode, so the shadow map is read with its
    // own settings.
    glBindSampler(1, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindSampler(0, r.repeatSampler);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    r.drawMeshes(r.plan.opaqueBatches);
    r.drawBackdrop(list.backdrop);
    if (!r.plan.transparentBatches.empty()) {
        // The backdrop pass changed the program and blending state, so what the mesh pass needs is
        // set again. The mesh uniforms are stored in the program and still hold.
        glUseProgram(r.meshProgram->id());
        glActiveTexture(GL_TEXTURE0);
        glBindSampler(0, r.repeatSampler);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_BLEND);
        // Alpha has its own factors so that the picture stays opaque: half-transparent over alpha
        // 1 gives 0.5 + 1 * 0.5 = 1. The colour factors would give 0.25 + 0.5 = 0.75, and a saved
        // picture would show through there.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Transparent surfaces do not hide each other by depth; the plan's order decides which is
        // painted over which.
        glDepthMask(GL_FALSE);
        r.drawMeshes(r.plan.transparentBatches);
    }
    glBindSampler(0, 0);

    r.drawBillboards(list);
    r.drawScreenQuads(list);

    glBindFramebuffer(GL_READ_FRAMEBUFFER, r.msaaFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, r.resolveFbo);
    // Averages the samples of each pixel. A multisampled target can be neither read with
    // glReadPixels nor sampled as an ordinary texture, so readPixels() and present() use this
    // copy.
    glBlitFramebuffer(0, 0, r.width, r.height, 0, 0, r.width, r.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);

    if (!r.context.isGles()) glDisable(GL_FRAMEBUFFER_SRGB);
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDepthMask(GL_TRUE);

    const GpuCacheCounters& k = r.cache.counters();
    r.stats.meshUploads = k.meshUploads;
    r.stats.instanceUploads = k.instanceUploads;
    r.stats.textureUploads = k.textureUploads;

    // GL keeps an error until it is asked for, so this can also report one raised since the last
    // check, for instance in present().
    if (const GLenum e = glGetError(); e != GL_NO_ERROR) {
        char code[16];
        std::snprintf(code, sizeof code, "0x%04X", e);
        throw GlError(std::string("GL error ") + code + " while drawing a frame");
    }
}

// Returns the last rendered frame, not the window's content, so it works the same offscreen and is
// unaffected by present().
Image GlRenderer::readPixels() const {
    const Impl& r = *impl_;
    Image img(r.width, r.height);
    std::vector<std::uint8_t> raw(img.pixels.size());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, r.resolveFbo);
    // Rows of four-byte pixels are multiples of 4 at any width, so GL adds no padding and the rows
    // can be copied as they are.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, r.width, r.height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL's rows run bottom to top; pictures run top to bottom.
    const std::size_t row = std::size_t(r.width) * 4;
    // With a height of 3, picture row 0 comes from GL row 2 and row 2 from GL row 0.
    for (int y = 0; y < r.height; ++y)
        std::copy_n(&raw[std::size_t(r.height - 1 - y) * row], row, &img.pixels[std::size_t(y) * row]);
    return img;
}

void GlRenderer::writePng(const std::string& path) const { fb::writePng(readPixels(), path); }

// Copies first, then compares until there is a verdict. It does not scale, so the window has to be
// the picture's size, and sRGB writes have to be off already.
bool GlRenderer::Impl::presentByCopy() {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    if (copyPresent == CopyPresent::Untried) {
        // A few pixels of the picture against the window's: a conversion
        // shows on any colour between black and white.
        const int points[3][2] = {{width / 2, height / 2}, {width / 4, height / 3}, {width * 3 / 4, height * 2 / 3}};
        // Black and white survive a conversion unchanged, so a match there proves nothing; a
        // stored 128 would turn into about 188 if encoded again. Until a sampled channel lies
        // between 16 and 240 the verdict stays open and the next frame checks again.
        bool telling = false, same = true;
        for (const auto& p : points) {
            std::uint8_t ours[4] = {}, shown[4] = {};
            glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo);
            glReadPixels(p[0], p[1], 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, ours);
            glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
            // The copy went to the back buffer, so the comparison has to happen before the buffers
            // are swapped.
            glReadBuffer(GL_BACK);
            glReadPixels(p[0], p[1], 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, shown);
            // Alpha is left out, since the window was not asked to store any.
            for (int c = 0; c < 3; ++c) {
                telling = telling || (ours[c] >= 16 && ours[c] <= 240);
                // One step of difference is allowed for rounding.
                same = same && std::abs(int(ours[c]) - int(shown[c])) <= 1;
            }
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        // A single differing channel settles it for good, even if no colour was telling.
        if (!same) copyPresent = CopyPresent::Fails;
        else if (telling) copyPresent = CopyPresent::Works;
        if (!same) return false;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return true;
}

// Puts the last rendered picture in the window's back buffer; swapping is left to the caller. It
// can be repeated without rendering again.
void GlRenderer::present(int drawableWidth, int drawableHeight) {
    Impl& r = *impl_;
    if (!r.context.isGles()) glDisable(GL_FRAMEBUFFER_SRGB);
    // Same size: copied as it stands. GLES always decodes an sRGB picture
    // when it copies it to a plain window, so there it is drawn.
    if (!r.context.isGles() && drawableWidth == r.width && drawableHeight == r.height &&
        r.copyPresent != Impl::CopyPresent::Fails && r.presentByCopy())
        return;
    // Also reached after a copy that failed its check; drawing over the window replaces the wrong
    // colours within the same frame.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, drawableWidth, drawableHeight);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    if (!r.context.isGles()) glDisable(GL_FRAMEBUFFER_SRGB);
    // Sampling the sRGB texture gives linear values, and with sRGB writes off GL does not encode
    // them again, so that is left to this program.
    glUseProgram(r.presentProgram->id());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, r.resolveTexture);
    glBindVertexArray(r.emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
}

}  // namespace fb
