#pragma once

#include <string>
#include <vector>

#include "engine/sprite.hpp"
#include "engine/types.hpp"

typedef struct _TTF_Font TTF_Font;

namespace engine {

enum class TextAlign { LEFT, CENTER, RIGHT, JUSTIFY };
enum class TextBorder { NONE, SHADOW, OUTLINE, OUTLINE_FAST };

// A sprite whose picture is rendered text. The layout (lines, size) is brought up
// to date by every setter, so width and height are right as soon as a setter
// returns; the picture itself is rendered at most once per draw, and only after
// something changed.
class Text : public Sprite {
 public:
  // Fonts used when none is set; paths as the asset library takes them. The
  // fallback font supplies the glyphs the main font lacks (emoji, symbols), and
  // draws the whole text while neither the text's own nor the default font opens.
  static std::string defaultFont;
  static std::string fallbackFont;

  // fieldWidth 0: as wide as the text; otherwise words wrap inside the field.
  Text(double x = 0, double y = 0, double fieldWidth = 0, const std::string& text = "", int size = 8,
       bool embeddedFont = true);
  ~Text() override;

  // Keeps the sprite's hitbox setter visible next to the font size setter.
  using Sprite::setSize;

  Text& setText(const std::string& text);
  const std::string& text() const { return text_; }
  Text& setSize(int size);
  int size() const { return size_; }
  Text& setColor(Color color);
  Color textColor() const { return textColor_; }
  // Empty path: the default font.
  Text& setFont(const std::string& path);
  const std::string& font() const { return fontPath_; }
  Text& setAlignment(TextAlign alignment);
  TextAlign alignment() const { return alignment_; }
  Text& setFieldWidth(double fieldWidth);
  double fieldWidth() const { return fieldWidth_; }
  // Size is in pixels; an outline of n pixels adds n on every side, a shadow n
  // to the right and below. Quality is accepted for callers that tune it; the
  // outline is stroked exactly either way.
  Text& setBorderStyle(TextBorder style, Color borderColor = colors::BLACK, double size = 1,
                       double quality = 1);
  Text& setBorderColor(Color borderColor);
  TextBorder borderStyle() const { return borderStyle_; }
  Color borderColor() const { return borderColor_; }
  double borderSize() const { return borderSize_; }
  double borderQuality() const { return borderQuality_; }
  Text& setFormat(const std::string& fontPath = "", int size = 8, Color color = colors::WHITE,
                  TextAlign alignment = TextAlign::LEFT, TextBorder borderStyle = TextBorder::NONE,
                  Color borderColor = colors::TRANSPARENT);
  Text& setWordWrap(bool wrap);
  bool wordWrap() const { return wordWrap_; }
  // Automatic width is a field width of 0; turning it off fixes the field at
  // the current text width.
  Text& setAutoSize(bool autoSize);
  bool autoSize() const { return fieldWidth_ <= 0; }

  // Shows only the first n characters (code points) of the text while keeping
  // the layout of the whole text, so words do not jump lines as text is typed
  // in. -1 shows everything. Cheap: only the picture is redone, at the next draw.
  Text& setVisibleChars(int count);
  int visibleChars() const { return visibleChars_; }
  // Code points in the text (newlines included).
  int charCount() const { return static_cast<int>(chars_.size()); }

  int lineCount() const { return static_cast<int>(lines_.size()); }
  // Distance between the tops of two lines, from the font's metrics.
  int lineHeight() const { return lineSkip_; }
  // Where the text's own area starts inside the picture (the border's margin).
  Point contentOffset() const { return {static_cast<double>(padLeft_), static_cast<double>(padTop_)}; }
  // False while no font can be opened (its own, the default, the fallback): the text keeps an estimated
  // size but draws nothing.
  bool hasFont() const { return fontFound_; }
  // There are no system fonts: a text that is not embedded uses the same fonts.
  bool embeddedFont() const { return embeddedFont_; }

  // Brings the layout and the size up to date (setters do this themselves).
  void regen();
  void draw(Renderer& renderer) override;

 private:
  // One run of glyphs from one font, placed on its line.
  struct Piece {
    std::u32string chars;
    int font = 0;       // 0 main, 1 fallback
    int firstChar = 0;  // index of chars[0] in the whole text
    int x = 0;          // from the line's left edge
  };
  struct Line {
    std::vector<Piece> pieces;
    int x = 0;  // alignment offset within the text area
  };

  void markLayout();
  void layout();
  void renderPicture(Renderer& renderer);
  TTF_Font* fontFor(int which) const;

  std::string text_;
  std::u32string chars_;
  std::vector<int> charFont_;  // font per code point; -1 draws nothing
  std::string fontPath_;
  int size_ = 8;
  Color textColor_ = colors::WHITE;
  TextAlign alignment_ = TextAlign::LEFT;
  double fieldWidth_ = 0;
  TextBorder borderStyle_ = TextBorder::NONE;
  Color borderColor_ = colors::TRANSPARENT;
  double borderSize_ = 1;
  double borderQuality_ = 1;
  bool wordWrap_ = true;
  bool embeddedFont_ = true;
  int visibleChars_ = -1;

  std::vector<Line> lines_;
  bool fontFound_ = false;
  int lineSkip_ = 0;
  int ascent_ = 0;
  int padLeft_ = 0, padTop_ = 0, padRight_ = 0, padBottom_ = 0;
  bool layoutDirty_ = true;
  bool pictureDirty_ = true;
};

}  // namespace engine
