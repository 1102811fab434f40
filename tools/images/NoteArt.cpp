/*
 * Paints a note in two stages onto the caller's canvas: an aged paper background written pixel by
 * pixel, then lettering placed glyph by glyph with small random offsets. One random generator,
 * seeded by the caller, passes from the background to the lettering, so adding or removing a draw
 * shifts the ones after it. The text is cut into paragraphs, then wrapped lines, then UTF-8
 * characters, while a running y position moves down the page.
 */
#include "tools/images/NoteArt.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/common/Rng.h"
#include "tools/images/TileNoise.h"

namespace tools {

namespace {

constexpr double pi = 3.14159265358979;

// The lead byte alone gives the length, so the input must be valid UTF-8: 0xC3 >> 5 is 6, which
// means two bytes.
std::vector<std::string> SplitUtf8(const std::string& s) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
        out.push_back(s.substr(i, n));
        i += n;
    }
    return out;
}

// Empty pieces are kept, because Draw turns them into vertical gaps: "a\n\nb" gives "a", "", "b",
// and an empty string gives one empty piece.
std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : s) {
        if (c == sep) {
            out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    out.push_back(cur);
    return out;
}

void Paper(Canvas& canvas, Rng& rng) {
    const int w = canvas.Width(), h = canvas.Height();
    TileNoise stains(1024, 4, rng.Next());
    TileNoise fibre(256, 16, rng.Next());
    // Cairo needs pending drawing flushed before pixels are touched directly, and a dirty mark
    // afterwards, before it draws again.
    canvas.Flush();
    std::uint32_t* px = canvas.Pixels();
    const int stride = canvas.Stride();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const double s = stains.Sample(x, y, 4);
            const double f = fibre.Sample(x, y, 2);
            // Distance to the nearest border in units of 60 px. The border itself is darkened to
            // 0.65, 60 px in reaches about 0.87, and by 120 px the effect is almost gone.
            const double edge = std::min({x, y, w - 1 - x, h - 1 - y}) / 60.0;
            const double burn = 1.0 - 0.35 * std::exp(-edge * edge);
            // Only stain noise above 0.45 darkens: s = 0.65 with f = 0.5 far from the border gives
            // v = 0.78, so red becomes 180.
            const double v = (0.88 - 0.25 * std::max(0.0, s - 0.45) * 2.0 + 0.05 * (f - 0.5)) * burn;
            const auto r = static_cast<std::uint32_t>(std::clamp(v * 232.0, 0.0, 255.0));
            const auto g = static_cast<std::uint32_t>(std::clamp(v * 218.0, 0.0, 255.0));
            const auto b = static_cast<std::uint32_t>(std::clamp(v * 182.0, 0.0, 255.0));
            // The stride is counted in pixels here, not bytes, since it indexes a 32-bit pointer.
            px[y * stride + x] = 0xff000000u | r << 16 | g << 8 | b;
        }
    }
    canvas.MarkDirty();
    cairo_t* cr = canvas.Cr();
    // Fold lines: the note was kept folded in four.
    cairo_set_line_width(cr, 2.0);
    cairo_set_source_rgba(cr, 0.3, 0.25, 0.15, 0.25);
    cairo_move_to(cr, 0, h * 0.5 + rng.Range(-8, 8));
    cairo_line_to(cr, w, h * 0.5 + rng.Range(-8, 8));
    cairo_move_to(cr, w * 0.5 + rng.Range(-6, 6), 0);
    cairo_line_to(cr, w * 0.5 + rng.Range(-6, 6), h);
    cairo_stroke(cr);
    // A ring left by a cup.
    cairo_set_line_width(cr, 7);
    cairo_arc(cr, rng.Range(w * 0.6, w * 0.85), rng.Range(h * 0.7, h * 0.9), 70, 0, 2 * pi);
    cairo_set_source_rgba(cr, 0.45, 0.3, 0.15, 0.18);
    cairo_stroke(cr);
}

}  // namespace

void NoteArt::Draw(const std::string& text, const std::string& spacedCode, std::uint64_t seed, Canvas& canvas) {
    Rng rng(seed);
    Paper(canvas, rng);
    cairo_t* cr = canvas.Cr();
    cairo_select_font_face(cr, "DejaVu Serif", CAIRO_FONT_SLANT_ITALIC, CAIRO_FONT_WEIGHT_NORMAL);
    const double margin = 70, maxWidth = Width - 2 * margin;
    double y = 120;
    const double size = 31, lineHeight = 44;
    cairo_set_font_size(cr, size);
    double slope = rng.Range(-0.01, 0.01);  // hand-written lines drift
    for (const std::string& paragraph : Split(text, '\n')) {
        if (paragraph.empty()) {
            y += lineHeight * 0.6;
            continue;
        }
        // The match is byte for byte, so a code line with a stray trailing space is written as
        // ordinary text.
        if (!spacedCode.empty() && paragraph == spacedCode) {
            // The code: large digits, circled in red pencil.
            cairo_set_font_size(cr, 84);
            double x = Width * 0.5 - 150;
            for (const std::string& g : SplitUtf8(paragraph)) {
                cairo_save(cr);
                // The pen is placed before rotating, so the glyph tilts about its own origin;
                // rotating first would swing its position around the page corner.
                cairo_move_to(cr, x, y + 60);
                cairo_rotate(cr, rng.Range(-0.06, 0.06));
                cairo_set_source_rgb(cr, 0.08, 0.09, 0.22);
                cairo_show_text(cr, g.c_str());
                cairo_restore(cr);
                cairo_text_extents_t e;
                cairo_text_extents(cr, g.c_str(), &e);
                x += g == " " ? 30 : e.x_advance;
            }
            cairo_new_path(cr);  // the text left a current point; the ring must not join it
            cairo_save(cr);
            // A unit circle is stretched to half-axes of 230 and 80, and the scale is undone
            // before stroking so the pencil line keeps an even width. The arc overruns its start
            // by 0.3 radians, like a ring closed by hand.
            cairo_translate(cr, Width * 0.5, y + 30);
            cairo_scale(cr, 230, 80);
            cairo_arc(cr, 0, 0, 1, 0.2, 2 * pi + 0.5);
            cairo_restore(cr);
            cairo_set_source_rgba(cr, 0.6, 0.1, 0.08, 0.75);
            cairo_set_line_width(cr, 4);
            cairo_stroke(cr);
            // Back to body size, because the next paragraph is measured with the current font.
            cairo_set_font_size(cr, size);
            y += 130;
            continue;
        }
        // Greedy word wrap.
        std::vector<std::string> lines;
        std::string line;
        for (const std::string& word : Split(paragraph, ' ')) {
            const std::string candidate = line.empty() ? word : line + " " + word;
            cairo_text_extents_t e;
            cairo_text_extents(cr, candidate.c_str(), &e);
            // A word wider than the page still gets a line of its own; the second test keeps an
            // empty line from being pushed ahead of it.
            if (e.x_advance > maxWidth && !line.empty()) {
                lines.push_back(line);
                line = word;
            } else {
                line = candidate;
            }
        }
        lines.push_back(line);
        for (const std::string& l : lines) {
            double x = margin + rng.Range(-4, 4);
            for (const std::string& g : SplitUtf8(l)) {
                cairo_text_extents_t e;
                cairo_text_extents(cr, g.c_str(), &e);
                cairo_save(cr);
                // The drift grows along the line: 600 px from the margin, a slope of 0.01 moves
                // the baseline by 6 px.
                cairo_move_to(cr, x, y + (x - margin) * slope + rng.Range(-1.2, 1.2));
                cairo_rotate(cr, rng.Range(-0.05, 0.05));
                const double ink = rng.Range(0.75, 1.0);
                cairo_set_source_rgba(cr, 0.07, 0.08, 0.2, ink);
                cairo_show_text(cr, g.c_str());
                cairo_restore(cr);
                // Wrapping measured the line without this jitter, so a full 628 px line can grow
                // by up to 3%, about 19 px, which the 70 px margin absorbs.
                x += e.x_advance * rng.Range(0.97, 1.03);
            }
            y += lineHeight;
            slope = rng.Range(-0.012, 0.012);
        }
    }
}

}  // namespace tools
