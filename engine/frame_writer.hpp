#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/pixel_box.hpp"
#include "engine/sheet_tile.hpp"
#include "engine/tile_copier.hpp"
#include "engine/types.hpp"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Rect;
struct SDL_FRect;

namespace engine {

class Texture;

// The software renderer's frame as our own code writes it: the clip, a clear
// left pending, the tile copies left waiting, and the loops that blend,
// scale, mirror, fill and copy into it, the very pixels SDL's own drawing
// leaves, in a fraction of its time. Every drawing, ours or SDL's, starts
// with prepareDraw, which flushes what waits as that drawing needs.
class FrameWriter {
 public:
  // What a drawing is about to do, which says what has to land before it.
  enum class DrawBy {
    // SDL draws: everything waiting lands first.
    SDL,
    // Our own code writes the frame: everything waiting lands first.
    OWN_PIXELS,
    // Our own row loops, which copy each waiting tile row just before drawing over it.
    OWN_ROWS,
    // A tile batch or a clear: a clear still pending is left to it, to do or to replace.
    TAKING_CLEAR,
  };
  // Where a drawing draws once prepareDraw has readied it: our own code into
  // frame, clipped to area, or SDL (frame null), with its clip set.
  struct Target {
    SDL_Surface* frame = nullptr;
    // SDL's viewport clipped: where a drawing may land.
    PixelBox area{};
    // The whole frame clipped: what a clear covers.
    PixelBox clearArea{};
    // Tile rows wait to be copied (TileCopier::copyRow) before they are drawn over.
    bool tileRowsWaiting = false;
  };

  FrameWriter() = default;
  ~FrameWriter();
  FrameWriter(const FrameWriter&) = delete;
  FrameWriter& operator=(const FrameWriter&) = delete;

  // A frame of its own, in the layout of a window's, width x height; null when it could not be made.
  SDL_Surface* makeFrame(int width, int height);
  // Lets go of the frame of its own, when no renderer could be made for it.
  void dropFrame();
  SDL_Surface* ownFrame() const { return frame_; }
  // The SDL renderer that draws into the same frame.
  void attach(SDL_Renderer* renderer);

  // The one step before every drawing: carries out SDL's queue, then flushes
  // what waits as the drawing needs, and hands out the frame clipped, or
  // leaves the drawing to SDL when our own code cannot draw (then everything
  // waiting has landed).
  Target prepareDraw(DrawBy by);
  // Where drawing is clipped from now on (null: nowhere), for our own loops
  // and SDL alike; what still waits lands first, within the clip it was drawn under.
  void setClip(const PixelBox* box);
  // Carries out the clear and the tile copies still waiting.
  void flush();
  // Forgets the tile copies still waiting and lets go of their sheet.
  void letGo();

  // The frame our own loops may draw into now, or null when SDL must draw
  // (the GPU, a render target, a scaled or moved view).
  SDL_Surface* target() const;
  // True when SDL copies a picture's pixels one to one onto the frame's.
  bool copiesOneToOne() const;

  // Each of these draws as SDL would, or returns false when it is not one it
  // handles (then SDL draws it, after prepareDraw(DrawBy::SDL)).
  // A see-through picture's part blended, placed as SDL places a copy; upside
  // down: the picture's rows from the last up.
  bool blend(const Texture& texture, int srcX, int srcY, int width, int height, float dstX, float dstY,
             bool upsideDown = false);
  // A whole see-through picture turned upside down, neither faded nor tinted.
  bool blendUpsideDown(const Texture& texture, const SDL_Rect& src, const SDL_FRect& dst);
  // A scaled copy of a see-through picture, linearly filtered.
  bool scale(const Texture& texture, const SDL_Rect& src, const SDL_FRect& dst);
  // A mirrored one-to-one copy of a see-through picture whose pixels can be read, faded and tinted too.
  bool mirror(const Texture& texture, const SDL_Rect& src, const SDL_FRect& dst, int flip,
              std::uint8_t alphaMod, Color tint);
  // The tiles of an opaque sheet in the frame's own layout, culled to the view
  // and shaken; copies counts those that land.
  bool copyTiles(const Texture& sheet, int tileWidth, int tileHeight, const SheetTile* tiles,
                 std::size_t count, double shakeX, double shakeY, int viewWidth, int viewHeight, int& copies);
  // A see-through or opaque colour filled.
  bool fill(double x, double y, double width, double height, Color color);
  // The whole frame cleared, as far as the clip lets it: left pending for
  // the first drawing that leaves part of the frame as it was, or SDL's.
  void clear(Color color);

 private:
  // The rows of a picture (ABGR8888 pixels) blended into the target's area,
  // placed and clipped as SDL places a copy; by its visible runs when runsOf has them.
  void blendPicture(const Target& target, const std::uint8_t* picture, int pitch, int pictureWidth,
                    int pictureHeight, const Texture* runsOf, int srcX, int srcY, int width, int height,
                    float dstX, float dstY);
  // The frame our own code would draw into now and its parts clipped (frame null: none).
  Target targetNow() const;
  // Carries out a clear still pending.
  void flushClear();

  SDL_Renderer* renderer_ = nullptr;
  bool software_ = false;
  SDL_Surface* frame_ = nullptr;  // owned, when drawn into a frame of its own
  PixelBox clip_ = EVERYWHERE;
  // A clear not carried out yet: the first drawing that leaves part of the
  // frame as it was does it first.
  bool clearPending_ = false;
  Color clearColor_ = 0;
  // The last tile batch, copied row by row as it is first drawn over.
  TileCopier tileCopier_;
  // For scaled copies: a view of the picture last scaled and its scaled pixels, owned.
  SDL_Surface* scaleSource_ = nullptr;
  SDL_Surface* scaled_ = nullptr;
  // The last mirrored copy, owned.
  SDL_Surface* mirrored_ = nullptr;
};

}  // namespace engine
