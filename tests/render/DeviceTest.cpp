#include "platform/gfx/Device.h"
#include "platform/gfx/Matrix.h"
#include "platform/gfx/Window.h"

#include <cmath>
#include <functional>

#include <epoxy/gl.h>
#include <gtest/gtest.h>

namespace kv {
namespace {

struct Px {
    int r, g, b, a;
};

Px at(const Image& img, int x, int y) {
    const uint8_t* p = &img.rgba[(size_t(y) * img.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// A quad in clip-like space with identity matrices: (x0,y0) bottom-left to (x1,y1) top-right,
// drawn bottom-left, bottom-right, top-right, top-left.
void quad(Device& d, float x0, float y0, float x1, float y1, Colour c, float z = 0.5f) {
    FanVertex v[4] = {
        {x0, y0, z, c, 0, 1}, {x1, y0, z, c, 1, 1}, {x1, y1, z, c, 1, 0}, {x0, y1, z, c, 0, 0}};
    d.drawFan(v, 4);
}

class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(window.open({"device", 64, 64, true, false})) << window.error();
        std::string err;
        dev = createGlDevice(window, &err);
        ASSERT_TRUE(dev) << err;
        dev->setCull(Cull::None);
        dev->setBlending(true);
        dev->setBlendFunc(Blend::SrcAlpha, Blend::InvSrcAlpha);
    }
    Window window;
    std::unique_ptr<Device> dev;
};

TEST_F(DeviceTest, FanIsDrawnInItsArgbVertexColourAndReadBackTopRowFirst) {
    ASSERT_TRUE(dev->beginFrame(0xFF000000));
    quad(*dev, -1, 0, 1, 1, 0xFFFF8000); // top half orange
    Image img = dev->readPixels();
    ASSERT_EQ(img.width, 64);
    Px top = at(img, 32, 5), bottom = at(img, 32, 60);
    EXPECT_EQ(top.r, 255);
    EXPECT_EQ(top.g, 128);
    EXPECT_EQ(top.b, 0);
    EXPECT_EQ(bottom.r, 0);
}

// One-coloured and white fans take shorter ways through the device than fans whose corners
// differ; each must still come out in its own colours, whichever drew before it.
TEST_F(DeviceTest, CornerColoursAreMixedAcrossAFanAndOneColourFillsIt) {
    dev->setBlending(false);
    ASSERT_TRUE(dev->beginFrame(0xFF000000));
    quad(*dev, -1, -1, 1, 1, 0xFF00FF00, 0.9f); // one colour first, behind
    FanVertex v[4] = {{-1, -1, 0.5f, 0xFFFF0000, 0, 1},
                      {1, -1, 0.5f, 0xFF0000FF, 1, 1},
                      {1, 0, 0.5f, 0xFF0000FF, 1, 0},
                      {-1, 0, 0.5f, 0xFFFF0000, 0, 0}}; // bottom half, red left, blue right
    dev->drawFan(v, 4);
    Image img = dev->readPixels();
    Px left = at(img, 2, 48), middle = at(img, 32, 48), right = at(img, 61, 48);
    EXPECT_GT(left.r, 230);
    EXPECT_LT(left.b, 25);
    EXPECT_NEAR(middle.r, 128, 8);
    EXPECT_NEAR(middle.b, 128, 8);
    EXPECT_GT(right.b, 230);
    EXPECT_EQ(at(img, 32, 16).g, 255);

    // A white fan over a texture shows the texture; lit, a fan's colour is lit instead.
    TextureId grey = dev->createTexture({1, 1, {90, 100, 110, 255}}, false);
    dev->setTexture(grey);
    quad(*dev, -1, -1, 1, 1, 0xFFFFFFFF, 0.3f);
    Px white = at(dev->readPixels(), 32, 32);
    EXPECT_EQ(white.r, 90);
    EXPECT_EQ(white.g, 100);
    EXPECT_EQ(white.b, 110);
    dev->setTexture(0);
    dev->setLighting(true);
    dev->setAmbient(0xFF000000);
    quad(*dev, -1, -1, 1, 1, 0xFFFFFFFF, 0.1f);
    EXPECT_EQ(at(dev->readPixels(), 32, 32).r, 0) << "no light falls on it";
}

TEST_F(DeviceTest, ScreenReadsBackOpaqueAsShownButRenderTargetsKeepTheirAlpha) {
    dev->setBlending(false);
    ASSERT_TRUE(dev->beginFrame(0x00000000));
    quad(*dev, -1, -1, 1, 1, 0x40FF0000); // written with alpha 0x40
    Px screen = at(dev->readPixels(), 32, 32);
    EXPECT_EQ(screen.r, 255);
    EXPECT_EQ(screen.a, 255);
    TextureId rt = dev->createRenderTarget(16, 16);
    dev->setRenderTarget(rt);
    dev->clear(0x00000000, false);
    quad(*dev, -1, -1, 1, 1, 0x40FF0000);
    EXPECT_EQ(at(dev->readPixels(), 8, 8).a, 0x40);
    dev->setRenderTarget(0);
}

TEST_F(DeviceTest, FrameDrawsAfterAnotherGlUserChangedTheBindings) {
    GLuint other = glCreateProgram();
    glUseProgram(other); // as the dialogs' own renderer leaves things
    glBindSampler(0, 0);
    ASSERT_TRUE(dev->beginFrame(0xFF000000));
    quad(*dev, -1, -1, 1, 1, 0xFF00FF00);
    EXPECT_EQ(at(dev->readPixels(), 32, 32).g, 255);
    glDeleteProgram(other);
}

TEST_F(DeviceTest, TextureModulatesVertexColourAndAlphaTestDropsLowAlpha) {
    Image img{2, 1, {255, 255, 255, 255, 255, 255, 255, 8}}; // left opaque, right alpha 8
    TextureId t = dev->createTexture(img, false);
    ASSERT_NE(t, 0u);
    dev->setTextureFilter(Filter::Point, Filter::Point, Filter::None);
    dev->beginFrame(0xFF0000FF);
    dev->setTexture(t);
    dev->setAlphaTest(true, 0x10);
    quad(*dev, -1, -1, 1, 1, 0xFF00FF00);
    Image out = dev->readPixels();
    Px left = at(out, 10, 32), right = at(out, 54, 32);
    EXPECT_EQ(left.g, 255);
    EXPECT_EQ(left.b, 0);
    EXPECT_EQ(right.b, 255) << "alpha 8 is below the reference 0x10 and must not blend at all";
    EXPECT_EQ(right.g, 0);
}

TEST_F(DeviceTest, PicturesTooLargeOrShortOfPixelsAreRefused) {
    Image wide{100000, 1, std::vector<uint8_t>(100000 * 4, 255)};
    EXPECT_EQ(dev->createTexture(wide, true), 0u);
    Image cut{4, 4, std::vector<uint8_t>(10, 255)};
    EXPECT_EQ(dev->createTexture(cut, false), 0u);
    EXPECT_EQ(dev->createRenderTarget(100000, 4), 0u);
    TextureId t = dev->createTexture({2, 2, std::vector<uint8_t>(16, 255)}, false);
    EXPECT_FALSE(dev->updateTexture(t, {4, 4, std::vector<uint8_t>(64, 0)})) << "size differs";
}

TEST_F(DeviceTest, RenderTargetReadsLikeALoadedTextureTopRowAtVZero) {
    TextureId rt = dev->createRenderTarget(32, 32);
    ASSERT_NE(rt, 0u);
    dev->setRenderTarget(rt);
    dev->clear(0x00000000, false);
    quad(*dev, -1, 0, 1, 1, 0xFFFF0000); // upper half red
    Image inside = dev->readPixels();
    EXPECT_EQ(at(inside, 16, 4).r, 255);
    EXPECT_EQ(at(inside, 16, 28).a, 0);
    dev->setRenderTarget(0);
    dev->beginFrame(0xFF000000);
    dev->setTexture(rt);
    quad(*dev, -1, -1, 1, 1, 0xFFFFFFFF);
    Image out = dev->readPixels();
    EXPECT_EQ(at(out, 32, 4).r, 255) << "the target's top must stay on top when drawn";
    EXPECT_EQ(at(out, 32, 60).r, 0);
}

// A picture sent up whole into a target (as text targets are) replaces what it held, is what
// the next draws sample even while bound, and is what drawing into the target adds to.
TEST_F(DeviceTest, PictureSentIntoABoundTargetIsSampledAndDrawnOver) {
    TextureId rt = dev->createRenderTarget(32, 32);
    ASSERT_NE(rt, 0u);
    dev->setRenderTarget(rt);
    dev->clear(0xFFFF0000, false); // red
    dev->setRenderTarget(0);
    dev->setDepthTest(false);
    dev->beginFrame(0xFF000000);
    dev->setTexture(rt);
    quad(*dev, -1, -1, 1, 1, 0xFFFFFFFF);
    EXPECT_EQ(at(dev->readPixels(), 32, 32).r, 255);

    Image green{32, 32, std::vector<uint8_t>(32 * 32 * 4, 255)};
    for (size_t i = 0; i < green.rgba.size(); i += 4)
        green.rgba[i] = green.rgba[i + 2] = 0;
    ASSERT_TRUE(dev->updateTexture(rt, green)); // while bound for drawing
    quad(*dev, -1, -1, 1, 1, 0xFFFFFFFF);
    Px now = at(dev->readPixels(), 32, 32);
    EXPECT_EQ(now.r, 0) << "the old picture was drawn";
    EXPECT_EQ(now.g, 255);

    dev->setTexture(0);
    dev->setRenderTarget(rt);
    quad(*dev, -1, 0, 1, 1, 0xFF0000FF); // upper half blue, over the green
    Image inside = dev->readPixels();
    EXPECT_EQ(at(inside, 16, 4).b, 255);
    EXPECT_EQ(at(inside, 16, 28).g, 255) << "drawing went somewhere else than the picture";
    dev->setRenderTarget(0);
    dev->setTexture(rt);
    quad(*dev, -1, -1, 1, 1, 0xFFFFFFFF);
    Image out = dev->readPixels();
    EXPECT_EQ(at(out, 32, 4).b, 255);
    EXPECT_EQ(at(out, 32, 60).g, 255);
    dev->setDepthTest(true);
}

TEST_F(DeviceTest, CounterClockwiseCullingDropsCounterClockwiseQuads) {
    dev->setCull(Cull::CounterClockwise);
    dev->beginFrame(0xFF000000);
    quad(*dev, -1, -1, 0, 1, 0xFFFFFFFF); // bl, br, tr, tl: counter-clockwise on screen
    FanVertex cw[4] = {{0, -1, 0.5f, 0xFFFFFFFF, 0, 0},
                       {0, 1, 0.5f, 0xFFFFFFFF, 0, 0},
                       {1, 1, 0.5f, 0xFFFFFFFF, 0, 0},
                       {1, -1, 0.5f, 0xFFFFFFFF, 0, 0}};
    dev->drawFan(cw, 4);
    Image out = dev->readPixels();
    EXPECT_EQ(at(out, 10, 32).r, 0);
    EXPECT_EQ(at(out, 54, 32).r, 255);
}

// A quad tilted away from the eye takes its texture in perspective; one at a single depth is
// interpolated across the screen, which must come out the same as in perspective.
TEST_F(DeviceTest, TexturesFollowPerspectiveOnATiltedQuadAndTheScreenAtOneDepth) {
    dev->setProjection(mx::perspective(90, 1.0f, 1.0f, 100.0f));
    dev->setView(mx::lookAt({0, 0, 0}, {0, 0, 1}, {0, 1, 0}));
    dev->setTextureFilter(Filter::Point, Filter::Point, Filter::None);
    TextureId halves = dev->createTexture({2, 1, {0, 0, 0, 255, 255, 255, 255, 255}}, false);
    dev->beginFrame(0xFF0000FF);
    dev->setTexture(halves);
    // Left side 2 from the eye, right side 6: the texture's middle, at x 0 and depth 4, lands
    // in the screen's middle; without perspective it would land a sixth of the way left.
    FanVertex tilted[4] = {{-1, -1, 2, 0xFFFFFFFF, 0, 1},
                           {1, -1, 6, 0xFFFFFFFF, 1, 1},
                           {1, 1, 6, 0xFFFFFFFF, 1, 0},
                           {-1, 1, 2, 0xFFFFFFFF, 0, 0}};
    dev->drawFan(tilted, 4);
    Image out = dev->readPixels();
    EXPECT_EQ(at(out, 29, 32).r, 0);
    EXPECT_EQ(at(out, 35, 32).r, 255);
    EXPECT_EQ(at(out, 48, 32).b, 255) << "right of the quad's far side";

    dev->beginFrame(0xFF0000FF);
    dev->setWorld(mx::translation(0, 0, 4));
    quad(*dev, -2, -2, 2, 2, 0xFFFFFFFF);
    out = dev->readPixels();
    EXPECT_EQ(at(out, 31, 32).r, 0);
    EXPECT_EQ(at(out, 32, 32).r, 255);
    dev->setWorld(glm::mat4(1.0f));
    dev->setTexture(0);
}

TEST_F(DeviceTest, PerspectiveDepthAndLinearFogFollowEyeDistance) {
    dev->setProjection(mx::perspective(45, 1.0f, 1.0f, 100000.0f));
    dev->setView(mx::lookAt({0, 0, 0}, {0, 0, 1}, {0, 1, 0}));
    dev->setFog(FogMode::Linear, 0xFF0000FF, 0, 200, 0);
    dev->enableFog(true);
    dev->beginFrame(0xFF000000);
    dev->setWorld(mx::translation(0, 0, 100));
    quad(*dev, -100, -100, 100, 100, 0xFFFF0000); // halfway into the fog
    dev->setWorld(mx::translation(0, 0, 150));
    quad(*dev, -1000, -1000, 1000, 1000, 0xFF00FF00); // behind: hidden by depth
    Px c = at(dev->readPixels(), 32, 32);
    EXPECT_NEAR(c.r, 128, 2);
    EXPECT_NEAR(c.b, 127, 2);
    EXPECT_EQ(c.g, 0);

    // Without perspective (w stays 1) the eye depth still sets the fog.
    dev->setProjection(mx::scaling(1, 1, 0.001f));
    dev->beginFrame(0xFF000000);
    dev->setWorld(mx::translation(0, 0, 100));
    quad(*dev, -1, -1, 1, 1, 0xFFFF0000);
    c = at(dev->readPixels(), 32, 32);
    EXPECT_NEAR(c.r, 128, 2);
    EXPECT_NEAR(c.b, 127, 2);
}

TEST_F(DeviceTest, DirectionalLightLightsAMeshByItsNormalAndMaterial) {
    MeshVertex v[4] = {{-1, -1, 0.5f, 0, 0, -1, 0, 0},
                       {1, -1, 0.5f, 0, 0, -1, 0, 0},
                       {1, 1, 0.5f, 0, 0, -1, 0, 0},
                       {-1, 1, 0.5f, 0, 0, -1, 0, 0}};
    uint16_t idx[6] = {0, 2, 1, 0, 3, 2};
    MeshId m = dev->createMesh(v, 4, idx, 6);
    ASSERT_NE(m, 0u);
    Light l;
    l.direction = {0, 0, 1}; // shines along +z onto the face looking at -z
    l.diffuse = {0.5f, 0.5f, 0.5f, 0};
    dev->setLight(0, l);
    dev->enableLight(0, true);
    Material mat;
    mat.diffuse = {1, 0, 0, 1};
    mat.ambient = {0, 0, 0, 0};
    dev->setMaterial(mat);
    dev->setLighting(true);
    dev->beginFrame(0xFF000000);
    dev->drawMesh(m, 0, 3); // first subset: one triangle (lower right)
    Image out = dev->readPixels();
    EXPECT_NEAR(at(out, 60, 60).r, 128, 2);
    EXPECT_EQ(at(out, 4, 4).r, 0) << "the second triangle was not drawn";
    dev->releaseMesh(m);
}

// The device runs a program made for each combination of states it meets; a value set while
// one combination draws must still reach the others, and skipping the alpha test and blending
// for opaque fans must not leak into translucent ones.
TEST_F(DeviceTest, StatesSetWhileOneCombinationDrawsReachTheOthers) {
    dev->setProjection(mx::perspective(45, 1.0f, 1.0f, 100000.0f));
    dev->setView(mx::lookAt({0, 0, 0}, {0, 0, 1}, {0, 1, 0}));
    dev->setWorld(mx::translation(0, 0, 100));
    dev->setFog(FogMode::Linear, 0xFF0000FF, 0, 200, 0);
    dev->enableFog(true);
    TextureId white = dev->createTexture({1, 1, {255, 255, 255, 255}}, false);
    dev->beginFrame(0xFF000000);
    quad(*dev, -100, -100, 0, 100, 0xFFFF0000); // left: untextured, blue fog halfway
    dev->setFog(FogMode::Linear, 0xFF00FF00, 0, 200, 0);
    dev->setTexture(white);
    quad(*dev, 0, -100, 100, 100, 0xFFFF0000); // right: textured, green fog
    Image out = dev->readPixels();
    EXPECT_NEAR(at(out, 10, 32).b, 127, 2);
    EXPECT_NEAR(at(out, 54, 32).g, 127, 2);
    dev->setTexture(0);
    dev->setFog(FogMode::Linear, 0xFFFFFFFF, 0, 200, 0);
    dev->setWorld(mx::translation(0, 0, 50)); // nearer: drawn over, a quarter into the fog
    quad(*dev, -100, -100, 0, 100, 0xFF000000);
    Px left = at(dev->readPixels(), 10, 32);
    EXPECT_NEAR(left.g, 64, 2) << "the untextured combination kept the old fog colour or place";
    EXPECT_NEAR(left.b, 64, 2);
}

TEST_F(DeviceTest, TranslucentFansAfterOpaqueOnesStillTestAndBlendTheirAlpha) {
    dev->setAlphaTest(true, 0x10);
    dev->beginFrame(0xFF0000FF);
    quad(*dev, -1, -1, 1, 1, 0xFFFF0000, 0.9f); // opaque red: needs neither
    quad(*dev, -1, -1, 0, 1, 0x08FFFFFF, 0.5f); // left: alpha 8, dropped by the test
    quad(*dev, 0, -1, 1, 1, 0x8000FF00, 0.5f);  // right: half green over red
    Image out = dev->readPixels();
    Px left = at(out, 10, 32), right = at(out, 54, 32);
    EXPECT_EQ(left.r, 255);
    EXPECT_EQ(left.g, 0);
    EXPECT_NEAR(right.r, 127, 2);
    EXPECT_NEAR(right.g, 128, 2);
    TextureId keyed = dev->createTexture({1, 1, {255, 255, 255, 0}}, false);
    dev->setTexture(keyed);
    dev->setBlending(false);
    quad(*dev, -1, -1, 1, 1, 0xFFFFFFFF, 0.1f); // an opaque colour over a transparent texel
    EXPECT_EQ(at(dev->readPixels(), 10, 32).r, 255) << "a keyed texel must not be drawn";
    EXPECT_EQ(at(dev->readPixels(), 10, 32).g, 0);
}

// A picture of w x h texels, transparent except where `visible` says, in one colour.
Image picture(int w, int h, const std::function<bool(int x, int y)>& visible, Colour c) {
    Image img{w, h, std::vector<uint8_t>(size_t(w) * h * 4, 0)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &img.rgba[(size_t(y) * w + x) * 4];
            p[0] = uint8_t(c >> 16), p[1] = uint8_t(c >> 8), p[2] = uint8_t(c);
            p[3] = visible(x, y) ? 255 : 0;
        }
    return img;
}

// Pictures with transparent margins are drawn over their visible part only; that must never
// show: not where invisible texels write depth, nor where a filter wraps round the edge.
TEST_F(DeviceTest, TransparentMarginsStillWriteDepthAndWrapAsBefore) {
    TextureId middle = dev->createTexture(
        picture(
            16, 16, [](int x, int y) { return x >= 6 && x < 10 && y >= 6 && y < 10; }, 0xFFFF0000),
        false);
    dev->setTextureFilter(Filter::Linear, Filter::Linear, Filter::None);
    dev->beginFrame(0xFF000000);
    dev->setTexture(middle);
    quad(*dev, -1, -1, 1, 1, 0xFFFFFFFF, 0.3f); // in front, depth written everywhere
    dev->setTexture(0);
    quad(*dev, -1, -1, 1, 1, 0xFF00FF00, 0.6f); // behind: hidden by the invisible margin too
    Image out = dev->readPixels();
    EXPECT_EQ(at(out, 32, 32).r, 255);
    EXPECT_EQ(at(out, 4, 4).g, 0) << "the transparent margin wrote no depth";

    TextureId edge = dev->createTexture(picture(
                                            8, 1, [](int x, int) { return x == 7; }, 0xFFFF0000),
                                        false);
    dev->setDepthTest(false);
    dev->beginFrame(0xFF000000);
    dev->setTexture(edge);
    quad(*dev, -1, -1, 1, 1, 0xFFFFFFFF);
    out = dev->readPixels();
    EXPECT_GT(at(out, 0, 32).r, 40) << "the left edge blends the right-hand texel it wraps to";
    EXPECT_EQ(at(out, 20, 32).r, 0);
    EXPECT_GT(at(out, 60, 32).r, 200);
    dev->setDepthTest(true);
}

// A picture whose visible texels lie in some cells of its grid is drawn in pieces; the pieces
// must meet without a pixel drawn twice (blended brighter) or left out, and keep the quad's
// winding where culling is on.
TEST_F(DeviceTest, PicturesDrawnInPiecesShowEveryTexelOnceWithTheirWinding) {
    // 64 x 64 texels in cells of 16, shown as marked; a one-texel transparent rim round each
    // cell keeps the filter from reaching into the cells left out.
    static const char* kCells[4] = {"XXXX", "X...", "X...", "X..X"};
    auto shown = [](int x, int y) {
        return kCells[y / 16][x / 16] == 'X' && x % 16 > 0 && x % 16 < 15 && y % 16 > 0 &&
               y % 16 < 15;
    };
    TextureId t = dev->createTexture(picture(64, 64, shown, 0xFFFF0000), false);
    dev->setTextureFilter(Filter::Point, Filter::Point, Filter::None);
    dev->setDepthTest(false);
    dev->setCull(Cull::Clockwise); // the quad runs counter-clockwise on screen
    const float x0 = -0.93f, x1 = 0.89f, y0 = -0.87f, y1 = 0.95f;
    dev->beginFrame(0xFF000000);
    dev->setTexture(t);
    quad(*dev, x0, y0, x1, y1, 0x80FFFFFF);
    const Image out = dev->readPixels();
    int checked = 0;
    for (int py = 0; py < 64; ++py)
        for (int px = 0; px < 64; ++px) {
            // The texel under the pixel's centre; pixels on a texel's edge are left alone.
            const float ndcX = (float(px) + 0.5f) / 32.0f - 1,
                        ndcY = 1 - (float(py) + 0.5f) / 32.0f;
            const float tx = (ndcX - x0) / (x1 - x0) * 64, ty = (y1 - ndcY) / (y1 - y0) * 64;
            if (tx < 0.1f || tx > 63.9f || ty < 0.1f || ty > 63.9f ||
                std::abs(tx - std::round(tx)) < 0.1f || std::abs(ty - std::round(ty)) < 0.1f)
                continue;
            const int r = at(out, px, py).r;
            if (shown(int(tx), int(ty)))
                EXPECT_NEAR(r, 128, 2) << "pixel " << px << ", " << py;
            else
                EXPECT_EQ(r, 0) << "pixel " << px << ", " << py;
            ++checked;
        }
    EXPECT_GT(checked, 2000);
    dev->setCull(Cull::None);
    dev->setDepthTest(true);
}

// A picture whose rows show different runs is drawn in bands of pieces cut where the runs
// of the bands beside them begin or end; on a turned quad too, no pixel may be drawn twice
// (blended brighter) or left out where pieces of two bands meet.
TEST_F(DeviceTest, RaggedPicturesOnATurnedQuadShowEveryTexelOnce) {
    auto shown = [](int x, int y) {
        const int band = y / 8;
        return x >= band * 5 && x < 30 + band * 4 && !(x >= 24 && x < 33 && y >= 20 && y < 44);
    };
    TextureId t = dev->createTexture(picture(64, 64, shown, 0xFFFF0000), false);
    dev->setTextureFilter(Filter::Point, Filter::Point, Filter::None);
    dev->setDepthTest(false);
    // A square turned by 20 degrees: corners v0 to v3 in clip space.
    const float c = std::cos(0.349f), s = std::sin(0.349f), h = 0.8f;
    const glm::vec2 p0(-h * c + h * s, -h * s - h * c), e1(2 * h * c, 2 * h * s),
        e3(-2 * h * s, 2 * h * c);
    const glm::vec2 p1 = p0 + e1, p2 = p0 + e1 + e3, p3 = p0 + e3;
    FanVertex v[4] = {{p0.x, p0.y, 0.5f, 0x80FFFFFF, 0, 1},
                      {p1.x, p1.y, 0.5f, 0x80FFFFFF, 1, 1},
                      {p2.x, p2.y, 0.5f, 0x80FFFFFF, 1, 0},
                      {p3.x, p3.y, 0.5f, 0x80FFFFFF, 0, 0}};
    // Large enough on a target of its own that the pieces are worth their edges.
    const int size = 512;
    TextureId rt = dev->createRenderTarget(size, size);
    dev->setRenderTarget(rt);
    dev->clear(0xFF000000, false);
    dev->setTexture(t);
    dev->drawFan(v, 4);
    dev->setTexture(0);
    const Image out = dev->readPixels();
    dev->setRenderTarget(0);
    int checked = 0, wrong = 0;
    const float det = e1.x * e3.y - e1.y * e3.x, half = float(size) / 2;
    for (int py = 0; py < size; ++py)
        for (int px = 0; px < size; ++px) {
            const glm::vec2 d =
                glm::vec2((float(px) + 0.5f) / half - 1, 1 - (float(py) + 0.5f) / half) - p0;
            // Texture coordinates from v0 along its two sides; v runs from 1 at v0 to 0.
            const float a = (d.x * e3.y - d.y * e3.x) / det, b = (e1.x * d.y - e1.y * d.x) / det;
            const float tx = a * 64, ty = (1 - b) * 64;
            // Pixels within a fiftieth of a texel of a texel's edge are left alone.
            if (tx < 0.02f || tx > 63.98f || ty < 0.02f || ty > 63.98f ||
                std::abs(tx - std::round(tx)) < 0.02f || std::abs(ty - std::round(ty)) < 0.02f)
                continue;
            const int r = at(out, px, py).r;
            if (shown(int(tx), int(ty)))
                wrong += std::abs(r - 128) > 2;
            else
                wrong += r != 0;
            ++checked;
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(checked, 100000);
    dev->setDepthTest(true);
}

// A picture is drawn over the rectangle round its visible texels only, edges that need not
// fall on its grid: the filtered fringe a texel beyond them must still show as when the
// picture is drawn whole (here kept whole by a texel of alpha 1 in black, which changes
// nothing over black).
TEST_F(DeviceTest, FilteredFringeOfAPictureShowsAsWhenItIsDrawnWhole) {
    auto block = [](int x, int y) { return x >= 13 && x < 19 && y >= 9 && y < 21; };
    Image alone = picture(32, 32, block, 0xFFFF0000);
    Image whole = alone;
    whole.rgba[(size_t(31) * 32 + 31) * 4 + 0] = 0;
    whole.rgba[(size_t(31) * 32 + 31) * 4 + 3] = 1;
    const TextureId a = dev->createTexture(alone, false), w = dev->createTexture(whole, false);
    dev->setTextureFilter(Filter::Linear, Filter::Linear, Filter::None);
    const int size = 512;
    const TextureId rt = dev->createRenderTarget(size, size);
    dev->setRenderTarget(rt);
    Image out[2];
    for (int i = 0; i < 2; ++i) {
        dev->clear(0xFF000000, false);
        dev->setTexture(i == 0 ? a : w);
        quad(*dev, -0.97f, -0.91f, 0.93f, 0.99f, 0xFFFFFFFF);
        out[i] = dev->readPixels();
    }
    dev->setTexture(0);
    dev->setRenderTarget(0);
    int fringe = 0, worst = 0;
    for (size_t i = 0; i < out[0].rgba.size(); i += 4) {
        const int r = out[1].rgba[i];
        fringe += r > 0 && r < 250;
        worst = std::max(worst, std::abs(int(out[0].rgba[i]) - r));
    }
    EXPECT_LE(worst, 1);
    EXPECT_GT(fringe, 1000) << "the block's edges are filtered over many pixels";
}

// A magnified picture drawn at the same place frame after frame is resampled once for the
// pixels it covers: every later frame must look as the first did, mirrored, cropped, partly
// off the screen or translucent, and follow the picture and the place when they change.
TEST_F(DeviceTest, AMagnifiedPictureLooksTheSameEveryFrameAndFollowsItsChanges) {
    // Colours that vary in every texel, and a ragged clear margin.
    auto painted = [](int w, int h, int seed) {
        Image img{w, h, std::vector<uint8_t>(size_t(w) * h * 4, 0)};
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t* p = &img.rgba[(size_t(y) * w + x) * 4];
                p[0] = uint8_t(37 * x + 11 * y + seed), p[1] = uint8_t(13 * x * y + 3 * seed);
                p[2] = uint8_t(200 - 9 * y + seed), p[3] = (x + y) % 7 == 0 ? 0 : 255;
            }
        return img;
    };
    dev->setTextureFilter(Filter::Linear, Filter::Point, Filter::None);
    dev->setAlphaTest(true, 0x10);
    const TextureId t = dev->createTexture(painted(9, 7, 0), false);
    const TextureId target = dev->createRenderTarget(9, 7);
    struct Drawing {
        const char* name;
        TextureId texture;
        float x0, y0, x1, y1, u0, u1, v0, v1;
        Colour colour;
    };
    const Drawing drawings[] = {
        {"whole", t, -0.93f, -0.81f, 0.87f, 0.95f, 0, 1, 1, 0, 0xFFFFFFFF},
        {"mirrored", t, -0.61f, -0.7f, 0.77f, 0.33f, 1, 0, 1, 0, 0xFFFFFFFF},
        {"a part, upside down", t, -0.9f, -0.9f, 0.2f, 0.1f, 0.2f, 0.7f, 0.1f, 0.9f, 0xFFFFFFFF},
        {"off the screen", t, -1.4f, 0.31f, 0.45f, 1.6f, 0, 1, 1, 0, 0xFFFFFFFF},
        {"translucent", t, -0.83f, -0.77f, 0.91f, 0.69f, 0, 1, 1, 0, 0x90FFC040},
        {"a target", target, -0.75f, -0.95f, 0.95f, 0.85f, 0, 1, 1, 0, 0xFFFFFFFF},
    };
    auto draw = [&](const Drawing& q, float shift = 0) {
        FanVertex v[4] = {{q.x0 + shift, q.y0, 0.5f, q.colour, q.u0, q.v0},
                          {q.x1 + shift, q.y0, 0.5f, q.colour, q.u1, q.v0},
                          {q.x1 + shift, q.y1, 0.5f, q.colour, q.u1, q.v1},
                          {q.x0 + shift, q.y1, 0.5f, q.colour, q.u0, q.v1}};
        dev->setTexture(q.texture);
        dev->drawFan(v, 4);
    };
    auto frame = [&](const Drawing& q, float shift = 0) {
        EXPECT_TRUE(dev->beginFrame(0xFF204060));
        draw(q, shift);
        Image img = dev->readPixels();
        dev->present();
        return img;
    };
    auto worst = [](const Image& a, const Image& b) {
        int most = 0;
        for (size_t i = 0; i < a.rgba.size(); ++i)
            most = std::max(most, std::abs(int(a.rgba[i]) - int(b.rgba[i])));
        return most;
    };
    // What the target holds is drawn into it on the device.
    dev->setRenderTarget(target);
    dev->clear(0x00000000, false);
    dev->setTexture(t);
    dev->setBlending(false);
    quad(*dev, -1, -1, 1, 1, 0xFFFFFFFF);
    dev->setBlending(true);
    dev->setRenderTarget(0);
    for (const Drawing& q : drawings) {
        const Image first = frame(q);
        Image later;
        for (int i = 0; i < 12; ++i)
            later = frame(q);
        EXPECT_LE(worst(first, later), 2) << q.name;
    }

    // A new picture, and the old one again at another place.
    const Drawing& whole = drawings[0];
    for (int i = 0; i < 12; ++i)
        frame(whole);
    ASSERT_TRUE(dev->updateTexture(t, painted(9, 7, 90)));
    Image changed = frame(whole);
    dev->setTexture(0);
    const TextureId fresh = dev->createTexture(painted(9, 7, 90), false);
    EXPECT_EQ(worst(changed, frame({"fresh", fresh, whole.x0, whole.y0, whole.x1, whole.y1, 0, 1, 1,
                                    0, 0xFFFFFFFF})),
              0);
    ASSERT_TRUE(dev->updateTexture(t, painted(9, 7, 0)));
    for (int i = 0; i < 12; ++i)
        frame(whole);
    Image moved = frame(whole, 0.25f);
    for (int i = 0; i < 12; ++i)
        frame(whole);
    EXPECT_GT(worst(moved, frame(whole)), 100) << "it shows where it is drawn now";

    // A target drawn into again shows what it holds now.
    for (int i = 0; i < 12; ++i)
        frame(drawings[5]);
    dev->setRenderTarget(target);
    dev->setTexture(0);
    quad(*dev, -1, -1, 1, 1, 0xFF00FF00);
    dev->setRenderTarget(0);
    const Px green = at(frame(drawings[5]), 40, 30);
    EXPECT_EQ(green.r, 0);
    EXPECT_EQ(green.g, 255);
}

// A render target is drawn over the cells that drawing into it has reached since it was last
// cleared: whatever was drawn into it, by fans or by pieces of a picture, must show on screen.
TEST_F(DeviceTest, RenderTargetsShowEverythingDrawnIntoThemSinceTheirClear) {
    TextureId rt = dev->createRenderTarget(64, 64);
    TextureId corner =
        dev->createTexture(picture(
                               64, 64, [](int x, int y) { return x >= 40 && y >= 48; }, 0xFF00FF00),
                           false);
    dev->setTextureFilter(Filter::Point, Filter::Point, Filter::None);
    dev->setDepthTest(false);
    // Each step adds to what the target holds; the screen must show the target as it is.
    const std::function<void()> steps[] = {
        [&] { dev->clear(0x00000000, false); },
        [&] { quad(*dev, 0.5f, 0.6f, 0.75f, 1.0f, 0xFFFF0000); },
        [&] { quad(*dev, -1.3f, -1.2f, -0.8f, -0.9f, 0x80FFFFFF); }, // partly outside
        [&] {
            dev->setTexture(corner); // drawn in pieces
            quad(*dev, -1, -1, 1, 1, 0xFFFFFFFF);
            dev->setTexture(0);
        },
        [&] { dev->clear(0x00000000, false); },
        [&] { quad(*dev, -0.1f, -0.1f, 0.1f, 0.1f, 0xFF0000FF); },
        [&] { dev->clear(0x400000FF, false); }, // a clear that shows everywhere
    };
    for (const auto& step : steps) {
        dev->setRenderTarget(rt);
        dev->setTexture(0);
        step();
        const Image inside = dev->readPixels();
        dev->setRenderTarget(0);
        dev->beginFrame(0xFF000000);
        dev->setTexture(rt);
        quad(*dev, -1, -1, 1, 1, 0xFFFFFFFF);
        dev->setTexture(0);
        const Image out = dev->readPixels();
        int wrong = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const Px t = at(inside, x, y), s = at(out, x, y);
                wrong += std::abs(s.r - t.r * t.a / 255) > 2 || std::abs(s.b - t.b * t.a / 255) > 2;
            }
        EXPECT_EQ(wrong, 0) << "pixels not as in the target after step " << (&step - steps);
    }

    // Linear filtering at the left edge reads the texel it wraps round to on the right.
    TextureId narrow = dev->createRenderTarget(32, 16);
    dev->setRenderTarget(narrow);
    dev->clear(0x00000000, false);
    quad(*dev, 0.9375f, -1, 1, 1, 0xFFFF0000); // the last column only
    dev->setRenderTarget(0);
    dev->setTextureFilter(Filter::Linear, Filter::Linear, Filter::None);
    dev->beginFrame(0xFF000000);
    dev->setTexture(narrow);
    quad(*dev, -1, -1, 1, 1, 0xFFFFFFFF);
    dev->setTexture(0);
    const Image out = dev->readPixels();
    // A quarter of the red column, blended by its quarter alpha: 16.
    EXPECT_GT(at(out, 0, 32).r, 8) << "the left edge blends the right-hand column";
    EXPECT_EQ(at(out, 20, 32).r, 0);
    EXPECT_GT(at(out, 63, 32).r, 100);
    dev->setDepthTest(true);
}

TEST_F(DeviceTest, MinifiedPicturesKeepPointSamplingWhileMagnifiedOnesAreFiltered) {
    dev->setTextureFilter(Filter::Linear, Filter::Point, Filter::None);
    // 128 x 128 one-texel checks squeezed onto 32 x 32 pixels: every pixel one texel.
    TextureId checks = dev->createTexture(picture(
                                              128, 128, [](int, int) { return true; }, 0xFFFFFFFF),
                                          false);
    Image img{128, 128, std::vector<uint8_t>(128 * 128 * 4, 255)};
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            if ((x + y) % 2)
                img.rgba[(size_t(y) * 128 + x) * 4] = img.rgba[(size_t(y) * 128 + x) * 4 + 1] =
                    img.rgba[(size_t(y) * 128 + x) * 4 + 2] = 0;
    ASSERT_TRUE(dev->updateTexture(checks, img));
    TextureId two = dev->createTexture({2, 1, {0, 0, 0, 255, 255, 255, 255, 255}}, false);
    // 4 x 128 checks: stretched across, squeezed down. The larger step decides: minified.
    Image tall{4, 128, std::vector<uint8_t>(4 * 128 * 4, 255)};
    for (int i = 0; i < 4 * 128; ++i)
        if ((i % 4 + i / 4) % 2)
            tall.rgba[size_t(i) * 4] = tall.rgba[size_t(i) * 4 + 1] = tall.rgba[size_t(i) * 4 + 2] =
                0;
    TextureId squeezed = dev->createTexture(tall, false);
    dev->setDepthTest(false);
    dev->beginFrame(0xFF000000);
    dev->setTexture(checks);
    quad(*dev, -1, -1, 0, 0, 0xFFFFFFFF); // lower left quarter: 32 x 32 pixels
    dev->setTexture(two);
    quad(*dev, 0, 0, 1, 1, 0xFFFFFFFF); // upper right: two texels over 32 pixels
    dev->setTexture(squeezed);
    quad(*dev, -1, 0, 0, 1, 0xFFFFFFFF); // upper left
    Image out = dev->readPixels();
    int grey = 0, greyAcross = 0;
    for (int y = 33; y < 64; ++y)
        for (int x = 1; x < 31; ++x)
            grey += at(out, x, y).r > 10 && at(out, x, y).r < 245;
    for (int y = 1; y < 31; ++y)
        for (int x = 1; x < 31; ++x)
            greyAcross += at(out, x, y).r > 10 && at(out, x, y).r < 245;
    EXPECT_EQ(grey, 0) << "a minified picture was filtered instead of point sampled";
    EXPECT_EQ(greyAcross, 0) << "a picture minified one way only was filtered the other way";
    Px mid = at(out, 48, 16);
    EXPECT_GT(mid.r, 60);
    EXPECT_LT(mid.r, 195) << "a magnified picture is filtered between its texels";
    dev->setDepthTest(true);
}

TEST_F(DeviceTest, MipFilteringSamplesAChainBuiltFromThePictureAsItIsWhenDrawn) {
    // One-texel black and white checks: their smaller levels are grey.
    Image checks{64, 64, std::vector<uint8_t>(64 * 64 * 4, 255)};
    auto paint = [&](uint8_t dark) {
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                for (int c = 0; c < 3; ++c)
                    checks.rgba[(size_t(y) * 64 + x) * 4 + c] = (x + y) % 2 ? dark : 255;
    };
    paint(0);
    TextureId t = dev->createTexture(checks, true);
    dev->setDepthTest(false);
    dev->setTextureFilter(Filter::Linear, Filter::Linear, Filter::Point);
    dev->beginFrame(0xFF000000);
    dev->setTexture(t);
    quad(*dev, -1, -1, -0.75f, -0.75f, 0xFFFFFFFF); // 8 x 8 pixels
    EXPECT_NEAR(at(dev->readPixels(), 4, 60).r, 128, 12);
    paint(255); // all white now: the chain must follow the picture
    ASSERT_TRUE(dev->updateTexture(t, checks));
    quad(*dev, -1, -1, -0.75f, -0.75f, 0xFFFFFFFF);
    EXPECT_GT(at(dev->readPixels(), 4, 60).r, 250)
        << "the smaller levels still showed the old picture";
    dev->setDepthTest(true);
}

TEST(HeadlessDevice, HandsOutIdsAndDrawsNothing) {
    auto d = createHeadlessDevice(800, 600);
    EXPECT_TRUE(d->headless());
    EXPECT_EQ(d->width(), 800);
    TextureId a = d->createRenderTarget(128, 32), b = d->createTexture({1, 1, {0, 0, 0, 0}}, true);
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    EXPECT_EQ(d->createTexture({}, false), 0u);
    EXPECT_TRUE(d->beginFrame(0));
    EXPECT_TRUE(d->readPixels().empty());
}

TEST(Image, CyanColourKeyBecomesTransparent) {
    // A 2x1 24-bit BMP: cyan then red.
    const uint8_t bmp[] = {'B', 'M', 62, 0, 0, 0, 0,   0,   0, 0, 54, 0,   0,  0, 40, 0,
                           0,   0,   2,  0, 0, 0, 1,   0,   0, 0, 1,  0,   24, 0, 0,  0,
                           0,   0,   8,  0, 0, 0, 0,   0,   0, 0, 0,  0,   0,  0, 0,  0,
                           0,   0,   0,  0, 0, 0, 255, 255, 0, 0, 0,  255, 0,  0};
    Image keyed, plain;
    ASSERT_TRUE(decodeImage(bmp, sizeof bmp, true, keyed));
    ASSERT_TRUE(decodeImage(bmp, sizeof bmp, false, plain));
    EXPECT_EQ(keyed.rgba[3], 0);
    EXPECT_EQ(plain.rgba[3], 255);
    EXPECT_EQ(keyed.rgba[4], 255);
    EXPECT_EQ(keyed.rgba[7], 255);
    // The keyed pixel takes its neighbour's colour, so a filtered edge stays red, not dark.
    EXPECT_EQ(keyed.rgba[0], 255);
    EXPECT_EQ(keyed.rgba[1], 0);
    EXPECT_EQ(keyed.rgba[2], 0);
    Image none;
    EXPECT_FALSE(loadImageFile("File/Bitmap/DoesNotExist.bmp", true, none));
}

} // namespace
} // namespace kv
