#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/draw_params.hpp"
#include "engine/frame_changes.hpp"
#include "engine/frame_state.hpp"
#include "engine/frame_writer.hpp"
#include "engine/letterbox.hpp"
#include "engine/recorded_drawing.hpp"
#include "engine/sheet_tile.hpp"
#include "engine/texture_maker.hpp"
#include "engine/types.hpp"

struct SDL_Renderer;
struct SDL_Window;
struct SDL_Surface;

namespace engine {

class Texture;
class Camera;
class Presenter;
class ScaledFramePresenter;

// The drawing layer over the SDL renderer. Coordinates are game-area pixels
// once the game exists (the renderer scales them into the window,
// letterboxed). Every drawing is recorded until its frame is shown, so that
// the frame can be drawn only where it differs from the one shown before, and
// drawn again when the window lost it; one presenter hands it to the window.
class Renderer {
 public:
  // The game area a frame is drawn at unless the game says otherwise.
  static constexpr int GAME_AREA_WIDTH = 1920, GAME_AREA_HEIGHT = 1080;

  explicit Renderer(SDL_Renderer* renderer);
  // The software renderer drawing into a frame of its own (frameWidth x
  // frameHeight, at least the window's size), which present() scales into the
  // window once, instead of SDL scaling every copy on its way into the window.
  // raw() is null when it could not be made.
  Renderer(SDL_Window* window, int frameWidth, int frameHeight);
  // SDL's renderer for a window (see RendererChoice).
  static SDL_Renderer* createFor(SDL_Window* window, bool software, bool vsync, bool* softwareGl = nullptr);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  SDL_Renderer* raw() const { return renderer_; }

  using DrawParams = engine::DrawParams;
  void drawTexture(const Texture& texture, const DrawParams& params);
  // Tiles of one sheet, each tileWidth x tileHeight, drawn in order exactly as
  // that many plain drawTexture calls would draw them. An opaque sheet on the
  // software renderer is copied straight into the frame, without SDL's queue.
  void drawTiles(const Texture& sheet, int tileWidth, int tileHeight, const std::vector<SheetTile>& tiles);
  void fillRect(const Rect& rect, Color color);
  void clear(Color color);
  // Carries out the recorded drawing now, and SDL's queue.
  void flush();
  // Shows the frame in the window.
  void present();
  // Shows the frame last shown again, as it was, into a window that lost its
  // picture (uncovered, mapped again, resized): nothing new is drawn. False
  // when there is none to show.
  bool showAgain();
  // Game-area size drawn into the window, letterboxed.
  void setLogicalSize(int width, int height);
  // The window's drawable size as the window system has it (0: as SDL has it).
  // SDL may still hold a size that was asked for and never granted.
  void setOutputSize(int width, int height);
  // True when drawing goes into a frame of its own.
  bool drawsOffscreen() const { return writer_.ownFrame() != nullptr; }
  // True when the window's mouse positions are mapped to game-area pixels by
  // windowToGameArea: SDL maps them only with its own letterbox.
  bool mapsWindowPositions() const { return drawsOffscreen() || ownLetterbox_; }
  void windowToGameArea(int& x, int& y) const;

  // Offsets every draw (camera shake).
  void setShake(double dx, double dy) {
    shakeX_ = dx;
    shakeY_ = dy;
  }
  // The visible area in draw coordinates.
  void setViewSize(int width, int height) {
    if (width != viewWidth_ || height != viewHeight_) state_ = windowChanged(state_);
    viewWidth_ = width;
    viewHeight_ = height;
  }
  double shakeX() const { return shakeX_; }
  double shakeY() const { return shakeY_; }
  int viewWidth() const { return viewWidth_; }
  // The camera that world objects are drawn through (null: none).
  void setCamera(const Camera* camera) { camera_ = camera; }
  const Camera* camera() const { return camera_; }
  int viewHeight() const { return viewHeight_; }

  // Texture from pixels (ARGB32), e.g. rendered text or a solid colour (see TextureMaker).
  std::shared_ptr<Texture> textureFromSurface(SDL_Surface* surface, const std::string& key);
  std::shared_ptr<Texture> solidTexture(int width, int height, Color color, const std::string& key);
  // A magenta and black checkerboard: what a missing picture looks like.
  std::shared_ptr<Texture> placeholderTexture(int width, int height, const std::string& key);

  // Reads back what was drawn (ARGB32 rows), for screenshots.
  bool readPixels(int width, int height, void* argbPixels);
  bool savePng(const std::string& path, int width, int height);

  // Copies drawn so far; recorded drawing not carried out yet is carried out first.
  int drawCalls() {
    drawPending();
    return drawCalls_;
  }
  void resetDrawCalls() {
    drawPending();
    drawCalls_ = 0;
  }

  // The software renderer draws a frame only where it differs from the frame
  // shown before (on by default). Off: every frame is drawn whole.
  void setIncremental(bool on) { incremental_ = on; }
  bool incremental() const { return incremental_; }
  // Pixels of the frame drawn into that the last frame shown was drawn over:
  // all of them when drawn whole, none when nothing changed.
  long pixelsRedrawn() const { return pixelsRedrawn_; }
  // Why the last frame shown was drawn whole (IN_PART: it was not).
  WholeReason lastWholeReason() const { return lastWholeReason_; }

 private:
  RecordedDrawing& record(RecordedDrawing::Kind kind);
  // The same for a drawing of a picture, holding it; null when nothing shares
  // the picture, which the caller then draws at once.
  RecordedDrawing* recordPicture(RecordedDrawing::Kind kind, const Texture& texture);
  // Carries out a recorded drawing, clipped to the writer's clip.
  void execute(const RecordedDrawing& d);
  // Carries out every recorded drawing not carried out yet, unclipped.
  void drawPending();
  // The frame's drawings become the ones shown.
  void endFrame(SDL_Surface* target, bool shown);
  // Where a copy lands before its corner is cut toward zero; false when it shows nowhere.
  bool placeCopy(const DrawParams& p, double& dx, double& dy, double& w, double& h) const;
  // True when copies of these parts of a picture (their corners, each width x
  // height), neither scaled nor turned, land pixel for pixel (plainLook:
  // neither faded nor tinted); false when SDL stretches one, as it does a
  // source reaching past the picture's edge.
  bool copiedOneToOne(const Texture& texture, std::span<const SheetTile> parts, int width, int height,
                      bool plainLook) const;

  void drawTextureNow(const Texture& texture, const DrawParams& params);
  void drawTilesNow(const Texture& sheet, int tileWidth, int tileHeight, const SheetTile* tiles,
                    std::size_t count);
  void fillRectNow(const Rect& rect, Color color);

  // Drawing straight to the window: SDL's letterbox while SDL's size is the
  // real one, else our own viewport and scale for the real size.
  void applyLetterbox();

  SDL_Renderer* renderer_ = nullptr;
  bool software_ = false;
  // The frame our own code writes; it owns the frame of its own, if any.
  FrameWriter writer_;
  std::unique_ptr<Presenter> presenter_;
  // The presenter when it is the frame of its own scaled into the window.
  ScaledFramePresenter* scaledPresenter_ = nullptr;
  std::unique_ptr<TextureMaker> textureMaker_;
  Letterbox letterbox_;
  bool ownLetterbox_ = false;

  // The frame's drawings, recorded until it is shown, and those of the frame shown before.
  FrameChanges changes_;
  // Recorded drawings of this frame carried out already.
  std::size_t drawnUpTo_ = 0;
  // Something was drawn this frame that no recorded drawing says.
  bool unrecorded_ = false;
  FrameState state_ = FrameState::NOTHING_SHOWN;
  // The frame the last frame was shown from, and its size.
  SDL_Surface* shownTarget_ = nullptr;
  int shownWidth_ = 0, shownHeight_ = 0;

  double shakeX_ = 0, shakeY_ = 0;
  int viewWidth_ = GAME_AREA_WIDTH, viewHeight_ = GAME_AREA_HEIGHT;
  int drawCalls_ = 0;
  const Camera* camera_ = nullptr;
  bool incremental_ = true;
  long pixelsRedrawn_ = 0;
  WholeReason lastWholeReason_ = WholeReason::NOT_CURRENT;
};

}  // namespace engine
