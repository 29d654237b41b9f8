#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/draw_params.hpp"
#include "engine/frame_changes.hpp"
#include "engine/kept_drawing.hpp"
#include "engine/pixel_box.hpp"
#include "engine/sheet_tile.hpp"
#include "engine/tile_copier.hpp"
#include "engine/types.hpp"

struct SDL_Renderer;
struct SDL_Window;
struct SDL_Surface;
struct SDL_Rect;
struct SDL_FRect;

namespace engine {

class Texture;
class Camera;

// Thin drawing layer over the SDL renderer. Coordinates are game-area pixels
// once the game exists (the renderer scales them into the window, letterboxed).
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
  // The renderer for a window: the GPU's when there is one; without one (an
  // OpenGL that rasterises in software) SDL's software renderer, drawing
  // straight into the window's own frame, which is faster here and leaves the
  // rasteriser's libraries unloaded.
  // Null, with softwareGl set, when the only OpenGL found rasterises in
  // software: the caller then makes a fresh window for the software renderer.
  static SDL_Renderer* createFor(SDL_Window* window, bool software, bool vsync, bool* softwareGl = nullptr);
  // True when an OpenGL renderer's rasteriser is software (llvmpipe and the like).
  static bool rasterisesInSoftware(SDL_Renderer* renderer);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  SDL_Renderer* raw() const { return renderer_; }

  using DrawParams = engine::DrawParams;
  void drawTexture(const Texture& texture, const DrawParams& params);
  using Tile = SheetTile;
  // Tiles of one sheet, each tileWidth x tileHeight, drawn in order exactly as
  // that many plain drawTexture calls would draw them. An opaque sheet on the
  // software renderer is copied straight into the frame, without SDL's queue.
  void drawTiles(const Texture& sheet, int tileWidth, int tileHeight, const std::vector<Tile>& tiles);
  void fillRect(const Rect& rect, Color color);
  void clear(Color color);
  // Carries out the queued drawing now (SDL batches it until present).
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
  bool drawsOffscreen() const { return frame_ != nullptr; }
  // True when the window's mouse positions are mapped to game-area pixels by
  // windowToGameArea: SDL maps them only with its own letterbox.
  bool mapsWindowPositions() const { return frame_ != nullptr || ownLetterbox_; }
  void windowToGameArea(int& x, int& y) const;

  // Offsets every draw (camera shake).
  void setShake(double dx, double dy) {
    shakeX_ = dx;
    shakeY_ = dy;
  }
  // The visible area in draw coordinates.
  void setViewSize(int width, int height) {
    if (width != viewWidth_ || height != viewHeight_) wholeNext_ = true;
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

  // Texture from pixels (ARGB32), e.g. rendered text or a solid colour.
  std::shared_ptr<Texture> textureFromSurface(SDL_Surface* surface, const std::string& key);
  std::shared_ptr<Texture> solidTexture(int width, int height, Color color, const std::string& key);
  // A magenta and black checkerboard: what a missing picture looks like.
  std::shared_ptr<Texture> placeholderTexture(int width, int height, const std::string& key);

  // Reads back what was drawn (ARGB32 rows), for screenshots.
  bool readPixels(int width, int height, void* argbPixels);
  bool savePng(const std::string& path, int width, int height);

  // Copies drawn so far; drawing still kept is carried out first.
  int drawCalls() {
    drawPending();
    return drawCalls_;
  }
  void resetDrawCalls() {
    drawPending();
    drawCalls_ = 0;
  }

  // The software renderer keeps a frame's drawing until it is shown, and then
  // draws only where it differs from the frame shown before (on by default).
  // Off: every frame is drawn whole.
  void setIncremental(bool on) { incremental_ = on; }
  bool incremental() const { return incremental_; }
  // Pixels of the frame drawn into that the last frame shown was drawn over:
  // all of them when drawn whole, none when nothing changed.
  long pixelsRedrawn() const { return pixelsRedrawn_; }

 private:
  using Box = PixelBox;
  using Command = KeptDrawing;
  Command& record(Command::Kind kind);
  // The same for a drawing of a picture, holding it; null when nothing shares
  // the picture, which the caller then draws at once.
  Command* recordPicture(Command::Kind kind, const Texture& texture);
  // Carries out a kept drawing, cut to the clip.
  void execute(const Command& c);
  // Carries out every kept drawing not carried out yet, uncut.
  void drawPending();
  // The frame's drawings become the ones shown.
  void endFrame(SDL_Surface* target, bool presented);
  // Where drawing is cut from now on (null: not cut), for our own loops and
  // SDL alike; what still waits lands first, within the clip it was cut to.
  void setClip(const Box* box);

  // What a draw path is about to do, which says what has to land before it.
  enum class DrawBy {
    // SDL draws: everything waiting lands first.
    SDL,
    // Our own code writes the frame: everything waiting lands first.
    OWN_PIXELS,
    // Our own row loops, which copy each waiting tile row just before drawing over it.
    OWN_ROWS,
    // A tile batch or a clear: a clear still waiting is left to it, to do or to replace.
    TAKING_CLEAR,
  };
  // Where a draw path draws once prepareDraw has readied it: our own code into
  // frame, cut to area, or SDL (frame null), with its clip set.
  struct DrawTarget {
    SDL_Surface* frame = nullptr;
    // SDL's viewport cut to the clip: where a drawing may land.
    Box area{};
    // The whole frame cut to the clip: what a clear covers.
    Box clearArea{};
    // Tile rows wait to be copied (tileCopier_.copyRow) before they are drawn over.
    bool tileRowsWaiting = false;
  };
  // The one step before every drawing: carries out SDL's queue, then settles
  // what waits as the path needs, and hands out the frame cut to the clip, or
  // leaves the drawing to SDL when our own code cannot draw (then everything
  // waiting has landed).
  DrawTarget prepareDraw(DrawBy by);
  // The frame our own code would draw into now and its parts cut to the clip (frame null: none).
  DrawTarget targetNow() const;
  // Where a copy lands before its corner is cut toward zero; false when it shows nowhere.
  bool placeCopy(const DrawParams& p, double& dx, double& dy, double& w, double& h) const;

  void drawTextureNow(const Texture& texture, const DrawParams& params);
  void drawTilesNow(const Texture& sheet, int tileWidth, int tileHeight, const Tile* tiles,
                    std::size_t count);
  void fillRectNow(const Rect& rect, Color color);
  void clearNow(Color color);

  // The frame's drawings, kept until it is shown, and those of the frame shown before.
  FrameChanges changes_;
  std::size_t drawnUpTo_ = 0;
  // The drawings shown are what the target holds, and the window shows it.
  bool shownValid_ = false;
  // The drawings shown draw the whole frame, their pictures held: it can be drawn again.
  bool shownWhole_ = false;
  bool windowCurrent_ = false;
  // Something was drawn that no kept drawing says.
  bool unrecorded_ = false;
  bool wholeNext_ = true;
  SDL_Surface* shownTarget_ = nullptr;
  int shownWidth_ = 0, shownHeight_ = 0;
  std::vector<SDL_Rect> windowRects_;
  bool composedWhole_ = true;
  Box clip_ = EVERYWHERE;

  // Blends a picture's pixels straight into the window's frame, giving the very
  // pixels SDL's own blend gives, in a fraction of its time. False when this
  // draw is not one it handles (then SDL draws it). Upside down: the picture's
  // rows from the last up.
  bool blendInSoftware(const Texture& texture, int srcX, int srcY, int width, int height, float dstX,
                       float dstY, bool upsideDown = false);
  // The rows of a picture (ABGR8888 pixels) blended into the frame's area,
  // placed and clipped as SDL places a copy; by its visible runs when runsOf has them.
  void blendPicture(const DrawTarget& target, const unsigned char* picture, int pitch, int pictureWidth,
                    int pictureHeight, const Texture* runsOf, int srcX, int srcY, int width, int height,
                    float dstX, float dstY);
  // A scaled copy of such a picture, linearly filtered, the very pixels SDL's
  // own scaled copy leaves. False when this draw is not one it handles.
  bool scaleInSoftware(const Texture& texture, const SDL_Rect& src, const SDL_FRect& dst);
  // A whole see-through picture turned upside down, neither faded nor tinted,
  // blended by our own loop from its last row up: the very pixels SDL's
  // mirrored copy leaves, without a copy of the picture. False when this draw
  // is not one it handles.
  bool blendUpsideDown(const Texture& texture, const SDL_Rect& src, const SDL_FRect& dst);
  // A mirrored one-to-one copy of a see-through picture whose pixels can be
  // read, the very pixels SDL's own mirrored copy leaves, faded and tinted
  // too. False when this draw is not one it handles.
  bool mirrorInSoftware(const Texture& texture, const SDL_Rect& src, const SDL_FRect& dst, int flip,
                        unsigned char alphaMod, Color tint);
  // Copies the tiles of an opaque sheet in the frame's own layout straight
  // into the frame. False when it cannot (then each is drawn through SDL).
  bool copyTilesInSoftware(const Texture& sheet, int tileWidth, int tileHeight, const Tile* tiles,
                           std::size_t count);
  // A see-through or opaque colour filled straight into the frame, the very
  // pixels SDL's own fill leaves. False when this fill is not one it handles.
  bool fillInSoftware(double x, double y, double width, double height, Color color);
  // Carries out a clear that is still waiting.
  void settleClear();
  // Carries out the copies of a tile batch still waiting.
  void settleTiles();
  // Every drawing still waiting.
  void settleAll();
  // The frame our own loops may draw into now, or null when SDL must draw;
  // drawing into it goes through prepareDraw, which cuts it to the clip.
  SDL_Surface* softwareFrame() const;
  // True when SDL copies a picture's pixels one to one onto the frame's.
  bool copiesOneToOne() const;
  // True when copies of these parts of a picture (their corners, each width x
  // height), neither scaled nor turned, land pixel for pixel (plainLook:
  // neither faded nor tinted); false when SDL stretches one, as it does a
  // source reaching past the picture's edge.
  bool copiedOneToOne(const Texture& texture, std::span<const Tile> parts, int width, int height,
                      bool plainLook) const;

  // Where the game area lands in a window of this size, as SDL letterboxes it,
  // and the scale from game-area to window pixels.
  void letterbox(int windowWidth, int windowHeight, int& x, int& y, int& w, int& h, float& scale) const;
  // The frame, scaled and letterboxed, into the window's own surface: all of
  // it, or only the changed rectangles (then windowRects_ says where they went).
  SDL_Surface* composeWindow(const std::vector<Box>* changed = nullptr);
  // Drawing straight to the window: SDL's letterbox while SDL's size is the
  // real one, else our own viewport and scale for the real size.
  void applyLetterbox();

  SDL_Renderer* renderer_ = nullptr;
  SDL_Window* window_ = nullptr;  // only with a frame of its own
  SDL_Surface* frame_ = nullptr;  // owned
  // For scaled copies: a view of the picture last scaled and its scaled pixels, owned.
  SDL_Surface* scaleSource_ = nullptr;
  SDL_Surface* scaled_ = nullptr;
  // The last mirrored copy, owned.
  SDL_Surface* mirrored_ = nullptr;
  int logicalWidth_ = 0, logicalHeight_ = 0;
  int outputWidth_ = 0, outputHeight_ = 0;
  bool ownLetterbox_ = false;
  bool software_ = false;
  double shakeX_ = 0, shakeY_ = 0;
  int viewWidth_ = GAME_AREA_WIDTH, viewHeight_ = GAME_AREA_HEIGHT;
  int drawCalls_ = 0;
  const Camera* camera_ = nullptr;
  bool incremental_ = true;
  long pixelsRedrawn_ = 0;
  // A clear not carried out yet: the first drawing that leaves part of the
  // frame as it was does it first.
  bool clearPending_ = false;
  Color clearColor_ = 0;
  // The last tile batch, copied row by row as it is first drawn over.
  TileCopier tileCopier_;
};

}  // namespace engine
