/*
 * Checks the texture slot table: the file groups and the text targets in slots 120 to 188 must
 * together cover slots 0 to kTextureSlots - 1 with no slot used twice. Chosen slots must resolve
 * to their expected file paths, text targets must name only the expected backgrounds, and lookups
 * outside the known ranges must return null or a zero width.
 */
#include "render/TextureTable.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace kv {

TEST(TextureTable, FileGroupsCoverTheirSlotsWithoutOverlap) {
    std::set<int> used;
    for (const TextureGroup& g : textureGroups()) {
        // Only groups below 8 must list one file name per slot; higher groups may have a count
        // with no matching names.
        if (g.group < 8) {
            EXPECT_EQ(static_cast<int>(g.files.size()), g.count) << "group " << g.group;
        }
        // Every slot of a group goes into the set; insert's second member is false when an earlier
        // group already claimed that slot.
        for (int s = g.firstSlot; s < g.firstSlot + g.count; ++s)
            EXPECT_TRUE(used.insert(s).second) << "slot " << s << " in two groups";
    }
    // Slots 120 to 188 are text targets: none may belong to a file group, and each must report a
    // nonzero width before it joins the set.
    for (int s = 120; s <= 188; ++s) {
        EXPECT_FALSE(used.count(s)) << "text target slot " << s << " belongs to a file group";
        EXPECT_GT(textTargetSize(s).width, 0);
        used.insert(s);
    }
    // With no slot counted twice, a set size of kTextureSlots and a largest slot of kTextureSlots
    // - 1 together leave no gap, as long as no slot is negative.
    EXPECT_EQ(static_cast<int>(used.size()), kTextureSlots);
    EXPECT_EQ(*used.rbegin(), kTextureSlots - 1);
}

TEST(TextureTable, NamedSlotsHoldTheirPictures) {
    // Finds the group whose range holds the slot and joins its folder to that slot's file name; a
    // slot in a group with no file names, or in no group at all, gives an empty string.
    auto name = [](int slot) -> std::string {
        for (const TextureGroup& g : textureGroups())
            if (slot >= g.firstSlot && slot < g.firstSlot + g.count && !g.files.empty())
                return std::string(g.folder) + g.files[slot - g.firstSlot];
        return "";
    };
    EXPECT_EQ(name(tex::PushStart), "File\\Bitmap\\Title\\PushStart.bmp");
    EXPECT_EQ(name(tex::WhiteBitmap), "File\\Bitmap\\WhiteBitmap.bmp");
    // The tenth slot of the group holds LoadImage10, because the offset 9 counts from LoadImage01.
    EXPECT_EQ(name(tex::LoadImage01 + 9), "File\\Bitmap\\LoadImage\\LoadImage10.jpg");
    EXPECT_EQ(name(44), "File\\Bitmap\\Effect\\Hit_01.bmp");
    EXPECT_EQ(name(53), "File\\Bitmap\\Effect\\Blood_A_01.bmp");
    EXPECT_EQ(name(102), "File\\Bitmap\\Effect\\Blood_E_10.bmp");
    EXPECT_EQ(name(119), "File\\Bitmap\\Effect\\Recovery_05.bmp");
    EXPECT_EQ(name(tex::ItemIcon0 + 15), "File\\Bitmap\\Icon\\Detector_Icon.bmp");
    EXPECT_EQ(name(tex::ShieldIcon0 + 3), "File\\Bitmap\\Icon\\TowerSD_Icon.bmp");
}

TEST(TextureTable, TextBackgroundsAreThePicturesUnderTheTargets) {
    std::set<int> backgrounds;
    // Only backgrounds that isTextBackground accepts are collected, so a target with no picture
    // (-1) adds nothing.
    for (int s = 120; s <= 188; ++s)
        if (isTextBackground(textTargetSize(s).background))
            backgrounds.insert(textTargetSize(s).background);
    EXPECT_EQ(backgrounds, (std::set<int>{tex::Fps, tex::Damage, tex::ChatForm, tex::NoBitmap}));
    EXPECT_EQ(textTargetSize(tex::DamageTag0 + 31).background, tex::Damage);
    EXPECT_FALSE(isTextBackground(tex::Go));
    EXPECT_FALSE(isTextBackground(-1)) << "a target without a picture names none";
}

TEST(TextureTable, UnknownGroupsAndSlotsAreRefused) {
    // Group 9 is the last one that exists, so 10 and -1 both give nullptr.
    EXPECT_EQ(textureGroup(10), nullptr);
    EXPECT_EQ(textureGroup(-1), nullptr);
    EXPECT_EQ(textureGroup(9)->firstSlot, 317);
    // 119 and 189 lie just outside the text-target range, so they report width 0.
    EXPECT_EQ(textTargetSize(119).width, 0);
    EXPECT_EQ(textTargetSize(189).width, 0);
}

} // namespace kv
