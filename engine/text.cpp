/*
 * Turns a string into a sprite picture in two stages. Layout decodes the text, picks a font per
 * code point, breaks lines and sets the frame size, and setters that change any of that run it at
 * once through regen. Colour and visible-count changes only mark the picture. draw then rebuilds
 * the picture through renderPicture, blending each line's font runs, border pass first, onto one
 * transparent canvas that is made into a texture.
 */
#include "engine/text.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/assets.hpp"
#include "engine/renderer.hpp"
#include "engine/texture.hpp"

namespace engine {

std::string Text::defaultFont = Assets::DEFAULT_FONT;
std::string Text::fallbackFont = Assets::FALLBACK_FONT;

namespace {

constexpr char32_t REPLACEMENT = 0xFFFD;

// Broken UTF-8 becomes U+FFFD instead of reaching the font renderer.
std::u32string decodeUtf8(const std::string& s) {
  std::u32string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    int len = 0;
    char32_t cp = 0;
    // The lead byte sets the length and the first payload bits; any other byte, such as a stray
    // continuation byte, becomes one U+FFFD and decoding resumes at the next byte.
    if (b < 0x80) {
      len = 1;
      cp = b;
    } else if ((b & 0xE0) == 0xC0) {
      len = 2;
      cp = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
      len = 3;
      cp = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
      len = 4;
      cp = b & 0x07;
    } else {
      out.push_back(REPLACEMENT);
      ++i;
      continue;
    }
    if (i + len > s.size()) {
      out.push_back(REPLACEMENT);
      ++i;
      continue;
    }
    bool ok = true;
    for (int k = 1; k < len; ++k) {
      const auto c = static_cast<unsigned char>(s[i + k]);
      if ((c & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (c & 0x3F);
    }
    // Rejects overlong forms such as C0 80, values above 0x10FFFF and surrogates; a truncated or
    // broken sequence consumes only its lead byte, so each following byte is examined again.
    const bool overlong = (len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000);
    if (!ok || overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(REPLACEMENT);
      ++i;
      continue;
    }
    out.push_back(cp == U'\t' ? U' ' : cp);
    i += static_cast<std::size_t>(len);
  }
  return out;
}

// Shortest-form encoding of the code points decodeUtf8 produces, all at most 0x10FFFF: 0xE9 gives
// C3 A9.
void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::string encodeUtf8(const std::u32string& s, std::size_t count) {
  std::string out;
  out.reserve(count);
  for (std::size_t i = 0; i < count && i < s.size(); ++i) appendUtf8(out, s[i]);
  return out;
}

// Joiners, variation selectors and control characters: nothing to draw when no font has them.
bool isInvisible(char32_t c) {
  return c == 0x200D || c == 0x200B || (c >= 0xFE00 && c <= 0xFE0F) || (c < 0x20 && c != U'\n');
}

// Widths of ranges of the text, in the fonts chosen per code point; without a
// font, an estimate from the size.
class Measurer {
 public:
  // Keeps references to layout's chars_ and charFont_, so it must not outlive them; fonts_ index 0
  // is main and 1 fallback, matching the charFont_ values.
  Measurer(const std::u32string& chars, const std::vector<int>& charFont, TTF_Font* main, TTF_Font* fallback,
           int estimateWidth)
      : chars_(chars), charFont_(charFont), fonts_{main, fallback}, estimate_(estimateWidth) {}

  // Runs of one font each; invisible code points split runs and take no room.
  template <typename F>
  void forEachRun(std::size_t from, std::size_t to, F&& f) const {
    std::size_t i = from;
    while (i < to) {
      // Indices marked -1 are skipped: fonts 0,0,-1,0,1 give runs [0,2) and [3,4) in font 0 and
      // [4,5) in font 1.
      if (charFont_[i] < 0) {
        ++i;
        continue;
      }
      std::size_t j = i + 1;
      while (j < to && charFont_[j] == charFont_[i]) ++j;
      f(i, j, charFont_[i]);
      i = j;
    }
  }

  int runWidth(std::size_t from, std::size_t to, int font) const {
    TTF_Font* f = fonts_[font];
    // Without a font each code point counts estimate_ pixels; a failed measurement below counts as
    // 0.
    if (!f) return static_cast<int>(to - from) * estimate_;
    const std::string utf8 = encodeUtf8(chars_.substr(from, to - from), to - from);
    int w = 0, h = 0;
    if (TTF_SizeUTF8(f, utf8.c_str(), &w, &h) != 0) return 0;
    return w;
  }

  int width(std::size_t from, std::size_t to) const {
    int total = 0;
    forEachRun(from, to, [&](std::size_t a, std::size_t b, int font) { total += runWidth(a, b, font); });
    return total;
  }

 private:
  const std::u32string& chars_;
  const std::vector<int>& charFont_;
  TTF_Font* fonts_[2];
  int estimate_;
};

// Paints src over dst with straight (not premultiplied) alpha, so anti-aliased
// edges keep their colour on a transparent canvas instead of going dark.
void blendOver(SDL_Surface* dst, SDL_Surface* src, int dx, int dy, std::uint8_t alpha) {
  // Returns on a null source or zero alpha; dst is read and written as ARGB8888, which the canvas
  // in renderPicture is.
  if (!src || alpha == 0) return;
  SDL_Surface* conv = nullptr;
  if (src->format->format != SDL_PIXELFORMAT_ARGB8888) {
    conv = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!conv) return;
    src = conv;
  }
  const int x0 = std::max(0, dx), y0 = std::max(0, dy);
  const int x1 = std::min(dst->w, dx + src->w), y1 = std::min(dst->h, dy + src->h);
  for (int y = y0; y < y1; ++y) {
    const auto* srow = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(src->pixels) +
                                                              (y - dy) * src->pitch);
    auto* drow = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(dst->pixels) + y * dst->pitch);
    for (int x = x0; x < x1; ++x) {
      const std::uint32_t s = srow[x - dx];
      // Glyph alpha scaled by the pass alpha, rounded: 255 at alpha 128 gives (32640 + 127) / 255
      // = 128.
      const std::uint32_t sa = ((s >> 24) * alpha + 127) / 255;
      if (sa == 0) continue;
      const std::uint32_t d = drow[x];
      const std::uint32_t da = d >> 24;
      if (da == 0 || sa == 255) {
        drow[x] = (sa << 24) | (s & 0xFFFFFF);
        continue;
      }
      const std::uint32_t keep = da * (255 - sa);  // dst weight, x255
      const std::uint32_t oa = sa * 255 + keep;    // out alpha, x255
      std::uint32_t out = ((oa + 127) / 255) << 24;
      for (int shift = 0; shift <= 16; shift += 8) {
        const std::uint32_t sc = (s >> shift) & 0xFF;
        const std::uint32_t dc = (d >> shift) & 0xFF;
        // Colours average with weights sa * 255 and keep, rounded: sa 128 over da 255 gives keep
        // 32385 and oa 65025, so the pixel is opaque and about half of each colour.
        out |= ((sc * sa * 255 + dc * keep + oa / 2) / oa) << shift;
      }
      drow[x] = out;
    }
  }
  if (conv) SDL_FreeSurface(conv);
}

}  // namespace

// Size is clamped to at least 1 and field width to at least 0; layoutDirty_ starts true, so regen
// lays the text out here.
Text::Text(double x_, double y_, double fieldWidth, const std::string& text, int size, bool embeddedFont)
    : Sprite(x_, y_),
      fontPath_(defaultFont),
      size_(std::max(1, size)),
      fieldWidth_(std::max(0.0, fieldWidth)),
      embeddedFont_(embeddedFont) {
  text_ = text;
  regen();
}

Text::~Text() = default;

void Text::markLayout() {
  layoutDirty_ = true;
  pictureDirty_ = true;
}

Text& Text::setText(const std::string& text) {
  if (text == text_) return *this;
  text_ = text;
  markLayout();
  regen();
  return *this;
}

Text& Text::setSize(int size) {
  size = std::max(1, size);
  if (size == size_) return *this;
  size_ = size;
  markLayout();
  regen();
  return *this;
}

Text& Text::setColor(Color c) {
  if (c != textColor_) {
    textColor_ = c;
    pictureDirty_ = true;
  }
  return *this;
}

Text& Text::setFont(const std::string& path) {
  const std::string p = path.empty() ? defaultFont : path;
  if (p == fontPath_) return *this;
  fontPath_ = p;
  markLayout();
  regen();
  return *this;
}

Text& Text::setAlignment(TextAlign a) {
  if (a == alignment_) return *this;
  alignment_ = a;
  markLayout();
  regen();
  return *this;
}

Text& Text::setFieldWidth(double w) {
  w = std::max(0.0, w);
  if (w == fieldWidth_) return *this;
  fieldWidth_ = w;
  markLayout();
  regen();
  return *this;
}

// Only style or size changes mark a layout, since they set the padding; quality is only stored,
// and regen does nothing when no layout was marked.
Text& Text::setBorderStyle(TextBorder style, Color borderColor, double size, double quality) {
  if (style != borderStyle_ || size != borderSize_) markLayout();
  if (borderColor != borderColor_) pictureDirty_ = true;
  borderStyle_ = style;
  borderColor_ = borderColor;
  borderSize_ = std::max(0.0, size);
  borderQuality_ = quality;
  regen();
  return *this;
}

Text& Text::setBorderColor(Color c) {
  if (c != borderColor_) {
    borderColor_ = c;
    pictureDirty_ = true;
  }
  return *this;
}

Text& Text::setFormat(const std::string& fontPath, int size, Color c, TextAlign a, TextBorder style,
                      Color borderColor) {
  // One layout for the whole change.
  const std::string p = fontPath.empty() ? defaultFont : fontPath;
  size = std::max(1, size);
  // Fields are set directly rather than through setFont, setSize and the like, each of which would
  // lay out alone; borderSize_ is untouched and the colour setters only mark the picture.
  if (p != fontPath_ || size != size_ || a != alignment_ || style != borderStyle_) markLayout();
  fontPath_ = p;
  size_ = size;
  alignment_ = a;
  borderStyle_ = style;
  setColor(c);
  setBorderColor(borderColor);
  regen();
  return *this;
}

Text& Text::setWordWrap(bool wrap) {
  if (wrap == wordWrap_) return *this;
  wordWrap_ = wrap;
  markLayout();
  regen();
  return *this;
}

Text& Text::setAutoSize(bool autoSize) {
  if (autoSize == this->autoSize()) return *this;
  // Updates frameWidth and padding first: switching off with a frame of 104 and a 2 pixel outline
  // fixes the field at 100, the current content width.
  regen();
  return setFieldWidth(autoSize ? 0.0 : static_cast<double>(frameWidth - padLeft_ - padRight_));
}

Text& Text::setVisibleChars(int count) {
  count = std::max(-1, count);
  if (count == visibleChars_) return *this;
  // Beyond the end, every count looks the same.
  const int n = charCount();
  // With 5 code points, going from -1 to 9 draws the same, so the picture stays; the count is
  // stored anyway.
  const bool same = (count < 0 || count >= n) && (visibleChars_ < 0 || visibleChars_ >= n);
  visibleChars_ = count;
  if (!same) pictureDirty_ = true;
  return *this;
}

TTF_Font* Text::fontFor(int which) const {
  // While a font cannot be opened the next one draws the text: its own, the default, the fallback.
  Assets& assets = Assets::instance();
  const std::string* mainPath = &fontPath_;
  TTF_Font* main = assets.font(*mainPath, size_);
  for (const std::string* next : {&defaultFont, &fallbackFont}) {
    if (main || next->empty() || *next == *mainPath) continue;
    mainPath = next;
    main = assets.font(*mainPath, size_);
  }
  if (which == 0) return main;
  // The fallback is returned only beside an opened main font that is not itself the fallback path,
  // so indices 0 and 1 never name the same path.
  if (!main || fallbackFont.empty() || fallbackFont == *mainPath) return nullptr;
  return assets.font(fallbackFont, size_);
}

void Text::regen() {
  if (layoutDirty_) layout();
}

void Text::layout() {
  layoutDirty_ = false;
  pictureDirty_ = true;
  lines_.clear();
  chars_ = decodeUtf8(text_);

  TTF_Font* main = fontFor(0);
  fontFound_ = main != nullptr;
  TTF_Font* fallback = nullptr;

  // Pick a font per code point: the main one when it has the glyph, else the
  // fallback when it does; what neither has shows as the main font's box.
  charFont_.assign(chars_.size(), 0);
  bool fallbackUsed = false;
  for (std::size_t i = 0; i < chars_.size(); ++i) {
    const char32_t c = chars_[i];
    if (c == U'\n' || c == U' ') continue;
    if (main && TTF_GlyphIsProvided32(main, c)) continue;
    // Only non-ASCII code points try the fallback, opened on first need. Spaces and newlines stay
    // on index 0 unchecked; ASCII the main font lacks, or anything without a main font, stays 0
    // unless invisible.
    if (main && c >= 0x80) {
      if (!fallback) fallback = fontFor(1);
      if (fallback && TTF_GlyphIsProvided32(fallback, c)) {
        charFont_[i] = 1;
        fallbackUsed = true;
        continue;
      }
    }
    if (isInvisible(c)) charFont_[i] = -1;
  }

  // Metrics; a missing font gets a plausible size so layouts built on it hold.
  int height = 0;
  int descent = 0;
  if (main) {
    ascent_ = TTF_FontAscent(main);
    descent = TTF_FontDescent(main);
    height = TTF_FontHeight(main);
    lineSkip_ = TTF_FontLineSkip(main);
    if (fallbackUsed) {
      // Mixed fonts: ascent takes the larger, descent the lower (SDL_ttf descents are negative),
      // and line skip never drops below the combined height.
      ascent_ = std::max(ascent_, TTF_FontAscent(fallback));
      descent = std::min(descent, TTF_FontDescent(fallback));
      height = std::max(height, ascent_ - descent);
      lineSkip_ = std::max(lineSkip_, height);
    }
  } else {
    ascent_ = size_;
    height = lineSkip_ = static_cast<int>(std::ceil(size_ * 1.2));
  }
  const Measurer m(chars_, charFont_, main, fallback, static_cast<int>(std::ceil(size_ * 0.6)));

  const bool wrap = wordWrap_ && fieldWidth_ > 0;
  const int limit = static_cast<int>(std::ceil(fieldWidth_));
  std::vector<int> widths;

  // Adds the line chars_[a, b) and its width; paragraphEnd marks a paragraph's last line, which is
  // never justified. An empty range still adds a line without pieces, so blank lines keep their
  // height.
  auto addLine = [&](std::size_t a, std::size_t b, bool paragraphEnd) {
    while (b > a && chars_[b - 1] == U' ') --b;  // trailing spaces take no room
    Line line;
    const int natural = m.width(a, b);
    int lineWidth = natural;
    std::vector<std::pair<std::size_t, std::size_t>> words;
    if (alignment_ == TextAlign::JUSTIFY && wrap && !paragraphEnd) {
      for (std::size_t i = a; i < b;) {
        if (chars_[i] == U' ') {
          ++i;
          continue;
        }
        std::size_t j = i;
        while (j < b && chars_[j] != U' ') ++j;
        words.emplace_back(i, j);
        i = j;
      }
    }
    if (words.size() >= 2 && natural < limit) {
      // Stretch the gaps so the line meets both edges of the field.
      const int gaps = static_cast<int>(words.size()) - 1;
      const int extra = limit - natural;
      for (int k = 0; k <= gaps; ++k) {
        const auto [wa, wb] = words[static_cast<std::size_t>(k)];
        // Word k moves right by extra * k / gaps, so the first stays and the last reaches the
        // field edge: extra 10 over 3 gaps shifts 0, 3, 6, 10. Spaces get no pieces here.
        const int shift = extra * k / gaps;
        m.forEachRun(wa, wb, [&](std::size_t ra, std::size_t rb, int font) {
          line.pieces.push_back(
              {chars_.substr(ra, rb - ra), font, static_cast<int>(ra), m.width(a, ra) + shift});
        });
      }
      lineWidth = limit;
    } else {
      m.forEachRun(a, b, [&](std::size_t ra, std::size_t rb, int font) {
        line.pieces.push_back({chars_.substr(ra, rb - ra), font, static_cast<int>(ra), m.width(a, ra)});
      });
    }
    widths.push_back(lineWidth);
    lines_.push_back(std::move(line));
  };

  // One pass per newline-separated paragraph; text ending in a newline gets an empty last line and
  // empty text one empty line, so lines_ is never empty.
  std::size_t p0 = 0;
  while (true) {
    std::size_t p1 = p0;
    while (p1 < chars_.size() && chars_[p1] != U'\n') ++p1;
    if (!wrap) {
      addLine(p0, p1, true);
    } else {
      std::size_t lineStart = p0, lineEnd = p0, pos = p0;
      while (pos < p1) {
        if (chars_[pos] == U' ') {
          ++pos;
          continue;
        }
        std::size_t wordEnd = pos;
        while (wordEnd < p1 && chars_[wordEnd] != U' ') ++wordEnd;
        // The line grows through each word that still fits; lineEnd stays at the last fitting
        // word, so the spaces before a word pushed down belong to neither line.
        if (m.width(lineStart, wordEnd) <= limit) {
          lineEnd = pos = wordEnd;
          continue;
        }
        if (lineEnd > lineStart) {
          addLine(lineStart, lineEnd, false);
          lineStart = lineEnd = pos;
          continue;
        }
        // A word wider than the field on its own: cut it where the field ends.
        std::size_t lo = pos + 1, hi = wordEnd;
        // Longest prefix that fits, at least one code point so the loop advances even past a glyph
        // wider than the field; mid rounds up, so lo 5 and hi 6 test 6 and end.
        while (lo < hi) {
          const std::size_t mid = (lo + hi + 1) / 2;
          if (m.width(lineStart, mid) <= limit)
            lo = mid;
          else
            hi = mid - 1;
        }
        addLine(lineStart, lo, false);
        lineStart = lineEnd = pos = lo;
      }
      // The rest after the last break, or one empty line for an empty paragraph.
      if (lineStart < p1 || lineStart == p0) addLine(lineStart, p1, true);
    }
    if (p1 >= chars_.size()) break;
    p0 = p1 + 1;
  }

  int contentWidth = 0;
  // A field fixes the content width even without wrapping, so wider lines get no alignment room;
  // otherwise the widest line sets it.
  if (fieldWidth_ > 0) {
    contentWidth = limit;
  } else {
    for (int w : widths) contentWidth = std::max(contentWidth, w);
  }
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    // CENTER with content 100 and a 61 pixel line gives room 39 and x 19; JUSTIFY uses 0, its
    // stretched lines already span the field.
    const int room = std::max(0, contentWidth - widths[i]);
    switch (alignment_) {
      case TextAlign::CENTER:
        lines_[i].x = room / 2;
        break;
      case TextAlign::RIGHT:
        lines_[i].x = room;
        break;
      default:
        lines_[i].x = 0;
        break;
    }
  }
  const int contentHeight = (static_cast<int>(lines_.size()) - 1) * lineSkip_ + height;

  // A positive border is at least 1 pixel, otherwise rounded: 0.3 gives 1, 2.6 gives 3; NONE adds
  // no padding whatever the size.
  const int border = borderSize_ > 0 ? std::max(1, static_cast<int>(std::lround(borderSize_))) : 0;
  padLeft_ = padTop_ = padRight_ = padBottom_ = 0;
  if (borderStyle_ == TextBorder::OUTLINE || borderStyle_ == TextBorder::OUTLINE_FAST) {
    padLeft_ = padTop_ = padRight_ = padBottom_ = border;
  } else if (borderStyle_ == TextBorder::SHADOW) {
    padRight_ = padBottom_ = border;
  }

  frameWidth = contentWidth + padLeft_ + padRight_;
  frameHeight = contentHeight + padTop_ + padBottom_;
  Object::setSize(frameWidth, frameHeight);
  centerOrigin();
}

void Text::renderPicture(Renderer& renderer) {
  // Cleared first so a failed or empty render is not retried every draw until something changes;
  // the old picture is dropped either way.
  pictureDirty_ = false;
  graphic_.reset();
  TTF_Font* fonts[2] = {fontFor(0), nullptr};
  if (!fonts[0] || frameWidth <= 0 || frameHeight <= 0) return;
  for (const Line& line : lines_)
    for (const Piece& p : line.pieces)
      if (p.font == 1) fonts[1] = fontFor(1);

  SDL_Surface* canvas =
      SDL_CreateRGBSurfaceWithFormat(0, frameWidth, frameHeight, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!canvas) return;
  SDL_FillRect(canvas, nullptr, 0);
  // Read before any outline is set: the outline changes the font's metrics.
  int ascents[2] = {TTF_FontAscent(fonts[0]), fonts[1] ? TTF_FontAscent(fonts[1]) : 0};

  bool drewSomething = false;
  // Draws all lines once in colour c with an outline width and offset; glyphs render opaque and
  // blendOver applies c's alpha, so a fully transparent c draws nothing.
  auto pass = [&](Color c, int outline, int dx, int dy) {
    if (alphaOf(c) == 0) return;
    // The outline width is a setting on the font objects themselves, so it is reset to 0 once the
    // pass ends.
    if (outline > 0)
      for (TTF_Font* f : fonts)
        if (f) TTF_SetFontOutline(f, outline);
    const SDL_Color sc{redOf(c), greenOf(c), blueOf(c), 255};
    for (std::size_t li = 0; li < lines_.size(); ++li) {
      const Line& line = lines_[li];
      for (const Piece& p : line.pieces) {
        TTF_Font* f = fonts[p.font];
        if (!f) continue;
        std::size_t count = p.chars.size();
        if (visibleChars_ >= 0) {
          // Pieces at or past the cutoff are skipped and one across it is cut: cutoff 7 on a piece
          // starting at code point 5 with 4 code points draws 2.
          if (visibleChars_ <= p.firstChar) continue;
          count = std::min(count, static_cast<std::size_t>(visibleChars_ - p.firstChar));
        }
        const std::string utf8 = encodeUtf8(p.chars, count);
        SDL_Surface* s = TTF_RenderUTF8_Blended(f, utf8.c_str(), sc);
        if (!s) continue;
        // Outlined glyph surfaces grow by the outline width, so subtracting it centres the stroke
        // on the plain glyphs.
        const int x = padLeft_ + line.x + p.x + dx - outline;
        // Aligns baselines across fonts: with ascent_ 14, a fallback piece of ascent 11 drops 3
        // pixels.
        const int y = padTop_ + static_cast<int>(li) * lineSkip_ + (ascent_ - ascents[p.font]) + dy - outline;
        blendOver(canvas, s, x, y, alphaOf(c));
        SDL_FreeSurface(s);
        drewSomething = true;
      }
    }
    if (outline > 0)
      for (TTF_Font* f : fonts)
        if (f) TTF_SetFontOutline(f, 0);
  };

  const int border = padRight_;
  // The border pass runs first so the text lands on top; padRight_ holds the rounded border size
  // for both outline and shadow.
  if (border > 0 && (borderStyle_ == TextBorder::OUTLINE || borderStyle_ == TextBorder::OUTLINE_FAST)) {
    pass(borderColor_, border, 0, 0);
  } else if (border > 0 && borderStyle_ == TextBorder::SHADOW) {
    pass(borderColor_, 0, border, border);
  }
  pass(textColor_, 0, 0, 0);

  // No texture when nothing was drawn, leaving graphic_ empty; the key takes up to 32 bytes of the
  // text.
  if (drewSomething) graphic_ = renderer.textureFromSurface(canvas, "text:" + text_.substr(0, 32));
  SDL_FreeSurface(canvas);
}

void Text::draw(Renderer& renderer) {
  if (!visible || !exists) return;
  regen();
  if (pictureDirty_) renderPicture(renderer);
  Sprite::draw(renderer);
}

}  // namespace engine
