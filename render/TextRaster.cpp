/*
 * Turns CP932 text into RGBA pixels. face() maps the game's face name through fontconfig to an
 * installed file, opens it with FreeType and sets the requested cell size; glyph() renders each
 * character and caches its coverage; splitLines() breaks the decoded text into lines; draw() sums
 * glyph coverage into a buffer the size of the picture and then composites it, with an optional
 * widened outline underneath. Faces and glyphs stay cached in the TextRaster for its lifetime.
 * measure() and lineCount() use the same faces and advances as draw(), so their results match its
 * layout.
 */
#include "render/TextRaster.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include "platform/MessageBox.h"
#include "platform/Text.h"

namespace kv {
namespace {

// The faces the game names, and the installed fonts that draw them.
struct FaceMapping {
    const char* face; // UTF-8
    const char* pattern;
};
// Each face is compared with the UTF-8 form of the requested CP932 name. Its pattern is a
// fontconfig name string, which may carry properties after a colon.
constexpr FaceMapping kFaces[] = {
    {"MS UI Gothic", "IPAPGothic"},
    {"ＭＳ ゴシック", "IPAGothic"},
    {"HG創英角ﾎﾟｯﾌﾟ体", "Noto Sans CJK JP:weight=200"},
};
// Used for any face name missing from kFaces.
constexpr const char* kDefaultPattern = "IPAPGothic";
// Tried when the first pattern yields no file, or a file FreeType cannot open.
constexpr const char* kFallbackPattern = "Noto Sans CJK JP";

std::u32string decodeUtf8(std::string_view s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the sequence length: 110xxxxx is 2, 1110xxxx is 3 and 11110xxx is 4.
        // A stray continuation byte or an invalid lead byte counts as a one-byte character.
        int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        // Removes the length bits from the lead byte: 0x7F >> 2 is 0x1F, >> 3 is 0x0F and >> 4 is
        // 0x07. For C3 A9, cp starts at 0x03 and becomes (0x03 << 6) | 0x29 = 0xE9.
        char32_t cp = n == 1 ? c : c & (0x7F >> n);
        // Stops at the end of the input, so a truncated sequence yields whatever bits were read.
        for (int k = 1; k < n && i + k < s.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += n;
    }
    return out;
}

// Returns "" when the pattern does not parse or nothing matches. `index` receives the face index
// inside a font collection file, which FT_New_Face needs, and is written only when there is a
// match.
std::string matchFile(const char* pattern, int* index) {
    FcPattern* p = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
    if (!p)
        return {};
    // The configuration and default substitutions must run before FcFontMatch, or the match
    // ignores the user's font rules and unset defaults.
    FcConfigSubstitute(nullptr, p, FcMatchPattern);
    FcDefaultSubstitute(p);
    FcResult r;
    FcPattern* m = FcFontMatch(nullptr, p, &r);
    std::string file;
    if (m) {
        FcChar8* f = nullptr;
        if (FcPatternGetString(m, FC_FILE, 0, &f) == FcResultMatch)
            file = reinterpret_cast<const char*>(f);
        int idx = 0;
        FcPatternGetInteger(m, FC_INDEX, 0, &idx);
        if (index)
            *index = idx;
        FcPatternDestroy(m);
    }
    FcPatternDestroy(p);
    return file;
}

// Compares names in UTF-8 because the table is written in UTF-8 while the game passes CP932.
const char* patternFor(std::string_view faceCp932) {
    std::string utf8 = cp932ToUtf8(faceCp932);
    for (const FaceMapping& f : kFaces)
        if (utf8 == f.face)
            return f.pattern;
    return kDefaultPattern;
}

// The pixels text may cover: columns x0..x1 and rows y0..y1, inclusive; empty when x0 > x1.
struct Box {
    // Starts inverted, so the first covered pixel sets all four edges and a box that stays
    // untouched reads as empty.
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
};

// Paints colour over the picture with the given coverage per pixel ("over" compositing),
// within the box (coverage is 0 outside it).
void layOver(Image& img, const std::vector<float>& coverage, Colour colour, const Box& box) {
    // Colour channels stay in 0..255, while the colour's alpha becomes a 0..1 factor on coverage.
    float cr = ((colour >> 16) & 0xFF), cg = ((colour >> 8) & 0xFF), cb = (colour & 0xFF);
    float ca = ((colour >> 24) & 0xFF) / 255.0f;
    for (int y = box.y0; y <= box.y1; ++y)
        for (int x = box.x0; x <= box.x1; ++x) {
            const size_t i = size_t(y) * img.width + x;
            float cov = coverage[i] * ca;
            if (cov <= 0)
                continue;
            uint8_t* d = &img.rgba[i * 4];
            float da = d[3] / 255.0f;
            // Porter-Duff "over" on straight (not premultiplied) alpha. With coverage 0.5 on a
            // transparent pixel (da 0), oa is 0.5 and mix gives (s·0.5)/0.5 = s: the colour stays
            // at full strength and only alpha halves. oa is never 0 here because cov > 0.
            float oa = cov + da * (1 - cov);
            auto mix = [&](float s, uint8_t dst) {
                return static_cast<uint8_t>(std::lround((s * cov + dst * da * (1 - cov)) / oa));
            };
            d[0] = mix(cr, d[0]);
            d[1] = mix(cg, d[1]);
            d[2] = mix(cb, d[2]);
            d[3] = static_cast<uint8_t>(std::lround(oa * 255));
        }
}

} // namespace

// One entry per face name in faces_. It is kept even when no file opened (face stays null), so a
// failing name is not searched again.
struct TextRaster::Face {
    FT_Face face = nullptr;
    int width = 0, height = 0; // the pixel size last set
};

// Enough for the game's texts; past it the cache starts again.
constexpr size_t kMaxGlyphs = 4096;

// Probes the default face at cell height 12. The message shows only when neither its pattern nor
// the fallback opens.
bool createDefaultFont(TextRaster& raster, MessageBoxes& boxes) {
    if (raster.canOpen({sjis("MS UI Gothic"), 0, 12}))
        return true;
    boxes.show(sjis("エラー！"), sjis("フォントオブジェクトの\n作成に失敗"));
    return false;
}

std::string fontFileFor(std::string_view faceCp932) {
    std::string f = matchFile(patternFor(faceCp932), nullptr);
    return f.empty() ? matchFile(kFallbackPattern, nullptr) : f;
}

// When FreeType fails to start, library_ stays null, so face() returns nullptr and draw() returns
// false.
TextRaster::TextRaster() {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) == 0)
        library_ = lib;
}

// Entries that never opened a face still own their Face object, so every entry is deleted.
TextRaster::~TextRaster() {
    for (auto& [key, f] : faces_) {
        if (f->face)
            FT_Done_Face(f->face);
        delete f;
    }
    if (library_)
        FT_Done_FreeType(static_cast<FT_Library>(library_));
}

TextRaster::Face* TextRaster::face(const FontSpec& font) {
    if (!library_)
        return nullptr;
    auto it = faces_.find(font.face);
    if (it == faces_.end()) {
        auto* f = new Face;
        // The name's own pattern comes first, then the fallback. The first file FreeType opens
        // wins.
        for (const char* pattern : {patternFor(font.face), kFallbackPattern}) {
            int index = 0;
            std::string file = matchFile(pattern, &index);
            if (!file.empty() &&
                FT_New_Face(static_cast<FT_Library>(library_), file.c_str(), index, &f->face) == 0)
                break;
            // Keeps the cached entry null unless a pattern succeeded.
            f->face = nullptr;
        }
        it = faces_.emplace(font.face, f).first;
    }
    Face* f = it->second;
    if (!f->face)
        return nullptr;
    // The cell height includes the leading above the glyphs, as the game's fonts count it.
    int em = std::max(1, static_cast<int>(std::lround(font.height * 0.86)));
    // The requested width is an average character width, so the em width is doubled: width 6 gives
    // 12. A width of 0 lets FreeType match the em width to the height.
    int emWidth = font.width > 0 ? font.width * 2 : 0;
    // FT_Set_Pixel_Sizes runs only when the size changes. Cached glyphs carry their size in the
    // key, so glyphs rendered at other sizes stay valid.
    if (emWidth != f->width || em != f->height) {
        FT_Set_Pixel_Sizes(f->face, static_cast<FT_UInt>(emWidth), static_cast<FT_UInt>(em));
        f->width = emWidth, f->height = em;
    }
    return f;
}

// Returns a reference into a std::map, which stays valid until the cache is cleared.
const TextRaster::Glyph& TextRaster::glyph(Face* f, char32_t cp) {
    const auto key = std::make_tuple(f, f->width, f->height, cp);
    auto it = glyphs_.find(key);
    if (it != glyphs_.end())
        return it->second;
    // The whole cache is dropped at once when full. References taken before this point are invalid
    // afterwards.
    if (glyphs_.size() >= kMaxGlyphs)
        glyphs_.clear();
    Glyph g;
    // A character that fails to load is cached too, with ok false and advance 0, so it takes no
    // width and is skipped when drawing.
    if (FT_Load_Char(f->face, cp, FT_LOAD_RENDER) == 0) {
        const FT_GlyphSlot slot = f->face->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        g.ok = true;
        // The advance is 26.6 fixed point; shifting by 6 keeps whole pixels and drops the
        // fraction.
        g.advance = static_cast<int>(slot->advance.x >> 6);
        g.left = slot->bitmap_left, g.top = slot->bitmap_top;
        g.width = static_cast<int>(bm.width), g.rows = static_cast<int>(bm.rows);
        g.coverage.resize(size_t(g.width) * g.rows);
        // Rows are copied one at a time because a FreeType bitmap row spans `pitch` bytes, which
        // can exceed its width. The cached copy is packed at `width` bytes per row.
        for (int row = 0; row < g.rows; ++row)
            for (int col = 0; col < g.width; ++col)
                g.coverage[size_t(row) * g.width + col] = bm.buffer[row * bm.pitch + col];
    }
    return glyphs_.emplace(key, std::move(g)).first->second;
}

// Sums every advance without wrapping. Returns 0 when no face opens.
int TextRaster::measure(const FontSpec& font, std::string_view cp932) {
    Face* f = face(font);
    if (!f)
        return 0;
    int w = 0;
    for (char32_t cp : decodeUtf8(cp932ToUtf8(cp932)))
        w += glyph(f, cp).advance;
    return w;
}

std::vector<std::u32string> TextRaster::splitLines(Face* f, std::string_view cp932, int width,
                                                   bool wrap) {
    std::u32string text = decodeUtf8(cp932ToUtf8(cp932));
    auto advance = [&](char32_t cp) { return glyph(f, cp).advance; };
    // At '\n', and where a word would pass the right edge (a word wider than the rectangle
    // breaks between characters).
    std::vector<std::u32string> lines(1);
    int x = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        if (cp == U'\n') {
            lines.emplace_back();
            x = 0;
            continue;
        }
        int a = advance(cp);
        // A break is considered only for a non-empty line, so at least one character always lands
        // on each line, however narrow the width.
        if (wrap && x + a > width && !lines.back().empty()) {
            std::u32string& line = lines.back();
            size_t space = line.find_last_of(U' ');
            std::u32string carry;
            // Only a non-space character below U+3000 pulls its partial word onto the new line.
            // CJK text and space-less words break between characters. For example, with width 50,
            // the line "ab cd" at x = 48 and 'e' six pixels wide, "cd" moves down and "ab" keeps
            // no trailing space.
            if (cp != U' ' && space != std::u32string::npos && cp < 0x3000) {
                carry = line.substr(space + 1);
                line.erase(space);
            }
            lines.push_back(carry);
            x = 0;
            for (char32_t c : carry)
                x += advance(c);
            // A space that falls at the break is dropped rather than starting the new line.
            if (cp == U' ')
                continue;
        }
        lines.back().push_back(cp);
        x += a;
    }
    return lines;
}

int TextRaster::lineCount(const FontSpec& font, int width, std::string_view cp932) {
    Face* f = face(font);
    // One line is reported without a font, matching the header's promise.
    return f ? int(splitLines(f, cp932, width, true).size()) : 1;
}

bool TextRaster::draw(Image& img, const FontSpec& font, int left, int top, int right, Colour colour,
                      std::string_view cp932, bool wrap, Colour outline) {
    Face* f = face(font);
    if (!f)
        return false;
    FT_Face ft = f->face;
    // The wrap width is the rectangle's width. The rectangle has no bottom, and nothing is clipped
    // to it.
    const std::vector<std::u32string> lines = splitLines(f, cp932, right - left, wrap);

    // Glyph coverage first, then laid over the picture (with the outline under it).
    const int w = img.width, h = img.height;
    // Coverage for the whole picture is gathered first, so overlapping glyphs and the outline are
    // worked out before any pixel changes.
    std::vector<float> coverage(size_t(w) * h, 0.0f);
    Box box; // where glyphs left coverage: the rest of the picture stays as it is
    int ascender = static_cast<int>(ft->size->metrics.ascender >> 6);
    int lineHeight = font.height;
    // Centres the face's own line height within the cell height. With cell 12 and face height 10,
    // the baseline drops by 1 below top + ascender.
    int baseline =
        top + ascender + (font.height - static_cast<int>(ft->size->metrics.height >> 6)) / 2;
    for (const std::u32string& line : lines) {
        int pen = left;
        for (char32_t cp : line) {
            const Glyph& g = glyph(f, cp);
            if (!g.ok)
                continue;
            for (int row = 0; row < g.rows; ++row) {
                int py = baseline - g.top + row;
                if (py < 0 || py >= h)
                    continue;
                for (int col = 0; col < g.width; ++col) {
                    int px = pen + g.left + col;
                    if (px < 0 || px >= w)
                        continue;
                    float& c = coverage[size_t(py) * w + px];
                    // Coverage adds up where glyphs overlap but is capped at 1.
                    c = std::min(1.0f, c + g.coverage[size_t(row) * g.width + col] / 255.0f);
                    box.x0 = std::min(box.x0, px), box.x1 = std::max(box.x1, px);
                    box.y0 = std::min(box.y0, py), box.y1 = std::max(box.y1, py);
                }
            }
            pen += g.advance;
        }
        // Lines advance by the requested cell height, not by the face's line spacing.
        baseline += lineHeight;
    }
    // Empty text, or text lying wholly outside the picture, leaves the picture unchanged and still
    // counts as success.
    if (box.x0 > box.x1)
        return true; // no pixel covered
    // Only the top byte (alpha) decides whether an outline is drawn.
    if (outline >> 24) {
        // Coverage spread by one pixel each way, under the text.
        const Box grown{std::max(box.x0 - 1, 0), std::max(box.y0 - 1, 0),
                        std::min(box.x1 + 1, w - 1), std::min(box.y1 + 1, h - 1)};
        std::vector<float> spread(coverage.size(), 0.0f);
        // Each pixel takes the highest coverage in its 3×3 neighbourhood, which widens every
        // stroke by one pixel.
        for (int y = grown.y0; y <= grown.y1; ++y)
            for (int x = grown.x0; x <= grown.x1; ++x) {
                float m = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        int nx = x + dx, ny = y + dy;
                        if (nx >= 0 && ny >= 0 && nx < w && ny < h)
                            m = std::max(m, coverage[size_t(ny) * w + nx]);
                    }
                spread[size_t(y) * w + x] = m;
            }
        // The outline is laid first so the text colour composites over it.
        layOver(img, spread, outline, grown);
    }
    layOver(img, coverage, colour, box);
    return true;
}

} // namespace kv
