/*
 * Checks the rules by which Frame::drawGameFrame chooses what to draw, with no real GPU behind it.
 * QuadRecorder stands in as the device and records the texture and depth-test state of each quad
 * drawn to the screen. FrameRig builds a Renderer, Hud, Effects, Camera and Frame over that
 * device, with three living players, and records the slots the frame asks to draw as characters.
 * Each test sets game or HUD state, calls drawGameFrame, then counts on-screen quads per texture
 * slot with quadsWith or compares the recorded slot order.
 */
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <unistd.h>
#include <vector>

#include "TestPictures.h"
#include "data/DataLoader.h"
#include "net/Protocol.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/Random.h"
#include "platform/gfx/HeadlessDevice.h"
#include "render/Camera.h"
#include "render/Effects.h"
#include "render/Frame.h"
#include "render/MessageLog.h"
#include "render/ScreenShot.h"
#include "shell/GameState.h"
#include "world/NoPlayer.h"

namespace kv {
namespace {

// The headless device, remembering which texture every quad was drawn with and whether the
// depth test was on for it.
class QuadRecorder final : public HeadlessDevice {
public:
    // Both records are emptied at the start of each frame, so after several drawGameFrame calls
    // they hold only the last frame's quads.
    bool beginFrame(Colour) override {
        quads.clear();
        depthTested.clear();
        return true;
    }
    void setTexture(TextureId t) override { bound_ = t; }
    void setRenderTarget(TextureId t) override { target_ = t; }
    void setDepthTest(bool on) override { depth_ = on; }
    // Quads are recorded only while no render target is bound (target_ is 0), so drawing into
    // sprite or text targets is not counted as on-screen. The vertices are ignored; only the bound
    // texture matters.
    void drawFan(const FanVertex*, int) override {
        if (!target_) {
            quads.push_back(bound_);
            depthTested.push_back(depth_);
        }
    }

    std::vector<TextureId> quads; // textures of the quads drawn on screen this frame
    // Parallel to quads: entry i is the depth-test state in force when quad i was drawn.
    std::vector<bool> depthTested;
    // Public, so a test can read the state left behind once the HUD is drawn.
    bool depth_ = true;

private:
    TextureId bound_ = 0, target_ = 0;
};

// Loads the test pictures from a folder of its own so every file slot has a texture.
struct PictureFolder {
    PictureFolder() {
        // mkdtemp rewrites the X's in this buffer in place, and root keeps that path for the
        // destructor to remove.
        char tmpl[] = "/tmp/kv-frame-XXXXXX";
        root = mkdtemp(tmpl);
        writeTestPictures(root);
    }
    ~PictureFolder() { std::filesystem::remove_all(root); }
    std::string root;
};

// Members are built in declaration order, and each one takes references to members declared before
// it. The picture folder therefore exists before the constructor body loads textures from it, and
// the device outlives the renderer that refers to it.
struct FrameRig {
    FrameRig() {
        renderer.createSpriteAndTextTargets();
        auto here = std::filesystem::current_path();
        // Textures are loaded with the picture folder as the working folder, so their files are
        // found relative to it. The previous folder is restored afterwards.
        std::filesystem::current_path(pictures.root);
        for (int group : textureLoadOrder())
            for (int i = 0; i < textureGroup(group)->count; ++i)
                renderer.loadTexture(group, i);
        std::filesystem::current_path(here);
        game.appState = AppState::Playing;
        game.inGame = 1;
        game.localSlot = 0;
        // Slots 0 to 2 are in use and alive with 5000 HP each; slot 0 is the local player.
        for (int s : {0, 1, 2}) {
            game.players[s].inUse = game.players[s].alive = 1;
            game.players[s].hp = 5000;
        }
        // Instead of drawing models, the hook records each slot in call order, and tests compare
        // that order.
        frame.hooks.drawCharacter = [this](int slot) { drawn.push_back(slot); };
    }
    // Counts this frame's on-screen quads bound to the texture loaded for slot.
    int quadsWith(int slot) const {
        int n = 0;
        for (TextureId t : device.quads)
            n += t == renderer.texture(slot);
        return n;
    }
    PictureFolder pictures;
    QuadRecorder device;
    RecordingMessageBoxes boxes;
    Renderer renderer{device, boxes};
    FakeClock clock{10000};
    Game game;
    MessageLog log{clock};
    TextRaster raster;
    Hud hud{renderer, game, log, clock, raster};
    Effects effects{renderer, hud, game, clock};
    Camera camera{renderer, hud, game};
    ScreenShot shot{device, log};
    Frame frame{renderer, hud, effects, camera, game, raster, shot};
    std::vector<int> drawn;
};

// The distance limit for tags falls between 1999 (tags shown) and 2000 (none). A height difference
// of 200 below also hides a tag, and once the local player is dead the tag at 2000 is shown.
TEST(GameFrame, FarPlayersAreDrawnWithoutTagsWhileTheLocalPlayerLives) {
    FrameRig r;
    r.game.distanceToLocal[1] = 1999;
    r.game.distanceToLocal[2] = 2000;
    r.hud.slots[1].damageValue = 10;
    r.hud.slots[1].lastHitTime = r.clock.now();
    r.hud.slots[2].damageValue = 10;
    r.hud.slots[2].lastHitTime = r.clock.now();
    r.frame.drawGameFrame();
    EXPECT_EQ(r.drawn, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(r.quadsWith(tex::NameTag0 + 1), 1);
    EXPECT_EQ(r.quadsWith(tex::DamageTag0 + 1), 1);
    EXPECT_EQ(r.quadsWith(tex::NameTag0 + 2), 0) << "2000 units away";
    EXPECT_EQ(r.quadsWith(tex::DamageTag0 + 2), 0);
    EXPECT_EQ(r.quadsWith(tex::NameTag0), 0) << "the viewed local player has no tag of his own";

    r.game.heightToLocal[1] = -200;
    r.frame.drawGameFrame();
    EXPECT_EQ(r.quadsWith(tex::NameTag0 + 1), 0) << "200 units below";

    r.game.players[0].alive = 0;
    r.frame.drawGameFrame();
    EXPECT_EQ(r.quadsWith(tex::NameTag0 + 2), 1) << "a dead player sees every tag";
}

// With a 45 projection and the camera 100 behind the local player, slot 2 at z 3000, x 250 is left
// out of the drawn characters. Moving him to z 150 brings him in.
TEST(GameFrame, FightersOutsideTheViewAreNotDrawnButKeepTheirTags) {
    FrameRig r;
    r.renderer.setProjection(45);
    r.game.cameraDistance = 100; // the camera stands 100 behind the local player, at +z
    r.game.players[1].z = -1500; // ahead, beyond the local player
    r.game.players[2].z = 3000;  // behind the camera
    r.game.players[2].x = 250;   // and a little aside: every part of him is out of sight
    r.game.distanceToLocal[1] = r.game.distanceToLocal[2] = 1500;
    r.frame.drawGameFrame();
    EXPECT_EQ(r.drawn, (std::vector<int>{0, 1}));
    EXPECT_EQ(r.quadsWith(tex::NameTag0 + 2), 1) << "tags follow their own rules";
    r.game.players[2].z = 150; // just behind the camera, close enough to reach into view
    r.frame.drawGameFrame();
    // drawn is not cleared between frames, so it holds the first frame's {0, 1} followed by the
    // second frame's {0, 1, 2}.
    EXPECT_EQ(r.drawn, (std::vector<int>{0, 1, 0, 1, 2}));
}

// In camera mode 1 the local model is skipped. Afterwards, with the local player dead, match phase
// 6 and winner slot 2, the view switches to slot 2: the local player's tag and the Lose banner are
// drawn, and slot 2's damage tag is drawn once.
TEST(GameFrame, HiddenLocalModelAndSpectatingAWinner) {
    FrameRig r;
    r.game.cameraMode = 1;
    r.game.cameraDistance = 30;
    r.frame.drawGameFrame();
    EXPECT_EQ(r.drawn, (std::vector<int>{1, 2})) << "near mode never draws the local model";

    // The near-mode frame's record is cleared so that later checks start empty.
    r.drawn.clear();
    r.game.cameraMode = 0;
    r.game.cameraDistance = 150;
    r.game.players[0].alive = 0;
    r.game.matchPhase = 6;
    r.game.winnerSlot = 2;
    r.hud.slots[2].damageValue = 30;
    r.hud.slots[2].lastHitTime = r.clock.now();
    r.frame.drawGameFrame();
    EXPECT_EQ(r.game.viewSlot, 2);
    EXPECT_EQ(r.quadsWith(tex::NameTag0), 1) << "the local player's tag while watching another";
    EXPECT_EQ(r.quadsWith(tex::DamageTag0 + 2), 1) << "the watched slot's damage, once";
    EXPECT_EQ(r.quadsWith(tex::Lose), 1);
}

// The first frame shows the FPS text only. The second hides the FPS text, fills the log, switches
// to camera mode 1, starts a flash and equips weapon 3, and each of these switches its element on
// or off.
TEST(GameFrame, HudElementsFollowTheirConditions) {
    FrameRig r;
    r.frame.drawGameFrame();
    EXPECT_EQ(r.quadsWith(tex::TextFps), 1);
    EXPECT_EQ(r.quadsWith(tex::TextLog), 0) << "an empty log is not drawn";
    EXPECT_EQ(r.quadsWith(tex::AttackCursor), 0);
    EXPECT_EQ(r.quadsWith(tex::WhiteBitmap), 0);

    r.renderer.settings.hideFps = true;
    r.log.addLogLine(0xFFFFFFFF, "hello");
    r.game.cameraMode = 1;
    r.game.matchPhase = 2; // no banner in this phase
    r.hud.startFlash(100);
    // With weapon 3 the icon drawn is ShieldIcon0, not the slot of shield 2. Weapon 5 then shows
    // ShieldIcon0 + 2.
    r.game.equips[0].weapon = 3; // a great sword hides the shield icon
    r.game.equips[0].shield = 2;
    r.frame.drawGameFrame();
    EXPECT_EQ(r.quadsWith(tex::TextFps), 0);
    EXPECT_EQ(r.quadsWith(tex::TextLog), 1);
    EXPECT_EQ(r.quadsWith(tex::AttackCursor), 1);
    EXPECT_EQ(r.quadsWith(tex::WhiteBitmap), 1);
    EXPECT_EQ(r.quadsWith(tex::ShieldIcon0), 1);
    for (int b : {tex::Ready, tex::Go, tex::Winner, tex::Draw, tex::Lose})
        EXPECT_EQ(r.quadsWith(b), 0);

    r.game.equips[0].weapon = 5;
    r.frame.drawGameFrame();
    EXPECT_EQ(r.quadsWith(tex::ShieldIcon0 + 2), 1) << "a hand axe shows the shield";
}

// The HUD lies on one plane, where the depth test lets the element drawn first keep a pixel
// another covers too: elements that overlap keep it, the others need not pay for it.
TEST(GameFrame, OnlyHudElementsThatOverlapAnotherAreDepthTested) {
    FrameRig r;
    r.log.addLogLine(0xFFFFFFFF, "hello");
    r.game.matchPhase = 3; // the GO banner
    // Collects, in draw order, the depth-test flag of every quad bound to slot's texture; one
    // entry per quad.
    auto tested = [&r](int slot) {
        std::vector<bool> seen;
        for (size_t i = 0; i < r.device.quads.size(); ++i)
            if (r.device.quads[i] == r.renderer.texture(slot))
                seen.push_back(r.device.depthTested[i]);
        return seen;
    };
    using Seen = std::vector<bool>;
    r.frame.drawGameFrame();
    EXPECT_EQ(tested(tex::Go), Seen{false}) << "the banner overlaps nothing";
    EXPECT_EQ(tested(tex::TextLog), Seen{false});
    EXPECT_EQ(tested(tex::TextFps), Seen{false}) << "it ends just above the status panel";
    EXPECT_EQ(tested(tex::Status), Seen{true}) << "the icons, bars and numbers lie on it";
    EXPECT_EQ(tested(tex::HpBar), Seen{true});
    EXPECT_EQ(tested(tex::TextHp), Seen{true});
    EXPECT_EQ(tested(tex::WeaponIcon0 + r.game.equips[0].weapon), Seen{true});
    // depth_ is read after the frame, so it reflects the last setDepthTest call made.
    EXPECT_TRUE(r.device.depth_) << "the test is on again for what comes after the HUD";

    // With the cursor now over the GO banner, both quads are depth-tested, while the log, which
    // overlaps neither, is not.
    r.game.cameraMode = 1; // the attack cursor in the middle, over the banner
    r.frame.drawGameFrame();
    EXPECT_EQ(tested(tex::Go), Seen{true});
    EXPECT_EQ(tested(tex::AttackCursor), Seen{true});
    EXPECT_EQ(tested(tex::TextLog), Seen{false});

    // The flash covers the whole screen, so the log and FPS text overlap it and become
    // depth-tested too.
    r.hud.startFlash(100); // over the whole screen
    r.frame.drawGameFrame();
    EXPECT_EQ(tested(tex::TextLog), Seen{true});
    EXPECT_EQ(tested(tex::TextFps), Seen{true});
    EXPECT_EQ(tested(tex::WhiteBitmap), Seen{true});
}

// One player's screen: the player side of the messages shows hits as the game does.
struct Screen final : NoPlayer, ActionPlayer {
    // The same object serves the protocol as both of its player-side interfaces. Setting
    // effectCount to 4 lets hits spawn effects; the other test file sets it to 0 to spawn none.
    explicit Screen(uint8_t local) {
        rig.game.localSlot = local;
        rig.renderer.settings.effectCount = 4;
    }
    // Hits from the protocol go straight to Effects::showHit, so the HUD and effect ring change as
    // on a real screen.
    void showHit(uint8_t slot, const HitShown& hit) override { rig.effects.showHit(slot, hit); }
    int currentAction(uint8_t) const override { return 0; }
    void setAction(uint8_t, const PlayerAction&, bool) override {}
    FrameRig rig;
    DataLoader data;
    // A fixed seed keeps the protocol's random draws the same on every run.
    Random random{3};
    // Declared last, because it holds references to rig, data and random.
    ClientProtocol protocol{rig.game, data, rig.clock, random, *this, *this};
};

TEST(GameFrame, AHitShowsItsDamageOverTheVictimOnEveryScreenAndFlashesOnlyHisOwn) {
    StateBody body;
    body.slot = 2;
    body.state.yaw = 135; // direction
    body.state.pitch = 3; // hits in the series
    body.state.hp = 1234; // damage of the series
    body.state.sp = 11;   // effect kind
    body.state.alive = 0; // a heavy blow: the tag with its background
    // pack yields no message on failure; the assertion stops the test there.
    const std::optional<Message> hit = pack(MSG_HIT, body);
    ASSERT_TRUE(hit);
    // The victim's screen has slot 2 as its local slot; the other screen views from slot 0.
    Screen victim(2), other(0);
    for (Screen* s : {&victim, &other}) {
        FrameRig& r = s->rig;
        s->protocol.applyOnClient(hit->view());
        const SlotDisplay& sd = r.hud.slots[2];
        EXPECT_EQ(sd.damageValue, 1234);
        EXPECT_EQ(sd.lastHitTime, r.clock.now());
        EXPECT_EQ(sd.hitCountShown, 3);
        EXPECT_EQ(sd.lightHit, 0);
        // The entry at the ring's cursor carries this hit. Its size is the damage scaled down:
        // 1234 becomes 1.234.
        const Effects::Entry& e = r.effects.ring(2).entries[r.effects.ring(2).cursor];
        EXPECT_EQ(e.kind, 11);
        EXPECT_FLOAT_EQ(e.dir, 135);
        EXPECT_FLOAT_EQ(e.size, 1.234f);
        // Only slot 2's display took the damage; slots 0 and 1 stay at zero.
        EXPECT_EQ(r.hud.slots[0].damageValue + r.hud.slots[1].damageValue, 0);

        // At 1000 ms after the hit the tag is still drawn. One more millisecond removes it, and
        // the quad count reflects the last of the two frames that follow.
        r.clock.advance(1000);
        r.frame.drawGameFrame();
        EXPECT_EQ(r.quadsWith(tex::DamageTag0 + 2), 1) << "over the victim";
        r.clock.advance(1);
        r.frame.drawGameFrame();
        r.frame.drawGameFrame();
        EXPECT_EQ(r.quadsWith(tex::DamageTag0 + 2), 0) << "gone 1001 ms after the hit";
        EXPECT_EQ(sd.damageValue, 0);
    }
    // Each screen runs the same path, but only the screen whose local slot was hit starts a flash.
    EXPECT_TRUE(victim.rig.hud.flashActive()) << "1234 / 15 = 82: the flash lasts 1.5 s";
    EXPECT_FALSE(other.rig.hud.flashActive());
}

// Nothing is drawn when not in a game, nor when in a game with no local slot.
TEST(GameFrame, NothingIsDrawnOutsideAGame) {
    FrameRig r;
    r.game.inGame = 0;
    r.frame.drawGameFrame();
    EXPECT_TRUE(r.drawn.empty());
    r.game.inGame = 1;
    r.game.localSlot = kNoSlot;
    r.frame.drawGameFrame();
    EXPECT_TRUE(r.drawn.empty());
}

} // namespace
} // namespace kv
