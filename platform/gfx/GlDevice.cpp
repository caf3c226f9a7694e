#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

#include <epoxy/gl.h>

#include "platform/gfx/Device.h"
#include "platform/gfx/GlShader.h"
#include "platform/gfx/Window.h"

namespace kv {
namespace {

glm::vec4 argb(Colour c) {
    return {((c >> 16) & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f, (c & 0xFF) / 255.0f,
            ((c >> 24) & 0xFF) / 255.0f};
}

GLenum blendFactor(Blend b) {
    switch (b) {
    case Blend::Zero:
        return GL_ZERO;
    case Blend::One:
        return GL_ONE;
    case Blend::SrcAlpha:
        return GL_SRC_ALPHA;
    case Blend::InvSrcAlpha:
        return GL_ONE_MINUS_SRC_ALPHA;
    case Blend::SrcColour:
        return GL_SRC_COLOR;
    case Blend::InvSrcColour:
        return GL_ONE_MINUS_SRC_COLOR;
    }
    return GL_ONE;
}

GLuint compile(GLenum kind, const char* source, std::string& log) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buf[2048] = {};
        glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
        log = buf;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

struct Texture {
    GLuint tex = 0, fbo = 0;
    int width = 0, height = 0;
    bool opaque = false;                       // every texel's alpha is 255
    uint64_t generation = 0;                   // new whenever its texels may have changed
    bool mipmaps = false, mipsPending = false; // a chain is wanted; it is not built yet
    // A coarse grid over the picture: the texel edges of its columns and rows, and per cell
    // whether a sample inside it can read a texel with any alpha (the cell grown by the one
    // texel a filter reads beyond it, wrapping round as the texture repeats). For a render
    // target, the cells that drawing has reached since it was last cleared to transparent.
    std::vector<int> cellX, cellY;
    std::vector<uint8_t> cellShows;
    // The texels [x0, x1) x [y0, y1) round those with any alpha and the texel beyond them a
    // filter reads (a whole side where that wraps round); empty when nothing shows. For a
    // render target, all of it once anything is drawn into it.
    struct {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    } shown;
    void showAll() { shown = {0, 0, width, height}; }
};

struct Mesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
};

class GlDevice final : public Device {
public:
    explicit GlDevice(Window& w) : window_(w) {}
    ~GlDevice() override {
        for (auto& [id, t] : textures_)
            freeTexture(t);
        for (auto& [id, m] : meshes_)
            freeMesh(m);
        glDeleteBuffers(1, &fanVbo_);
        glDeleteVertexArrays(1, &fanVao_);
        glDeleteSamplers(1, &sampler_);
        glDeleteSamplers(1, &magSampler_);
        glDeleteSamplers(1, &minSampler_);
        glDeleteSamplers(1, &pointSampler_);
        for (auto& [key, p] : programs_)
            glDeleteProgram(p.id);
    }

    bool init(std::string& error) {
        if (epoxy_gl_version() < 33) {
            error = "OpenGL 3.3 is not available";
            return false;
        }
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize_);
        // The plainest and the fullest combination: a driver that cannot build the program
        // fails here, not at some later draw.
        if (!program(0, &error) || !program(kAllSwitches, &error))
            return false;

        glGenVertexArrays(1, &fanVao_);
        glGenBuffers(1, &fanVbo_);
        glBindVertexArray(fanVao_);
        glBindBuffer(GL_ARRAY_BUFFER, fanVbo_);
        glBufferData(GL_ARRAY_BUFFER, fanCapacity_, nullptr, GL_STREAM_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(FanVertex), nullptr);
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(FanVertex),
                              reinterpret_cast<void*>(offsetof(FanVertex, diffuse)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, sizeof(FanVertex),
                              reinterpret_cast<void*>(offsetof(FanVertex, u)));
        glVertexAttrib3f(1, 0, 0, 0);
        glBindVertexArray(0);

        glGenSamplers(1, &sampler_);
        glGenSamplers(1, &magSampler_);
        glGenSamplers(1, &minSampler_);
        glGenSamplers(1, &pointSampler_);
        glBindSampler(0, sampler_);
        for (GLuint sampler : {sampler_, magSampler_, minSampler_, pointSampler_}) {
            glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GL_REPEAT);
            glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GL_REPEAT);
        }
        glSamplerParameteri(pointSampler_, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glSamplerParameteri(pointSampler_, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        setTextureFilter(Filter::Linear, Filter::Linear, Filter::None);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glDepthFunc(GL_LESS);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        setDepthTest(true);
        setCull(Cull::CounterClockwise);
        return true;
    }

    bool headless() const override { return false; }
    int width() const override { return window_.width(); }
    int height() const override { return window_.height(); }

    bool beginFrame(Colour c) override {
        if (!window_.isOpen())
            return false;
        // Other GL users of the context (the dialogs' ImGui) may have bound their own.
        current_ = nullptr;
        blendKnown_ = false;
        boundVao_ = ~0u;
        glBindSampler(0, sampler_);
        boundSampler_ = sampler_;
        rebindTexture();
        if (target_ == 0)
            glViewport(0, 0, window_.width(), window_.height());
        clear(c, true);
        return true;
    }

    void clear(Colour c, bool depth) override {
        glm::vec4 v = argb(c);
        glClearColor(v.r, v.g, v.b, v.a);
        glClearDepth(1.0);
        glClearStencil(0);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | (depth ? GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT : 0));
        glDepthMask(depthWrite_ ? GL_TRUE : GL_FALSE);
        if (target_) {
            Texture& t = textures_.at(target_);
            t.generation = ++generations_;
            std::fill(t.cellShows.begin(), t.cellShows.end(), uint8_t((c >> 24) != 0));
            t.shown = {};
            if (c >> 24)
                t.showAll();
        }
    }

    bool present() override {
        if (!window_.isOpen())
            return false;
        window_.swap();
        // Pictures resampled for a place on screen last only while drawn there every frame.
        for (size_t i = 0; i < resampled_.size();) {
            if (resampled_[i].frame == frame_) {
                ++i;
                continue;
            }
            if (resampled_[i].id) {
                resampledTexels_ -= resampled_[i].texels;
                freeTexture(textures_.at(resampled_[i].id));
                textures_.erase(resampled_[i].id);
            }
            resampled_[i] = resampled_.back();
            resampled_.pop_back();
        }
        ++frame_;
        return true;
    }

    void setWorld(const glm::mat4& m) override { world_ = m, ++transformGen_; }
    void setView(const glm::mat4& m) override {
        view_ = m;
        ++transformGen_, ++lightsGen_; // lights live in eye space
    }
    void setProjection(const glm::mat4& m) override { projection_ = m, ++transformGen_; }

    void setDepthTest(bool on) override {
        depthTest_ = on;
        on ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
    }
    void setDepthWrite(bool on) override {
        depthWrite_ = on;
        glDepthMask(on ? GL_TRUE : GL_FALSE);
    }
    void setCull(Cull c) override {
        cull_ = c;
        applyCull();
    }
    void setBlending(bool on) override { blending_ = on; }
    void setBlendFunc(Blend src, Blend dst) override {
        blendSrc_ = src, blendDst_ = dst;
        glBlendFunc(blendFactor(src), blendFactor(dst));
    }
    void setAlphaTest(bool on, uint8_t ref) override {
        alphaTest_ = on;
        if (ref != alphaRef_)
            alphaRef_ = ref, ++stateGen_;
    }
    void setLighting(bool on) override { lighting_ = on; }
    void setAmbient(Colour c) override { ambient_ = argb(c), ++stateGen_; }
    void setSpecular(bool on) override { specular_ = on; }
    void setNormalizeNormals(bool on) override { normalize_ = on; }
    void setLight(int i, const Light& l) override {
        if (i >= 0 && i < 3)
            lights_[i] = l, ++lightsGen_;
    }
    void enableLight(int i, bool on) override {
        if (i >= 0 && i < 3)
            lightOn_[i] = on;
    }
    void setMaterial(const Material& m) override {
        // Characters set their material per subset; most are alike.
        if (m.diffuse == material_.diffuse && m.ambient == material_.ambient &&
            m.specular == material_.specular && m.emissive == material_.emissive &&
            m.power == material_.power)
            return;
        material_ = m, ++stateGen_;
    }
    void setFog(FogMode mode, Colour colour, float start, float end, float density) override {
        fogMode_ = mode, fogColour_ = argb(colour), fogParams_ = {start, end, density};
        ++stateGen_;
    }
    void enableFog(bool on) override { fogOn_ = on; }
    void setTextureFilter(Filter mag, Filter min, Filter mip) override {
        const GLint magFilter = mag == Filter::Linear ? GL_LINEAR : GL_NEAREST;
        glSamplerParameteri(sampler_, GL_TEXTURE_MAG_FILTER, magFilter);
        bool linear = min == Filter::Linear;
        GLint m = linear ? GL_LINEAR : GL_NEAREST;
        if (mip == Filter::Point)
            m = linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
        else if (mip == Filter::Linear)
            m = linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
        glSamplerParameteri(sampler_, GL_TEXTURE_MIN_FILTER, m);
        // Where a draw only magnifies (or only minifies), the other filter is never used:
        // sampling with the one alone gives the same texels without working out which
        // applies.
        glSamplerParameteri(magSampler_, GL_TEXTURE_MAG_FILTER, magFilter);
        glSamplerParameteri(magSampler_, GL_TEXTURE_MIN_FILTER, magFilter);
        glSamplerParameteri(minSampler_, GL_TEXTURE_MAG_FILTER, m);
        glSamplerParameteri(minSampler_, GL_TEXTURE_MIN_FILTER, m);
        filtersDiffer_ = m != magFilter;
        magLinear_ = magFilter == GL_LINEAR;
        mipFiltering_ = mip != Filter::None;
    }

    // A texture of w x h RGBA texels (undefined without pixels), left bound. A chain of mip
    // levels is built when a draw first samples it with a mip filter: the game's filters use
    // none, and building hundreds of chains at start-up costs seconds on a software
    // rasteriser; without one the picture itself is complete.
    static GLuint storage(int w, int h, const uint8_t* pixels, bool mipmaps) {
        GLuint tex = 0;
        glGenTextures(1, &tex);
        glBindTexture(GL_TEXTURE_2D, tex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        if (!mipmaps)
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        return tex;
    }

    TextureId createTexture(const Image& image, bool mipmaps) override {
        if (image.empty() || image.rgba.size() < size_t(image.width) * image.height * 4 ||
            image.width > maxTextureSize_ || image.height > maxTextureSize_)
            return 0;
        Texture t;
        t.width = image.width;
        t.height = image.height;
        t.opaque = opaque(image);
        visibleCells(image, t);
        t.mipmaps = t.mipsPending = mipmaps;
        t.tex = storage(t.width, t.height, image.rgba.data(), mipmaps);
        rebindTexture();
        return keep(t);
    }

    bool updateTexture(TextureId id, const Image& image) override {
        auto it = textures_.find(id);
        if (it == textures_.end() || it->second.width != image.width ||
            it->second.height != image.height ||
            image.rgba.size() < size_t(image.width) * image.height * 4)
            return false;
        Texture& t = it->second;
        t.opaque = opaque(image);
        t.generation = ++generations_;
        visibleCells(image, t);
        t.mipsPending = t.mipmaps;
        // New storage rather than writing over the old: llvmpipe waits for its threads
        // before writing into a texture a recent frame may still reference.
        const GLuint fresh = storage(t.width, t.height, image.rgba.data(), t.mipmaps);
        if (t.fbo) {
            glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, fresh, 0);
            bindTarget();
        }
        glDeleteTextures(1, &t.tex);
        t.tex = fresh;
        rebindTexture();
        return true;
    }

    TextureId createRenderTarget(int w, int h) override {
        if (w <= 0 || h <= 0 || w > maxTextureSize_ || h > maxTextureSize_)
            return 0;
        Texture t;
        t.width = w;
        t.height = h;
        t.cellX = gridEdges(w);
        t.cellY = gridEdges(h);
        t.cellShows.assign((t.cellX.size() - 1) * (t.cellY.size() - 1), 0); // cleared below
        t.tex = storage(w, h, nullptr, false);
        glGenFramebuffers(1, &t.fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.tex, 0);
        bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        if (complete) {
            glClearColor(0, 0, 0, 0);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        bindTarget();
        rebindTexture();
        if (!complete) {
            freeTexture(t);
            return 0;
        }
        return keep(t);
    }

    void releaseTexture(TextureId id) override {
        auto it = textures_.find(id);
        if (it == textures_.end())
            return;
        if (target_ == id)
            setRenderTarget(0);
        if (bound_ == id)
            setTexture(0);
        freeTexture(it->second);
        textures_.erase(it);
    }

    void setTexture(TextureId id) override {
        auto it = textures_.find(id);
        bound_ = it == textures_.end() ? 0 : id;
        boundOpaque_ = bound_ == 0 || it->second.opaque;
        rebindTexture();
    }

    void setRenderTarget(TextureId id) override {
        auto it = textures_.find(id);
        target_ = (it == textures_.end() || !it->second.fbo) ? 0 : id;
        // Text targets are drawn before the frame begins: bind everything again, as then.
        current_ = nullptr;
        blendKnown_ = false;
        boundVao_ = ~0u;
        bindTarget();
        applyCull();
        ++transformGen_;
    }

    void drawFan(const FanVertex* v, int count) override {
        if (count < 3)
            return;
        bool opaqueColour = true, oneColour = true;
        for (int i = 0; i < count; ++i) {
            opaqueColour = opaqueColour && (v[i].diffuse >> 24) == 0xFF;
            oneColour = oneColour && v[i].diffuse == v[0].diffuse;
        }
        // Unlit white modulates nothing; one colour need not be interpolated.
        const bool flat = oneColour && !lighting_;
        glm::vec2 screen[kMaxFanOnScreen];
        const bool affine = onScreenAtOneDepth(v, count, screen);
        FanVertex placed[4];
        if (affine && oneColour && count == 4) {
            if (const TextureId r = resampledFor(v, screen, placed)) {
                const TextureId source = bound_;
                setTexture(r);
                drawPlaced(placed, 4, opaqueColour, flat, true, pointSampler_);
                setTexture(source);
                return;
            }
        }
        drawPlaced(v, count, opaqueColour, flat, affine,
                   filtersDiffer_ && bound_ && affine ? samplerFor(v, count, screen) : sampler_);
    }

    MeshId createMesh(const MeshVertex* v, size_t n, const uint16_t* idx, size_t ni) override {
        if (!v || !idx || n == 0 || ni == 0)
            return 0;
        Mesh m;
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vbo);
        glGenBuffers(1, &m.ibo);
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER, sizeof(MeshVertex) * n, v, GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(uint16_t) * ni, idx, GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(offsetof(MeshVertex, nx)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(offsetof(MeshVertex, u)));
        glBindVertexArray(0);
        boundVao_ = 0;
        MeshId id = nextId_++;
        meshes_[id] = m;
        meshIndexCount_[id] = static_cast<uint32_t>(ni);
        return id;
    }

    void drawMesh(MeshId id, uint32_t first, uint32_t count) override {
        auto it = meshes_.find(id);
        if (it == meshes_.end() || count == 0)
            return;
        uint32_t total = meshIndexCount_[id];
        if (first >= total)
            return;
        count = std::min(count, total - first);
        prepare(false, !lighting_ || material_.diffuse.a >= 1.0f);
        useSampler(sampler_);
        if (target_) {
            Texture& t = textures_.at(target_);
            t.generation = ++generations_;
            std::fill(t.cellShows.begin(), t.cellShows.end(), uint8_t(1));
            t.showAll();
        }
        bindVertexArray(it->second.vao);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_SHORT,
                       reinterpret_cast<void*>(uintptr_t(first) * sizeof(uint16_t)));
    }

    void releaseMesh(MeshId id) override {
        auto it = meshes_.find(id);
        if (it == meshes_.end())
            return;
        freeMesh(it->second);
        meshes_.erase(it);
        meshIndexCount_.erase(id);
    }

    Image readPixels() override {
        Image img;
        if (target_) {
            const Texture& t = textures_[target_];
            img.width = t.width, img.height = t.height;
        } else {
            img.width = window_.width(), img.height = window_.height();
            glReadBuffer(GL_BACK);
        }
        img.rgba.resize(size_t(img.width) * img.height * 4);
        glReadPixels(0, 0, img.width, img.height, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
        if (!target_) {
            // The window shows no alpha: the picture is opaque, as seen.
            for (size_t i = 3; i < img.rgba.size(); i += 4)
                img.rgba[i] = 255;
            // The screen's rows come bottom first; render targets are drawn upside down already.
            size_t row = size_t(img.width) * 4;
            std::vector<uint8_t> tmp(row);
            for (int y = 0; y < img.height / 2; ++y) {
                uint8_t* a = &img.rgba[y * row];
                uint8_t* b = &img.rgba[(img.height - 1 - y) * row];
                std::memcpy(tmp.data(), a, row);
                std::memcpy(a, b, row);
                std::memcpy(b, tmp.data(), row);
            }
        }
        return img;
    }

private:
    // Whether the quad has its texture rectangle on its corners as drawQuad lays it out: u
    // changes from v0 to v1 only, v from v0 to v3 only.
    static bool textureRectangleOnCorners(const FanVertex* v) {
        return v[0].u == v[3].u && v[1].u == v[2].u && v[0].v == v[1].v && v[2].v == v[3].v &&
               v[0].u != v[1].u && v[0].v != v[3].v;
    }

    // A fan with the texture bound, in pieces where parts of its picture cannot show.
    void drawPlaced(const FanVertex* v, int count, bool opaqueColour, bool flat, bool affine,
                    GLuint sampler) {
        const bool cropped = count == 4 && cropToVisible(v, cropped_);
        if (cropped && cropped_.empty())
            return; // nothing of it can show
        prepare(!(flat && v[0].diffuse == 0xFFFFFFFF), opaqueColour, flat, affine);
        useSampler(sampler);
        bindVertexArray(fanVao_);
        glBindBuffer(GL_ARRAY_BUFFER, fanVbo_);
        if (cropped) {
            drawVertices(GL_TRIANGLES, cropped_.data(), int(cropped_.size()));
            for (size_t i = 0; i < cropped_.size(); i += 6)
                markDrawn(&cropped_[i], 6);
        } else {
            drawVertices(GL_TRIANGLE_FAN, v, count);
            markDrawn(v, count);
        }
    }

    // A picture magnified with the linear filter onto a rectangle of the screen, and drawn
    // there unchanged for kSteadyFrames frames running, is sampled once into a picture of the
    // pixels it covers, which is then drawn texel for pixel without filtering: the same pixels,
    // without a software rasteriser filtering each of them again in every frame (the HUD's pictures
    // are all magnified). Returns that picture, with the quad of its pixels in `placed`
    // (the same corners in the same order, moved to the pixel edges), or 0 to draw the fan
    // as it is.
    TextureId resampledFor(const FanVertex* v, const glm::vec2* screen, FanVertex* placed) {
        if (!bound_ || target_ || mipFiltering_ || !magLinear_)
            return 0;
        const Texture& source = textures_.at(bound_);
        if (!textureRectangleOnCorners(v))
            return 0;
        for (int i = 0; i < 4; ++i)
            if (v[i].u < 0 || v[i].u > 1 || v[i].v < 0 || v[i].v > 1)
                return 0;
        // Sides along the screen's axes, u across and v up or down.
        constexpr float kTolerance = 1e-3f;
        if (std::abs(screen[0].y - screen[1].y) > kTolerance ||
            std::abs(screen[3].y - screen[2].y) > kTolerance ||
            std::abs(screen[0].x - screen[3].x) > kTolerance ||
            std::abs(screen[1].x - screen[2].x) > kTolerance)
            return 0;
        const float across = screen[1].x - screen[0].x, down = screen[3].y - screen[0].y;
        if (std::abs(across) < 1 || std::abs(down) < 1 || samplerFor(v, 4, screen) != magSampler_)
            return 0; // not magnified both ways
        // The pixels whose centres lie inside, in window coordinates (y up), on the screen.
        const glm::vec2 half = halfViewport();
        const int viewW = window_.width(), viewH = window_.height();
        const float xl = std::min(screen[0].x, screen[1].x) + half.x;
        const float xr = std::max(screen[0].x, screen[1].x) + half.x;
        const float yb = std::min(screen[0].y, screen[3].y) + half.y;
        const float yt = std::max(screen[0].y, screen[3].y) + half.y;
        const int px0 = std::max(0, int(std::ceil(xl - 0.5f)));
        const int px1 = std::min(viewW, int(std::ceil(xr - 0.5f)));
        const int py0 = std::max(0, int(std::ceil(yb - 0.5f)));
        const int py1 = std::min(viewH, int(std::ceil(yt - 0.5f)));
        if (px0 >= px1 || py0 >= py1)
            return 0;
        const int w = px1 - px0, h = py1 - py0;
        Resampled key{bound_,
                      source.generation,
                      viewW,
                      viewH,
                      {screen[0], screen[1], screen[2], screen[3]},
                      {v[0].u, v[1].u, v[0].v, v[3].v}};
        auto it = std::find_if(resampled_.begin(), resampled_.end(),
                               [&](const Resampled& r) { return r.sameDrawing(key); });
        if (it == resampled_.end()) {
            key.first = key.frame = frame_;
            resampled_.push_back(key);
            return 0;
        }
        it->frame = frame_;
        if (!it->id) {
            // Resampling costs what filtering that many pixels in a few frames would: not
            // for pictures that move or change sooner, like an effect's animation. One a
            // frame, so that a screen of new pictures does not make one frame late.
            const size_t texels = size_t(w) * h;
            if (frame_ - it->first < kSteadyFrames || resampledIn_ == frame_ + 1 ||
                resampledTexels_ + texels > kMaxResampledTexels || w > maxTextureSize_ ||
                h > maxTextureSize_)
                return 0;
            it->id = createTexture(resample(source, px0, py0, w, h, half, screen, v), false);
            if (!it->id)
                return 0;
            it->texels = texels;
            resampledTexels_ += texels;
            resampledIn_ = frame_ + 1;
        }
        // Each corner moved to the pixel edge beside it, on the quad's own plane.
        const glm::vec3 p0(v[0].x, v[0].y, v[0].z), p1(v[1].x, v[1].y, v[1].z),
            p3(v[3].x, v[3].y, v[3].z);
        const float midX = (xl + xr) * 0.5f, midY = (yb + yt) * 0.5f;
        for (int i = 0; i < 4; ++i) {
            const float x = screen[i].x + half.x < midX ? float(px0) : float(px1);
            const float y = screen[i].y + half.y < midY ? float(py0) : float(py1);
            const float s = (x - half.x - screen[0].x) / across;
            const float r = (y - half.y - screen[0].y) / down;
            const glm::vec3 p = p0 + s * (p1 - p0) + r * (p3 - p0);
            placed[i] = {p.x,
                         p.y,
                         p.z,
                         v[0].diffuse,
                         (x - float(px0)) / float(w),
                         (float(py1) - y) / float(h)};
        }
        return it->id;
    }

    // The pixels [px0, px0 + w) x [py0, py0 + h) of the screen (window coordinates, given
    // top row first) as the linear filter samples the source at their centres, repeating
    // round its sides as the samplers do.
    Image resample(const Texture& source, int px0, int py0, int w, int h, glm::vec2 half,
                   const glm::vec2* screen, const FanVertex* v) {
        std::vector<uint8_t> texels(size_t(source.width) * source.height * 4);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, source.tex);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        // Per column (row) of pixels: the texels either side of its centre and the weight of
        // the second.
        struct Tap {
            int a, b;
            uint32_t f; // in 256ths
        };
        auto taps = [](int n, int first, float origin, float length, float t0, float t1, int size) {
            std::vector<Tap> out(n);
            for (int i = 0; i < n; ++i) {
                const float along = (float(first + i) + 0.5f - origin) / length;
                const float t = (t0 + along * (t1 - t0)) * float(size) - 0.5f;
                const float lo = std::floor(t);
                auto wrap = [size](int k) { return (k % size + size) % size; };
                out[i] = {wrap(int(lo)), wrap(int(lo) + 1),
                          uint32_t(std::lround((t - lo) * 256.0f))};
            }
            return out;
        };
        const std::vector<Tap> cols = taps(w, px0, screen[0].x + half.x, screen[1].x - screen[0].x,
                                           v[0].u, v[1].u, source.width);
        std::vector<Tap> rows = taps(h, py0, screen[0].y + half.y, screen[3].y - screen[0].y,
                                     v[0].v, v[3].v, source.height);
        std::reverse(rows.begin(), rows.end()); // top row first
        // The four channels of each texel in lanes of 16 bits, so that one multiplication
        // weighs them all.
        std::vector<uint64_t> lanes(size_t(source.width) * source.height);
        for (size_t i = 0; i < lanes.size(); ++i) {
            const uint8_t* p = &texels[i * 4];
            lanes[i] =
                uint64_t(p[0]) | uint64_t(p[1]) << 16 | uint64_t(p[2]) << 32 | uint64_t(p[3]) << 48;
        }
        constexpr uint64_t kHalf = 0x0080008000800080, kLow = 0x00FF00FF00FF00FF;
        auto mix = [](uint64_t a, uint64_t b, uint32_t f) {
            return ((a * (256 - f) + b * f + kHalf) >> 8) & kLow;
        };
        Image out{w, h, std::vector<uint8_t>(size_t(w) * h * 4)};
        for (int y = 0; y < h; ++y) {
            const Tap& r = rows[y];
            const uint64_t* above = &lanes[size_t(r.a) * source.width];
            const uint64_t* below = &lanes[size_t(r.b) * source.width];
            uint8_t* to = &out.rgba[size_t(y) * w * 4];
            for (int x = 0; x < w; ++x) {
                const Tap& c = cols[x];
                const uint64_t m =
                    mix(mix(above[c.a], above[c.b], c.f), mix(below[c.a], below[c.b], c.f), r.f);
                to[x * 4 + 0] = uint8_t(m), to[x * 4 + 1] = uint8_t(m >> 16);
                to[x * 4 + 2] = uint8_t(m >> 32), to[x * 4 + 3] = uint8_t(m >> 48);
            }
        }
        return out;
    }

    // One compiled combination of the program's switches (GlShader.h) with the uniform
    // values it last received, by the generation of each group.
    struct Program {
        GLuint id = 0;
        uint64_t transformGen = 0, lightsGen = 0, stateGen = 0;
        GLint worldView, projection, normalMatrix, flipY, ambient, matDiffuse, matAmbient,
            matSpecular, matEmissive, matPower, alphaRef, fogColour, fogParams;
        struct {
            GLint diffuse, specular, ambient, pos, dir, att;
        } light[3];
    };

    Program* program(uint32_t key, std::string* error = nullptr) {
        auto it = programs_.find(key);
        if (it != programs_.end())
            return &it->second;
        std::string defines = kFixedShaderVersion;
        auto define = [&](const char* name, uint32_t value) {
            defines += "#define " + std::string(name) + " " + std::to_string(value) + "\n";
        };
        define("TEXTURED", key & kTextured ? 1 : 0);
        define("HAS_COLOUR", key & kHasColour ? 1 : 0);
        define("FLAT_COLOUR", key & kFlatColour ? 1 : 0);
        define("AFFINE", key & kAffine ? 1 : 0);
        define("LIGHTING", key & kLighting ? 1 : 0);
        define("SPECULAR", key & kSpecular ? 1 : 0);
        define("NORMALIZE", key & kNormalize ? 1 : 0);
        define("ALPHA_TEST", key & kAlphaTest ? 1 : 0);
        define("FOG_MODE", (key >> kFogShift) & 3);
        define("FOG_FROM_W", key & kFogFromW ? 1 : 0);
        for (int i = 0; i < 3; ++i)
            define(("LIGHT" + std::to_string(i)).c_str(), (key >> (kLightShift + 2 * i)) & 3);
        std::string log;
        GLuint vs = compile(GL_VERTEX_SHADER, (defines + kFixedVertexShader).c_str(), log);
        GLuint fs =
            vs ? compile(GL_FRAGMENT_SHADER, (defines + kFixedFragmentShader).c_str(), log) : 0;
        GLuint id = 0;
        if (fs) {
            id = glCreateProgram();
            glAttachShader(id, vs);
            glAttachShader(id, fs);
            glLinkProgram(id);
            GLint ok = 0;
            glGetProgramiv(id, GL_LINK_STATUS, &ok);
            if (!ok) {
                char buf[2048] = {};
                glGetProgramInfoLog(id, sizeof buf, nullptr, buf);
                log = buf;
                glDeleteProgram(id);
                id = 0;
            }
        }
        glDeleteShader(vs);
        glDeleteShader(fs);
        if (!id) {
            if (error)
                *error = log;
            return nullptr;
        }
        Program p;
        p.id = id;
        auto at = [&](const std::string& name) { return glGetUniformLocation(id, name.c_str()); };
        p.worldView = at("uWorldView"), p.projection = at("uProjection");
        p.normalMatrix = at("uNormalMatrix"), p.flipY = at("uFlipY"), p.ambient = at("uAmbient");
        p.matDiffuse = at("uMatDiffuse"), p.matAmbient = at("uMatAmbient");
        p.matSpecular = at("uMatSpecular"), p.matEmissive = at("uMatEmissive");
        p.matPower = at("uMatPower"), p.alphaRef = at("uAlphaRef");
        p.fogColour = at("uFogColour"), p.fogParams = at("uFogParams");
        for (int i = 0; i < 3; ++i) {
            auto el = [&](const char* name) { return at(name + ("[" + std::to_string(i) + "]")); };
            p.light[i] = {el("uLightDiffuse"), el("uLightSpecular"), el("uLightAmbient"),
                          el("uLightPos"),     el("uLightDir"),      el("uLightAtt")};
        }
        glUseProgram(id);
        glUniform1i(at("uTexture"), 0);
        current_ = nullptr;
        return &programs_.emplace(key, p).first->second;
    }

    // Before a draw: the program for the states in force, its uniforms brought up to date,
    // and blending as it must be. A fragment that is surely opaque (an opaque colour over an
    // opaque texture or none) passes any alpha test and blends to itself with the usual
    // factors, so neither is run for it. `flatColour`: every vertex has the same colour;
    // `affine`: every vertex has the same w.
    void prepare(bool hasColour, bool opaqueColour, bool flatColour = false, bool affine = false) {
        if (mipFiltering_ && bound_) {
            Texture& t = textures_.at(bound_);
            if (t.mipsPending) {
                glActiveTexture(GL_TEXTURE0);
                glBindTexture(GL_TEXTURE_2D, t.tex);
                glGenerateMipmap(GL_TEXTURE_2D);
                t.mipsPending = false;
            }
        }
        const bool opaque = opaqueColour && boundOpaque_;
        uint32_t key = 0;
        if (bound_)
            key |= kTextured;
        if (hasColour)
            key |= kHasColour;
        if (flatColour)
            key |= kFlatColour;
        if (affine)
            key |= kAffine;
        if (lighting_) {
            key |= kLighting;
            if (specular_)
                key |= kSpecular;
            if (normalize_)
                key |= kNormalize;
            for (int i = 0; i < 3; ++i)
                if (lightOn_[i])
                    key |= uint32_t(lights_[i].point ? 2 : 1) << (kLightShift + 2 * i);
        }
        if (alphaTest_ && !opaque)
            key |= kAlphaTest;
        if (fogOn_) {
            key |= uint32_t(fogMode_) << kFogShift;
            if (projection_[3] == glm::vec4(0, 0, 1, 0))
                key |= kFogFromW;
        }
        Program* p = program(key);
        if (!p)
            p = program(kAllSwitches); // compiled at start, so there always is one
        if (p != current_) {
            current_ = p;
            glUseProgram(p->id);
        }
        const bool blend = blending_ && !(opaque && blendSrc_ == Blend::SrcAlpha &&
                                          blendDst_ == Blend::InvSrcAlpha);
        if (blend != blendOn_ || !blendKnown_) {
            blend ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
            blendOn_ = blend, blendKnown_ = true;
        }
        upload(*p);
    }

    // Uniforms go up only for what changed since this program last drew.
    void upload(Program& p) {
        if (p.transformGen != transformGen_) {
            p.transformGen = transformGen_;
            updateDerived();
            glUniformMatrix4fv(p.worldView, 1, GL_FALSE, &worldView_[0][0]);
            glUniformMatrix4fv(p.projection, 1, GL_FALSE, &projection_[0][0]);
            if (p.normalMatrix >= 0)
                glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, &normalMatrix_[0][0]);
            glUniform1f(p.flipY, target_ ? -1.0f : 1.0f);
        }
        if (p.lightsGen != lightsGen_ && p.light[0].diffuse >= 0) {
            p.lightsGen = lightsGen_;
            for (int i = 0; i < 3; ++i) {
                const Light& l = lights_[i];
                const auto& at = p.light[i];
                glUniform3fv(at.diffuse, 1, &l.diffuse[0]);
                glUniform3fv(at.specular, 1, &l.specular[0]);
                glUniform3fv(at.ambient, 1, &l.ambient[0]);
                glm::vec3 pos = glm::vec3(glm::vec4(l.position, 1.0f) * view_);
                glm::vec3 dir = glm::vec3(glm::vec4(l.direction, 0.0f) * view_);
                glUniform3fv(at.pos, 1, &pos[0]);
                glUniform3fv(at.dir, 1, &dir[0]);
                glm::vec4 att(l.attenuation0, l.attenuation1, l.attenuation2, l.range);
                glUniform4fv(at.att, 1, &att[0]);
            }
        }
        if (p.stateGen == stateGen_)
            return;
        p.stateGen = stateGen_;
        if (p.matDiffuse >= 0) {
            glUniform3fv(p.ambient, 1, &ambient_[0]);
            glUniform4fv(p.matDiffuse, 1, &material_.diffuse[0]);
            glUniform3fv(p.matAmbient, 1, &material_.ambient[0]);
            glUniform3fv(p.matSpecular, 1, &material_.specular[0]);
            glUniform3fv(p.matEmissive, 1, &material_.emissive[0]);
            glUniform1f(p.matPower, material_.power);
        }
        if (p.alphaRef >= 0)
            glUniform1f(p.alphaRef, alphaRef_);
        if (p.fogColour >= 0) {
            glUniform4fv(p.fogColour, 1, &fogColour_[0]);
            glUniform3fv(p.fogParams, 1, &fogParams_[0]);
        }
    }

    void updateDerived() {
        if (derivedGen_ != transformGen_) {
            derivedGen_ = transformGen_;
            worldView_ = world_ * view_;
            // Row vectors: n' = n * transpose(inverse(M)).
            normalMatrix_ = glm::transpose(glm::inverse(glm::mat3(worldView_)));
        }
    }

    // The last vertex array stays bound: changing it makes the driver look at every vertex
    // attribute again.
    void bindVertexArray(GLuint vao) {
        if (vao != boundVao_) {
            glBindVertexArray(vao);
            boundVao_ = vao;
        }
    }

    void useSampler(GLuint sampler) {
        if (sampler != boundSampler_) {
            glBindSampler(0, sampler);
            boundSampler_ = sampler;
        }
    }

    // Fans go one after another into one buffer, which is renewed only when full: the
    // driver need not copy or wait for a buffer per quad.
    void drawVertices(GLenum mode, const FanVertex* v, int count) {
        size_t bytes = sizeof(FanVertex) * count;
        if (fanUsed_ + bytes > fanCapacity_) {
            fanCapacity_ = std::max(fanCapacity_, bytes);
            glBufferData(GL_ARRAY_BUFFER, fanCapacity_, nullptr, GL_STREAM_DRAW);
            fanUsed_ = 0;
        }
        glBufferSubData(GL_ARRAY_BUFFER, fanUsed_, bytes, v);
        glDrawArrays(mode, GLint(fanUsed_ / sizeof(FanVertex)), count);
        fanUsed_ += bytes;
    }

    // A quad whose texture has transparent parts is drawn over the cells that can show, as
    // triangles: texels with alpha 0 change nothing under the game's two blendings (SrcAlpha
    // with InvSrcAlpha or with One), so the pixels left out would have stayed as they were.
    // Not when those pixels would write depth (no alpha test drops them), nor when the
    // texture repeats into the quad, its colour varies over it or mip levels blur texels
    // together. The quad must be a parallelogram with its texture rectangle on its corners,
    // as drawQuad and the title lay them out. False when the quad is drawn whole; true with
    // no triangles when nothing of it can show.
    bool cropToVisible(const FanVertex* v, std::vector<FanVertex>& out) {
        out.clear();
        if (!bound_ || boundOpaque_ || mipFiltering_ || !blending_ ||
            blendSrc_ != Blend::SrcAlpha ||
            (blendDst_ != Blend::InvSrcAlpha && blendDst_ != Blend::One))
            return false;
        // Render targets have no depth to write.
        if (!target_ && depthTest_ && depthWrite_ && !(alphaTest_ && alphaRef_ >= 1))
            return false;
        const Texture& t = textures_.at(bound_);
        if (t.cellShows.empty())
            return false;
        if (!textureRectangleOnCorners(v))
            return false;
        for (int i = 1; i < 4; ++i)
            if (v[i].diffuse != v[0].diffuse)
                return false;
        const glm::vec3 p[4] = {{v[0].x, v[0].y, v[0].z},
                                {v[1].x, v[1].y, v[1].z},
                                {v[2].x, v[2].y, v[2].z},
                                {v[3].x, v[3].y, v[3].z}};
        const glm::vec3 gap = p[0] + p[2] - p[1] - p[3];
        const float size = glm::length(p[2] - p[0]);
        if (glm::length(gap) > 1e-5f * size)
            return false;
        const float ulo = std::min(v[0].u, v[1].u), uhi = std::max(v[0].u, v[1].u);
        const float vlo = std::min(v[0].v, v[3].v), vhi = std::max(v[0].v, v[3].v);
        if (ulo < 0 || uhi > 1 || vlo < 0 || vhi > 1)
            return false;
        // Corners by their texture coordinates: s runs from v0 to v1, r from v0 to v3.
        auto corner = [&](float u, float w) {
            const float s = (u - v[0].u) / (v[1].u - v[0].u);
            const float r = (w - v[0].v) / (v[3].v - v[0].v);
            const glm::vec3 q = p[0] + s * (p[1] - p[0]) + r * (p[3] - p[0]);
            return FanVertex{q.x, q.y, q.z, v[0].diffuse, u, w};
        };
        const bool flipU = v[1].u < v[0].u, flipV = v[3].v < v[0].v;
        auto piece = [&](float u0, float u1, float w0, float w1, std::vector<FanVertex>& to) {
            // The piece's corners in the quad's own order, so its winding is kept.
            const float ua = flipU ? u1 : u0, ub = flipU ? u0 : u1;
            const float va = flipV ? w1 : w0, vb = flipV ? w0 : w1;
            const FanVertex q0 = corner(ua, va), q1 = corner(ub, va), q2 = corner(ub, vb),
                            q3 = corner(ua, vb);
            to.insert(to.end(), {q0, q1, q2, q0, q2, q3});
        };
        // What a piece costs the rasteriser on screen: its pixels, and along each of its edges
        // the blocks of pixels it shades in part, about four pixels deep.
        const glm::vec2 side = quadSides(v);
        auto cost = [&](float u0, float u1, float w0, float w1) {
            const float a = side.x * (u1 - u0) / (uhi - ulo), b = side.y * (w1 - w0) / (vhi - vlo);
            return a * b + 8 * (a + b);
        };
        // Nothing outside the rectangle round what shows is drawn; inside it, the grid in
        // cells of one, two and four of the texture's cells: fine cells leave out more where
        // the quad is large on screen, coarse ones cost less along their edges where it is
        // small. The cheapest wins, or the rectangle round what shows, or the whole quad.
        const float su0 = std::max(ulo, float(t.shown.x0) / float(t.width));
        const float su1 = std::min(uhi, float(t.shown.x1) / float(t.width));
        const float sv0 = std::max(vlo, float(t.shown.y0) / float(t.height));
        const float sv1 = std::min(vhi, float(t.shown.y1) / float(t.height));
        if (su0 >= su1 || sv0 >= sv1)
            return true; // nothing shows
        const float whole = cost(ulo, uhi, vlo, vhi);
        float best = whole;
        if (su0 > ulo || su1 < uhi || sv0 > vlo || sv1 < vhi) {
            best = cost(su0, su1, sv0, sv1);
            piece(su0, su1, sv0, sv1, out);
        }
        std::vector<FanVertex> pieces;
        for (int k : {1, 2, 4}) {
            pieces.clear();
            bool all = true;
            const float c = cropOnGrid(t, k, su0, su1, sv0, sv1, piece, cost, pieces, all,
                                       k == 1 ? &best : nullptr, out);
            if (all && k == 1)
                break; // every cell shows: the rectangle it is
            if (c < 0) {
                out.clear();
                return true; // nothing shows
            }
            if (all)
                break; // coarser grids show all as well
            if (c < best) {
                best = c;
                out.swap(pieces);
            }
        }
        return best < whole;
    }

    // The pieces of a quad over the grid of the texture's cells taken k by k: the rows of
    // cells go in bands of rows that show alike, each band in runs of cells that show. A run
    // is cut where a run of the band above or below begins or ends, so that pieces meet only
    // along whole edges and corners: no pixel is drawn twice or left out between them.
    // Returns the pieces' cost, or -1 when no cell shows; `all` when every cell does. With
    // `rect`, the rectangle round the cells that show is costed too and, when cheaper than
    // *rect, goes to rectOut with its cost in *rect.
    template <typename Piece, typename Cost>
    static float cropOnGrid(const Texture& t, int k, float ulo, float uhi, float vlo, float vhi,
                            Piece&& piece, Cost&& cost, std::vector<FanVertex>& out, bool& all,
                            float* rect, std::vector<FanVertex>& rectOut) {
        const int nx = int(t.cellX.size()) - 1, ny = int(t.cellY.size()) - 1;
        // The cells the quad covers, and the lines of the grid in texture coordinates: the
        // quad's sides and the cell edges inside it.
        auto span = [k](const std::vector<int>& edges, int n, float lo, float hi, int& first,
                        int& last, std::vector<float>& lines) {
            const int cells = (int(edges.size()) - 2) / k + 1;
            auto edge = [&](int i) {
                return float(edges[std::min(i * k, n)]) / float(edges.back());
            };
            first = 0, last = cells - 1;
            while (first < last && edge(first + 1) <= lo)
                ++first;
            while (last > first && edge(last) >= hi)
                --last;
            lines.clear();
            lines.push_back(lo);
            for (int i = first + 1; i <= last; ++i)
                lines.push_back(edge(i));
            lines.push_back(hi);
        };
        int c0, c1, r0, r1;
        std::vector<float> us, ws;
        span(t.cellX, nx, ulo, uhi, c0, c1, us);
        span(t.cellY, ny, vlo, vhi, r0, r1, ws);
        const int cols = c1 - c0 + 1, rows = r1 - r0 + 1;
        std::vector<uint8_t> shows(size_t(cols) * rows, 0);
        for (int r = 0; r < rows; ++r)
            for (int y = (r0 + r) * k; y < std::min((r0 + r + 1) * k, ny); ++y)
                for (int c = 0; c < cols; ++c)
                    for (int x = (c0 + c) * k; x < std::min((c0 + c + 1) * k, nx); ++x)
                        shows[size_t(r) * cols + c] |= t.cellShows[size_t(y) * nx + x];
        all = std::all_of(shows.begin(), shows.end(), [](uint8_t s) { return s != 0; });
        if (all)
            return 0;
        if (std::none_of(shows.begin(), shows.end(), [](uint8_t s) { return s != 0; }))
            return -1;
        // Bands of rows alike, with the column lines where their runs begin or end.
        struct Band {
            int r0, r1;
            std::vector<int> ends; // run starts and ends, in pairs
        };
        std::vector<Band> bands;
        for (int r = 0; r < rows;) {
            int r2 = r + 1;
            while (r2 < rows && std::equal(&shows[size_t(r) * cols], &shows[size_t(r + 1) * cols],
                                           &shows[size_t(r2) * cols]))
                ++r2;
            Band b{r, r2, {}};
            for (int c = 0; c < cols;) {
                if (!shows[size_t(r) * cols + c]) {
                    ++c;
                    continue;
                }
                int c2 = c + 1;
                while (c2 < cols && shows[size_t(r) * cols + c2])
                    ++c2;
                b.ends.insert(b.ends.end(), {c, c2});
                c = c2;
            }
            bands.push_back(std::move(b));
            r = r2;
        }
        float total = 0;
        int cMin = cols, cMax = 0, rMin = rows, rMax = 0;
        std::vector<int> cuts;
        for (size_t i = 0; i < bands.size(); ++i) {
            const Band& b = bands[i];
            cuts.clear();
            if (i > 0)
                cuts.insert(cuts.end(), bands[i - 1].ends.begin(), bands[i - 1].ends.end());
            if (i + 1 < bands.size())
                cuts.insert(cuts.end(), bands[i + 1].ends.begin(), bands[i + 1].ends.end());
            std::sort(cuts.begin(), cuts.end());
            for (size_t j = 0; j < b.ends.size(); j += 2) {
                int from = b.ends[j];
                const int to = b.ends[j + 1];
                for (int cut : cuts)
                    if (cut > from && cut < to) {
                        piece(us[from], us[cut], ws[b.r0], ws[b.r1], out);
                        total += cost(us[from], us[cut], ws[b.r0], ws[b.r1]);
                        from = cut;
                    }
                piece(us[from], us[to], ws[b.r0], ws[b.r1], out);
                total += cost(us[from], us[to], ws[b.r0], ws[b.r1]);
                cMin = std::min(cMin, b.ends[j]), cMax = std::max(cMax, to);
                rMin = std::min(rMin, b.r0), rMax = std::max(rMax, b.r1);
            }
        }
        if (rect && !(cMin == 0 && cMax == cols && rMin == 0 && rMax == rows)) {
            const float c = cost(us[cMin], us[cMax], ws[rMin], ws[rMax]);
            if (c < *rect) {
                *rect = c;
                rectOut.clear();
                piece(us[cMin], us[cMax], ws[rMin], ws[rMax], rectOut);
            }
        }
        return total;
    }

    glm::mat4 worldViewProjection() {
        updateDerived();
        return worldView_ * projection_;
    }

    // Half the size in pixels of what is drawn into, the screen or the target: clip space
    // times this is pixels from the middle.
    glm::vec2 halfViewport() const {
        return 0.5f * (target_
                           ? glm::vec2(textures_.at(target_).width, textures_.at(target_).height)
                           : glm::vec2(window_.width(), window_.height()));
    }

    // The lengths on screen, in pixels, of the quad's sides from v0 to v1 and from v0 to v3;
    // very long when a corner lies behind the eye.
    glm::vec2 quadSides(const FanVertex* v) {
        const glm::mat4 m = worldViewProjection();
        const glm::vec2 viewport = halfViewport();
        glm::vec2 screen[4];
        for (int i : {0, 1, 3}) {
            const glm::vec4 c = glm::vec4(v[i].x, v[i].y, v[i].z, 1.0f) * m;
            if (c.w <= 1e-6f)
                return glm::vec2(1e6f);
            screen[i] = glm::vec2(c.x, c.y) / c.w * viewport;
        }
        return {glm::length(screen[1] - screen[0]), glm::length(screen[3] - screen[0])};
    }

    // Whether every vertex of the fan has the same w (the same depth from the eye), with
    // their places on screen in pixels from the middle; false for fans of more than
    // kMaxFanOnScreen vertices.
    static constexpr int kMaxFanOnScreen = 64;
    bool onScreenAtOneDepth(const FanVertex* v, int count, glm::vec2* screen) {
        if (count > kMaxFanOnScreen)
            return false;
        const glm::mat4 m = worldViewProjection();
        const glm::vec2 viewport = halfViewport();
        float w0 = 0;
        for (int i = 0; i < count; ++i) {
            const glm::vec4 c = glm::vec4(v[i].x, v[i].y, v[i].z, 1.0f) * m;
            if (i == 0)
                w0 = c.w;
            if (c.w <= 0 || std::abs(c.w - w0) > 1e-5f * std::abs(w0))
                return false;
            screen[i] = glm::vec2(c.x, c.y) / c.w * viewport;
        }
        return true;
    }

    // The sampler for a fan at one depth (`screen` from onScreenAtOneDepth), whose texture's
    // rate over the screen is then fixed per triangle: the magnifying filter alone where no
    // pixel steps a texel in either screen direction, the minifying one alone (when it needs
    // no mip levels) where every pixel steps more than one in one of them; else both.
    GLuint samplerFor(const FanVertex* v, int count, const glm::vec2* screen) {
        const Texture& t = textures_.at(bound_);
        // The largest step of a pixel, in texels, over the fan's triangles: the sampler
        // magnifies below one and minifies above. A margin either side keeps the rasteriser's
        // own rounding of it from choosing otherwise.
        float least = 1e30f, most = 0;
        for (int i = 1; i + 1 < count; ++i) {
            const glm::vec2 e1 = screen[i] - screen[0], e2 = screen[i + 1] - screen[0];
            const float det = e1.x * e2.y - e1.y * e2.x;
            if (std::abs(det) < 1e-6f)
                continue; // no pixels
            const glm::vec2 t1(float(t.width) * (v[i].u - v[0].u),
                               float(t.height) * (v[i].v - v[0].v));
            const glm::vec2 t2(float(t.width) * (v[i + 1].u - v[0].u),
                               float(t.height) * (v[i + 1].v - v[0].v));
            // Texels per pixel along screen x and y: the texture edges times the inverse of
            // the screen edges.
            const glm::vec2 dx = (t1 * e2.y - t2 * e1.y) / det;
            const glm::vec2 dy = (t2 * e1.x - t1 * e2.x) / det;
            const float step = std::max(glm::length(dx), glm::length(dy));
            least = std::min(least, step);
            most = std::max(most, step);
        }
        if (most < 0.99f)
            return magSampler_;
        if (least > 1.01f && !mipFiltering_)
            return minSampler_;
        return sampler_;
    }

    // The edges of the cells of Texture::cellShows along a side of n texels: cells of about
    // 8 texels, at most 64 a side.
    static std::vector<int> gridEdges(int n) {
        const int cells = std::clamp(n / 8, 1, 64);
        std::vector<int> e(cells + 1);
        for (int i = 0; i <= cells; ++i)
            e[i] = int(int64_t(n) * i / cells);
        return e;
    }

    // Texture::cellShows and Texture::shown for a picture whose `opaque` is already known.
    static void visibleCells(const Image& image, Texture& t) {
        t.cellX = gridEdges(image.width);
        t.cellY = gridEdges(image.height);
        const int nx = int(t.cellX.size()) - 1, ny = int(t.cellY.size()) - 1;
        t.cellShows.assign(size_t(nx) * ny, 0);
        for (int r = 0; r < ny; ++r)
            for (int c = 0; c < nx; ++c) {
                bool any = false;
                for (int y = t.cellY[r] - 1; y <= t.cellY[r + 1] && !any; ++y) {
                    const int wy = (y + image.height) % image.height;
                    for (int x = t.cellX[c] - 1; x <= t.cellX[c + 1] && !any; ++x) {
                        const int wx = (x + image.width) % image.width;
                        any = image.rgba[(size_t(wy) * image.width + wx) * 4 + 3] != 0;
                    }
                }
                t.cellShows[size_t(r) * nx + c] = any;
            }
        if (t.opaque) {
            t.showAll(); // every texel shows: no need to look for them
            return;
        }
        int x0 = image.width, y0 = image.height, x1 = -1, y1 = -1;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                if (image.rgba[(size_t(y) * image.width + x) * 4 + 3]) {
                    x0 = std::min(x0, x), x1 = std::max(x1, x);
                    y0 = std::min(y0, y), y1 = std::max(y1, y);
                }
        t.shown = {};
        if (x1 < 0)
            return;
        // One texel more each way, or the whole side where the filter wraps round.
        t.shown = {x0 - 1, y0 - 1, x1 + 2, y1 + 2};
        if (t.shown.x0 < 0 || t.shown.x1 > image.width)
            t.shown.x0 = 0, t.shown.x1 = image.width;
        if (t.shown.y0 < 0 || t.shown.y1 > image.height)
            t.shown.y0 = 0, t.shown.y1 = image.height;
    }

    // A fan (or a piece of a cropped quad) drawn into a render target: every cell within
    // one texel of the pixels round it may now hold something.
    void markDrawn(const FanVertex* v, int count) {
        if (!target_)
            return;
        Texture& t = textures_.at(target_);
        t.generation = ++generations_;
        t.showAll();
        const glm::mat4 m = worldViewProjection();
        float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
        for (int i = 0; i < count; ++i) {
            const glm::vec4 c = glm::vec4(v[i].x, v[i].y, v[i].z, 1.0f) * m;
            if (c.w <= 1e-6f) {
                std::fill(t.cellShows.begin(), t.cellShows.end(), uint8_t(1));
                return;
            }
            // Into a target y is flipped: clip y = 1 lands on row 0, the texture's top.
            const float x = (c.x / c.w + 1) * 0.5f * float(t.width);
            const float y = (1 - c.y / c.w) * 0.5f * float(t.height);
            x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
        // The columns (rows) of cells within a texel of the pixels reached; a filter reading
        // past one side of the texture wraps round to the other.
        auto reached = [](const std::vector<int>& edges, float lo, float hi) {
            const int n = edges.back(), cells = int(edges.size()) - 1;
            const int first = int(std::max(std::floor(lo), 0.0f));
            const int last = int(std::min(std::ceil(hi), float(n - 1)));
            std::vector<uint8_t> on(cells, 0);
            if (first > last)
                return on;
            for (int i = 0; i < cells; ++i)
                on[i] = edges[i] - 1 <= last && edges[i + 1] >= first;
            on[0] = on[0] || last == n - 1;
            on[cells - 1] = on[cells - 1] || first == 0;
            return on;
        };
        const std::vector<uint8_t> cols = reached(t.cellX, x0, x1), rows = reached(t.cellY, y0, y1);
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t c = 0; c < cols.size(); ++c)
                if (rows[r] && cols[c])
                    t.cellShows[r * cols.size() + c] = 1;
    }

    static bool opaque(const Image& image) {
        for (size_t i = 3; i < image.rgba.size(); i += 4)
            if (image.rgba[i] != 255)
                return false;
        return true;
    }

    TextureId keep(const Texture& t) {
        TextureId id = nextId_++;
        textures_[id] = t;
        return id;
    }

    void freeTexture(Texture& t) {
        if (t.fbo)
            glDeleteFramebuffers(1, &t.fbo);
        glDeleteTextures(1, &t.tex);
        t = {};
    }

    void freeMesh(Mesh& m) {
        if (boundVao_ == m.vao)
            boundVao_ = ~0u; // its name may come back for another
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
        glDeleteVertexArrays(1, &m.vao);
    }

    void rebindTexture() {
        auto it = textures_.find(bound_);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, it == textures_.end() ? 0 : it->second.tex);
    }

    void bindTarget() {
        if (target_) {
            const Texture& t = textures_[target_];
            glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
            glViewport(0, 0, t.width, t.height);
        } else {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glViewport(0, 0, window_.width(), window_.height());
        }
    }

    void applyCull() {
        if (cull_ == Cull::None) {
            glDisable(GL_CULL_FACE);
            return;
        }
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        // Drawing into a target flips y, which flips the winding seen on screen.
        bool cullCcw = (cull_ == Cull::CounterClockwise) != (target_ != 0);
        glFrontFace(cullCcw ? GL_CW : GL_CCW);
    }

    static constexpr uint32_t kTextured = 1, kHasColour = 2, kLighting = 4, kSpecular = 8,
                              kNormalize = 16, kAlphaTest = 32, kFogShift = 6, kLightShift = 8,
                              kFogFromW = 1u << 14, kFlatColour = 1u << 15, kAffine = 1u << 16;
    // Every switch on, point lights: the program that can stand in for any other.
    static constexpr uint32_t kAllSwitches = kTextured | kHasColour | kLighting | kSpecular |
                                             kNormalize | kAlphaTest | (3u << kFogShift) |
                                             (0x2Au << kLightShift);

    Window& window_;
    GLuint fanVao_ = 0, fanVbo_ = 0, sampler_ = 0, magSampler_ = 0, minSampler_ = 0;
    GLuint pointSampler_ = 0, boundSampler_ = 0;
    bool filtersDiffer_ = false, mipFiltering_ = false, magLinear_ = true;
    // A drawing of a picture onto the screen (its texture and texels, the screen, its
    // corners there and its texture rectangle), and the picture resampled for it once it
    // was drawn so for kSteadyFrames frames running.
    struct Resampled {
        TextureId source = 0;
        uint64_t generation = 0;
        int viewW = 0, viewH = 0;
        glm::vec2 corners[4];
        float uv[4] = {};
        uint64_t first = 0, frame = 0; // the frames it was first and last drawn in
        TextureId id = 0;
        size_t texels = 0;
        bool sameDrawing(const Resampled& o) const {
            return source == o.source && generation == o.generation && viewW == o.viewW &&
                   viewH == o.viewH && std::equal(corners, corners + 4, o.corners) &&
                   std::equal(uv, uv + 4, o.uv);
        }
    };
    std::vector<Resampled> resampled_;
    size_t resampledTexels_ = 0;
    static constexpr uint64_t kSteadyFrames = 8;
    // Four screens of 1024 x 768.
    static constexpr size_t kMaxResampledTexels = size_t(4) * 1024 * 768;
    uint64_t frame_ = 0, generations_ = 0;
    uint64_t resampledIn_ = 0; // the frame a picture was last resampled in, plus one

    GLuint boundVao_ = ~0u;
    size_t fanCapacity_ = sizeof(FanVertex) * 4096, fanUsed_ = 0;
    std::vector<FanVertex> cropped_; // the pieces of the quad being drawn
    GLint maxTextureSize_ = 2048;
    std::unordered_map<uint32_t, Program> programs_;
    Program* current_ = nullptr;
    std::unordered_map<TextureId, Texture> textures_;
    std::unordered_map<MeshId, Mesh> meshes_;
    std::unordered_map<MeshId, uint32_t> meshIndexCount_;
    uint32_t nextId_ = 1;
    TextureId bound_ = 0, target_ = 0;
    bool boundOpaque_ = true;
    // Generations of the uniform groups (each program keeps the ones it last received).
    uint64_t transformGen_ = 1, lightsGen_ = 1, stateGen_ = 1, derivedGen_ = 0;
    glm::mat4 world_{1.0f}, view_{1.0f}, projection_{1.0f}, worldView_{1.0f};
    glm::mat3 normalMatrix_{1.0f};
    Cull cull_ = Cull::CounterClockwise;
    bool depthTest_ = true, depthWrite_ = true, alphaTest_ = false, lighting_ = false,
         specular_ = false, normalize_ = false, fogOn_ = false;
    bool blending_ = false, blendOn_ = false, blendKnown_ = false;
    Blend blendSrc_ = Blend::SrcAlpha, blendDst_ = Blend::InvSrcAlpha;
    uint8_t alphaRef_ = 0;
    glm::vec4 ambient_{0};
    Light lights_[3];
    bool lightOn_[3] = {};
    Material material_;
    FogMode fogMode_ = FogMode::None;
    glm::vec4 fogColour_{0};
    glm::vec3 fogParams_{0, 1, 1};
};

} // namespace

std::unique_ptr<Device> createGlDevice(Window& window, std::string* error) {
    std::string why;
    if (!window.isOpen()) {
        why = "no window";
    } else {
        window.makeCurrent();
        auto d = std::make_unique<GlDevice>(window);
        if (d->init(why))
            return d;
    }
    if (error)
        *error = why;
    return nullptr;
}

} // namespace kv
