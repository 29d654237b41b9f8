/*
 * Records each draw call as a RecordedDrawing in `changes_` instead of drawing it at once, and
 * carries the drawings out later. `drawPending` replays the not yet carried out ones in order,
 * unclipped; `present` instead replays, within each changed box, every drawing that meets it, when
 * `chooseRedraw` allows a redraw in part. A picture without a shared owner cannot be held until
 * the frame is shown, so the pending drawings are carried out and that picture is drawn at once,
 * which marks the frame as not wholly recorded. `present` hands the frame to the presenter and
 * `endFrame` turns the frame's drawings into the shown ones, so that `showAgain` can draw them
 * again. The letterbox methods decide whether SDL's logical size or the renderer's own viewport
 * and scale fits the game area into the window.
 */
#include "engine/renderer.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "engine/gpu_presenter.hpp"
#include "engine/renderer_choice.hpp"
#include "engine/scaled_frame_presenter.hpp"
#include "engine/texture.hpp"
#include "engine/window_surface_presenter.hpp"

namespace engine {

namespace {

// Clips a one-to-one copy down to the part of the picture that shows. SDL
// places a copy at its corner cut toward zero; the part keeps its place
// from there, whole pixels in. False when nothing of the copy shows.
bool cropToVisible(const Texture::Area& visible, SDL_Rect& src, SDL_FRect& dst) {
  // Intersects the source with the visible area, e.g. a source at x 0, 64 wide, and a visible area
  // at x 8, 48 wide, give left 8 and right 56.
  const int left = std::max(src.x, visible.x), top = std::max(src.y, visible.y);
  const int right = std::min(src.x + src.w, visible.x + visible.w);
  const int bottom = std::min(src.y + src.h, visible.y + visible.h);
  if (left >= right || top >= bottom) return false;
  // The destination corner is cut toward zero, as SDL places it, and then moved by the pixels
  // trimmed off the source, e.g. dst.x 10.7 and 8 trimmed give 18; width and height stay those of
  // the trimmed source, one to one.
  dst = {static_cast<float>(static_cast<int>(dst.x) + (left - src.x)),
         static_cast<float>(static_cast<int>(dst.y) + (top - src.y)), static_cast<float>(right - left),
         static_cast<float>(bottom - top)};
  src = {left, top, right - left, bottom - top};
  return true;
}

}  // namespace

Renderer::Renderer(SDL_Renderer* renderer) : renderer_(renderer) {
  SDL_RendererInfo info{};
  // A null renderer, or one whose info cannot be read, counts as not software.
  software_ = renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
  writer_.attach(renderer_);
  if (software_)
    presenter_ = std::make_unique<WindowSurfacePresenter>(renderer_);
  else
    presenter_ = std::make_unique<GpuPresenter>(renderer_);
  textureMaker_ = std::make_unique<TextureMaker>(renderer_, 0);
}

Renderer::Renderer(SDL_Window* window, int frameWidth, int frameHeight) {
  SDL_Surface* frame = writer_.makeFrame(frameWidth, frameHeight);
  if (frame) renderer_ = SDL_CreateSoftwareRenderer(frame);
  if (!renderer_) {
    // Without a software renderer the frame is released, and renderer_, presenter_ and
    // textureMaker_ stay null; present() and the texture makers then do nothing.
    writer_.dropFrame();
    return;
  }
  software_ = true;
  writer_.attach(renderer_);
  // The presenter keeps a pointer to letterbox_, so later changes to the letterbox reach it
  // without being passed again.
  auto scaled = std::make_unique<ScaledFramePresenter>(window, frame, renderer_, &letterbox_);
  scaledPresenter_ = scaled.get();
  presenter_ = std::move(scaled);
  // Textures are made in the own frame's pixel format.
  textureMaker_ = std::make_unique<TextureMaker>(renderer_, frame->format->format);
}

SDL_Renderer* Renderer::createFor(SDL_Window* window, bool software, bool vsync, bool* softwareGl) {
  return RendererChoice::createFor(window, software, vsync, softwareGl);
}

Renderer::~Renderer() {
  // The recorded drawings' pictures go before the renderer that made them,
  // which destroys every texture it made.
  changes_.letGo();
  // The writer lets go of what it holds while the renderer it was attached to still exists.
  writer_.letGo();
  if (renderer_) SDL_DestroyRenderer(renderer_);
}

void Renderer::setLogicalSize(int width, int height) {
  // A new game area changes what the window shows, so the shown frame is no longer current.
  state_ = windowChanged(state_);
  setViewSize(width, height);
  if (SDL_Surface* frame = writer_.ownFrame()) {
    // With a frame of its own, the game area cannot exceed the frame, e.g. 2560 wide in a 1920
    // wide frame gives 1920; the presenter scales that frame, so SDL's letterbox is not touched.
    letterbox_.logicalWidth = std::clamp(width, 0, frame->w);
    letterbox_.logicalHeight = std::clamp(height, 0, frame->h);
    return;
  }
  letterbox_.logicalWidth = std::max(width, 0);
  letterbox_.logicalHeight = std::max(height, 0);
  applyLetterbox();
}

void Renderer::setOutputSize(int width, int height) {
  // The window may have lost what it showed, or moved it.
  state_ = windowChanged(state_);
  letterbox_.outputWidth = std::max(width, 0);
  letterbox_.outputHeight = std::max(height, 0);
  applyLetterbox();
}

void Renderer::applyLetterbox() {
  // The own-frame renderer never letterboxes through SDL.
  if (drawsOffscreen() || !renderer_) return;
  int sdlWidth = 0, sdlHeight = 0;
  SDL_GetRendererOutputSize(renderer_, &sdlWidth, &sdlHeight);
  const Letterbox& box = letterbox_;
  const bool wasOwn = ownLetterbox_;
  // The own letterbox is used only when a game area and a real output size are known and that size
  // differs from the one SDL holds, e.g. SDL holding 1280x720 for a window granted 1366x768.
  ownLetterbox_ = box.hasArea() && box.outputWidth > 0 && box.outputHeight > 0 &&
                  (box.outputWidth != sdlWidth || box.outputHeight != sdlHeight);
  if (!ownLetterbox_) {
    // Going back from the own letterbox, or with an area set, SDL gets the logical size again;
    // with neither, SDL's settings stay as they are.
    if (wasOwn || box.hasArea()) SDL_RenderSetLogicalSize(renderer_, box.logicalWidth, box.logicalHeight);
    return;
  }
  // SDL's logical size is cleared so it adds no scale or viewport of its own to the ones set
  // below.
  SDL_RenderSetLogicalSize(renderer_, 0, 0);
  Letterbox::Place at = box.placeIn(box.outputWidth, box.outputHeight);
  // OpenGL counts rows up from the bottom of the height SDL holds, not of the real drawable.
  SDL_RendererInfo info{};
  // The name starts with "opengl"; e.g. SDL holding 720 rows and a drawable of 768 moves the
  // viewport 48 rows down in OpenGL's upward count.
  if (SDL_GetRendererInfo(renderer_, &info) == 0 && info.name &&
      std::string(info.name).rfind("opengl", 0) == 0)
    at.y += sdlHeight - box.outputHeight;
  // The viewport is given in window pixels, so before the scale.
  SDL_RenderSetScale(renderer_, 1, 1);
  const SDL_Rect viewport{at.x, at.y, at.w, at.h};
  SDL_RenderSetViewport(renderer_, &viewport);
  // The scale is set after the viewport, so game-area coordinates are multiplied into it.
  SDL_RenderSetScale(renderer_, at.scale, at.scale);
}

void Renderer::windowToGameArea(int& x, int& y) const {
  if (!mapsWindowPositions()) return;
  int ww = letterbox_.outputWidth, wh = letterbox_.outputHeight;
  // When the output size is unknown, the window's size from the scaled presenter stands in;
  // without that presenter the unknown size goes on as it is.
  if ((ww <= 0 || wh <= 0) && scaledPresenter_) SDL_GetWindowSize(scaledPresenter_->window(), &ww, &wh);
  letterbox_.windowToGameArea(ww, wh, x, y);
}

RecordedDrawing& Renderer::record(RecordedDrawing::Kind kind) {
  // Each drawing carries the shake in force when it was recorded, so a later replay lands where
  // the call meant.
  return changes_.add(kind, shakeX_, shakeY_);
}

RecordedDrawing* Renderer::recordPicture(RecordedDrawing::Kind kind, const Texture& texture) {
  // The lock fails when no shared_ptr owns the texture.
  std::shared_ptr<const Texture> held = texture.weak_from_this().lock();
  if (!held) {
    // Nothing holds it until the frame is shown: what is recorded is drawn
    // now, the caller draws this at once, and the frame is shown whole.
    drawPending();
    // The frame then holds pixels that no recording says, so it cannot later be drawn again from
    // its drawings alone.
    unrecorded_ = true;
    return nullptr;
  }
  RecordedDrawing& d = record(kind);
  d.picture = {texture.id(), std::move(held)};
  return &d;
}

void Renderer::drawTexture(const Texture& texture, const DrawParams& p) {
  double dx = 0, dy = 0, w = 0, h = 0;
  // A copy that shows nowhere, or a texture without an SDL texture, is neither recorded nor drawn.
  if (!placeCopy(p, dx, dy, w, h) || !texture.raw()) return;
  RecordedDrawing* recorded = recordPicture(RecordedDrawing::TEXTURE, texture);
  if (!recorded) {
    drawTextureNow(texture, p);
    return;
  }
  RecordedDrawing& d = *recorded;
  d.params = p;
  const double sx = std::abs(p.scaleX), sy = std::abs(p.scaleY);
  // A flip and a negative scale cancel out, e.g. flipX with scaleX -1 is not mirrored.
  const bool mirrored = p.flipX != (p.scaleX < 0) || p.flipY != (p.scaleY < 0);
  // Alpha rounded to 0..255, e.g. 0.5 gives 128.
  const auto alphaMod = static_cast<int>(std::clamp(p.alpha, 0.0, 1.0) * 255.0 + 0.5);
  // Only the source corner is checked; its size is passed beside it.
  const SheetTile part{static_cast<int>(p.source.x), static_cast<int>(p.source.y), 0, 0};
  d.clipsExactly =
      p.angle == 0 && sx == 1 && sy == 1 && !mirrored &&
      copiedOneToOne(texture, {&part, 1}, static_cast<int>(p.source.width), static_cast<int>(p.source.height),
                     alphaMod == 255 && p.tint == colors::WHITE);
  // Unturned, the box is the placed copy widened by a pixel on every side.
  if (p.angle == 0) {
    d.box = {FrameChanges::edge(dx, false) - 1, FrameChanges::edge(dy, false) - 1,
             FrameChanges::edge(dx + w, true) + 1, FrameChanges::edge(dy + h, true) + 1};
    return;
  }
  // Turned about its pivot: anywhere within the reach of its farthest corner.
  const double px = dx + p.originX * sx, py = dy + p.originY * sy;
  const double reach = std::max({std::hypot(dx - px, dy - py), std::hypot(dx + w - px, dy - py),
                                 std::hypot(dx - px, dy + h - py), std::hypot(dx + w - px, dy + h - py)}) +
                       2;
  d.box = {FrameChanges::edge(px - reach, false), FrameChanges::edge(py - reach, false),
           FrameChanges::edge(px + reach, true), FrameChanges::edge(py + reach, true)};
}

void Renderer::drawTiles(const Texture& sheet, int tileWidth, int tileHeight,
                         const std::vector<SheetTile>& tiles) {
  // An empty list records nothing.
  if (tiles.empty()) return;
  RecordedDrawing* recorded = recordPicture(RecordedDrawing::TILES, sheet);
  if (!recorded) {
    drawTilesNow(sheet, tileWidth, tileHeight, tiles.data(), tiles.size());
    return;
  }
  RecordedDrawing& d = *recorded;
  d.tileWidth = tileWidth;
  d.tileHeight = tileHeight;
  d.clipsExactly = copiedOneToOne(sheet, tiles, tileWidth, tileHeight, true);
  // The tiles are kept in the frame's own list, so the drawing compares and replays them after the
  // caller's vector is gone.
  d.tiles = changes_.recordTiles(tiles);
  // Starts inverted, covering no pixel until a tile's box is united into it.
  PixelBox box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
  for (const SheetTile& tile : tiles)
    box = box.united(FrameChanges::tileBox(tile, tileWidth, tileHeight, shakeX_, shakeY_));
  d.box = box;
}

void Renderer::fillRect(const Rect& rect, Color color) {
  // A wholly transparent fill leaves no pixel changed and is not recorded.
  if (alphaOf(color) == 0) return;
  RecordedDrawing& d = record(RecordedDrawing::FILL);
  d.rect = rect;
  d.color = color;
  // The box is widened by a pixel on every side and is never less than a pixel wide or high.
  const double x = rect.x + shakeX_, y = rect.y + shakeY_;
  // Never thinner than a pixel.
  d.box = {FrameChanges::edge(x, false) - 1, FrameChanges::edge(y, false) - 1,
           FrameChanges::edge(x + std::max(rect.width, 1.0), true) + 1,
           FrameChanges::edge(y + std::max(rect.height, 1.0), true) + 1};
}

// Every drawing carried out already, as flush() or readPixels() do, marks a frame that was not
// presented; the clear then ends it as not shown, so it starts the next frame.
void Renderer::clear(Color color) {
  // A frame drawn and read but never shown ends where the next one starts.
  if (!changes_.drawings().empty() && drawnUpTo_ == changes_.drawings().size())
    endFrame(writer_.target(), false);
  RecordedDrawing& d = record(RecordedDrawing::CLEAR);
  d.color = color;
  // A clear overlaps every changed box, so a redraw in part replays it beneath the rest.
  d.box = EVERYWHERE;
}

void Renderer::execute(const RecordedDrawing& d) {
  const double shakeX = shakeX_, shakeY = shakeY_;
  // The recorded shake is used for the replay and the live shake is put back after, so replaying
  // leaves the caller's shake unchanged.
  shakeX_ = d.shakeX;
  shakeY_ = d.shakeY;
  switch (d.kind) {
    case RecordedDrawing::TEXTURE:
      drawTextureNow(*d.picture.held, d.params);
      break;
    case RecordedDrawing::TILES:
      drawTilesNow(*d.picture.held, d.tileWidth, d.tileHeight, d.tiles.begin(), d.tiles.count);
      break;
    case RecordedDrawing::FILL:
      fillRectNow(d.rect, d.color);
      break;
    case RecordedDrawing::CLEAR:
      writer_.clear(d.color);
      break;
  }
  shakeX_ = shakeX;
  shakeY_ = shakeY;
}

void Renderer::drawPending() {
  const std::vector<RecordedDrawing>& drawings = changes_.drawings();
  // drawnUpTo_ keeps each drawing from being carried out twice while the frame is built.
  for (; drawnUpTo_ < drawings.size(); ++drawnUpTo_) execute(drawings[drawnUpTo_]);
}

void Renderer::endFrame(SDL_Surface* target, bool shown) {
  // After this, shown() gives the drawings just ended.
  changes_.endFrame();
  // Only a frame that starts from a clear and draws nothing unrecorded holds exactly what its drawings say.
  const std::vector<RecordedDrawing>& drawings = changes_.shown();
  // A frame that starts from a clear and draws nothing unrecorded holds exactly what its drawings
  // say.
  const bool recordedWhole =
      !unrecorded_ && !drawings.empty() && drawings.front().kind == RecordedDrawing::CLEAR;
  state_ = frameEnded(shown, recordedWhole);
  shownTarget_ = target;
  shownWidth_ = target ? target->w : 0;
  shownHeight_ = target ? target->h : 0;
  // The next frame starts with nothing unrecorded and nothing carried out.
  unrecorded_ = false;
  drawnUpTo_ = 0;
}

void Renderer::present() {
  if (!renderer_) return;
  SDL_Surface* target = writer_.target();
  const std::vector<RecordedDrawing>& drawings = changes_.drawings();
  FrameFacts facts;
  // Everything chooseRedraw needs to tell whether drawing only the changed boxes gives the same
  // pixels as drawing the frame whole.
  facts.incremental = incremental_;
  facts.frame = target;
  facts.width = target ? target->w : 0;
  facts.height = target ? target->h : 0;
  facts.shownFrame = shownTarget_;
  facts.shownWidth = shownWidth_;
  facts.shownHeight = shownHeight_;
  facts.shown = state_;
  // It also requires that no drawing was carried out yet this frame.
  facts.recordedWhole =
      !unrecorded_ && drawnUpTo_ == 0 && !drawings.empty() && drawings.front().kind == RecordedDrawing::CLEAR;
  lastWholeReason_ = chooseRedraw(facts, changes_);
  const std::vector<PixelBox>& changed = changes_.changes();
  const bool inPart = lastWholeReason_ == WholeReason::IN_PART;
  if (inPart) {
    long area = 0;
    // Each changed box is clipped and every drawing meeting it is replayed in recorded order, so
    // overlapping drawings layer as in a whole redraw; the boxes' areas are summed.
    for (const PixelBox& d : changed) {
      writer_.setClip(&d);
      for (const RecordedDrawing& c : drawings)
        if (c.box.overlaps(d)) execute(c);
      area += d.area();
    }
    writer_.setClip(nullptr);
    pixelsRedrawn_ = area;
  } else {
    // Drawn whole: every pixel of the frame, or of the view without a frame, counts as redrawn.
    drawPending();
    writer_.flush();
    pixelsRedrawn_ =
        target ? static_cast<long>(target->w) * target->h : static_cast<long>(viewWidth_) * viewHeight_;
  }
  // The presenter gets the changed boxes only when the frame was drawn in part.
  presenter_->present(inPart ? &changed : nullptr);
  endFrame(target, true);
}

bool Renderer::showAgain() {
  // Only between frames: a frame begun is not one that was shown.
  if (!renderer_ || !changes_.drawings().empty() || unrecorded_ || !wasShown(state_)) return false;
  // The presenter may still hold the picture and show it itself.
  if (presenter_->showAgain()) return true;
  if (state_ == FrameState::SHOWN_UNRECORDED) {
    // Its drawings do not say all of it: handed to the window again as it is, all there is.
    presenter_->present(nullptr);
    return true;
  }
  // Drawn again whole from its recorded drawings, at the window's size now, into a
  // window surface SDL may have made anew or a back buffer that holds nothing.
  changes_.drawAgain();
  state_ = windowChanged(state_);
  present();
  return true;
}

bool Renderer::placeCopy(const DrawParams& p, double& dx, double& dy, double& w, double& h) const {
  if (p.alpha <= 0) return false;
  const double sx = std::abs(p.scaleX);
  const double sy = std::abs(p.scaleY);
  w = p.source.width * sx;
  h = p.source.height * sy;
  if (w <= 0 || h <= 0) return false;
  // Scaling keeps the origin in place, e.g. x 100, originX 16 and scale 2 give 84, and the origin
  // stays at 84 + 32 = 116.
  dx = p.x + p.originX * (1 - sx) + shakeX_;
  dy = p.y + p.originY * (1 - sy) + shakeY_;
  if (p.angle == 0) {
    // Nothing to do for pictures wholly outside the view.
    return !(dx >= viewWidth_ || dy >= viewHeight_ || dx + w <= 0 || dy + h <= 0);
  }
  // Turned, the copy may reach as far as its diagonal past its box, so culling is widened by that.
  const double r = std::hypot(w, h);
  return !(dx - r >= viewWidth_ || dy - r >= viewHeight_ || dx + w + r <= 0 || dy + h + r <= 0);
}

bool Renderer::copiedOneToOne(const Texture& texture, std::span<const SheetTile> parts, int width, int height,
                              bool plainLook) const {
  // Our own blend clips the source at the picture's edge; SDL clips it to the
  // part that shows, which lies within the picture.
  if ((texture.blendsInSoftware && plainLook) || texture.visibleArea) return true;
  // Else SDL clips the source to the picture as stored (a padded sheet is
  // larger than it says) and stretches that over the whole place.
  int stored = 0, storedHeight = 0;
  // SDL's stored size is needed; a texture that cannot be queried counts as stretched.
  if (!texture.raw() || SDL_QueryTexture(texture.raw(), nullptr, nullptr, &stored, &storedHeight) != 0)
    return false;
  // Each part must lie inside the stored picture, e.g. a sheet stored 256 wide and a 32 wide tile
  // at 240 reach 272 and fail.
  return std::all_of(parts.begin(), parts.end(), [&](const SheetTile& part) {
    return part.sourceX >= 0 && part.sourceY >= 0 && part.sourceX + width <= stored &&
           part.sourceY + height <= storedHeight;
  });
}

void Renderer::drawTextureNow(const Texture& texture, const DrawParams& p) {
  double dx = 0, dy = 0, w = 0, h = 0;
  // Placed again with the shake in force now, which during a replay is the recorded one.
  if (!placeCopy(p, dx, dy, w, h)) return;
  const double sx = std::abs(p.scaleX);
  const double sy = std::abs(p.scaleY);
  SDL_Texture* raw = texture.raw();
  if (!raw) return;
  const auto alphaMod = static_cast<Uint8>(std::clamp(p.alpha, 0.0, 1.0) * 255.0 + 0.5);
  Uint32 format = 0;
  // Blending is set only for formats without alpha; a picture with alpha keeps its blend mode.
  if (SDL_QueryTexture(raw, &format, nullptr, nullptr, nullptr) == 0 && !SDL_ISPIXELFORMAT_ALPHA(format)) {
    // An opaque picture only needs blending while it is faded.
    const SDL_BlendMode wanted = alphaMod == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    SDL_BlendMode current = SDL_BLENDMODE_INVALID;
    if (SDL_GetTextureBlendMode(raw, &current) != 0 || current != wanted)
      SDL_SetTextureBlendMode(raw, wanted);
  }
  SDL_SetTextureAlphaMod(raw, alphaMod);
  SDL_SetTextureColorMod(raw, redOf(p.tint), greenOf(p.tint), blueOf(p.tint));
  const SDL_Rect src{static_cast<int>(p.source.x), static_cast<int>(p.source.y),
                     static_cast<int>(p.source.width), static_cast<int>(p.source.height)};
  const SDL_FRect dst{static_cast<float>(dx), static_cast<float>(dy), static_cast<float>(w),
                      static_cast<float>(h)};
  int flip = SDL_FLIP_NONE;
  if (p.flipX != (p.scaleX < 0)) flip |= SDL_FLIP_HORIZONTAL;
  if (p.flipY != (p.scaleY < 0)) flip |= SDL_FLIP_VERTICAL;
  const SDL_FPoint center{static_cast<float>(p.originX * sx), static_cast<float>(p.originY * sy)};
  if (p.angle == 0 && flip == SDL_FLIP_NONE) {
    // A see-through picture, neither faded nor tinted, mixed by our own loops: plain or scaled.
    const bool ownBlend = texture.blendsInSoftware && alphaMod == 255 && p.tint == colors::WHITE;
    // The own loops are tried first, plain then scaled; when the writer declines, SDL copies it.
    if (ownBlend && sx == 1 && sy == 1 && writer_.blend(texture, src.x, src.y, src.w, src.h, dst.x, dst.y)) {
      ++drawCalls_;
      return;
    }
    if (ownBlend && (sx != 1 || sy != 1) && writer_.scale(texture, src, dst)) {
      ++drawCalls_;
      return;
    }
    writer_.prepareDraw(FrameWriter::DrawBy::SDL);
    SDL_Rect part = src;
    SDL_FRect placed = dst;
    // A one-to-one copy of a picture with a visible area is cropped to it; when nothing of it
    // shows, no copy is made but a draw call still counts.
    if (texture.visibleArea && sx == 1 && sy == 1 && writer_.copiesOneToOne() &&
        !cropToVisible(*texture.visibleArea, part, placed)) {
      ++drawCalls_;
      return;
    }
    SDL_RenderCopyF(renderer_, raw, &part, &placed);
  } else {
    // A plain copy only flipped may go through the writer: upside down by blendUpsideDown, other
    // flips by mirror.
    const bool plain = p.angle == 0 && sx == 1 && sy == 1;
    const bool upsideDown = plain && flip == SDL_FLIP_VERTICAL && texture.blendsInSoftware &&
                            alphaMod == 255 && p.tint == colors::WHITE;
    if (!(upsideDown && writer_.blendUpsideDown(texture, src, dst)) &&
        (!plain || !writer_.mirror(texture, src, dst, flip, alphaMod, p.tint))) {
      writer_.prepareDraw(FrameWriter::DrawBy::SDL);
      // Turned or scaled copies, and those the writer declines, go to SDL, turned about the origin
      // in scaled pixels.
      SDL_RenderCopyExF(renderer_, raw, &src, &dst, p.angle, &center, static_cast<SDL_RendererFlip>(flip));
    }
  }
  ++drawCalls_;
}

void Renderer::drawTilesNow(const Texture& sheet, int tileWidth, int tileHeight, const SheetTile* tiles,
                            std::size_t count) {
  // The writer may copy every tile at once, counting its draw calls itself; when it declines, each
  // tile is drawn as a plain copy.
  if (count == 0 || writer_.copyTiles(sheet, tileWidth, tileHeight, tiles, count, shakeX_, shakeY_,
                                      viewWidth_, viewHeight_, drawCalls_))
    return;
  // One DrawParams is reused, only its source corner and place changing per tile.
  DrawParams d;
  d.source.width = tileWidth;
  d.source.height = tileHeight;
  for (std::size_t k = 0; k < count; ++k) {
    d.source.x = tiles[k].sourceX;
    d.source.y = tiles[k].sourceY;
    d.x = tiles[k].x;
    d.y = tiles[k].y;
    drawTextureNow(sheet, d);
  }
}

void Renderer::fillRectNow(const Rect& rect, Color color) {
  if (alphaOf(color) == 0) return;
  // The writer's fill is tried first; SDL blends the fill when it declines.
  if (writer_.fill(rect.x + shakeX_, rect.y + shakeY_, rect.width, rect.height, color)) {
    ++drawCalls_;
    return;
  }
  writer_.prepareDraw(FrameWriter::DrawBy::SDL);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_, redOf(color), greenOf(color), blueOf(color), alphaOf(color));
  const SDL_FRect r{static_cast<float>(rect.x + shakeX_), static_cast<float>(rect.y + shakeY_),
                    static_cast<float>(rect.width), static_cast<float>(rect.height)};
  SDL_RenderFillRectF(renderer_, &r);
  ++drawCalls_;
}

void Renderer::flush() {
  drawPending();
  writer_.flush();
  // Recorded drawings go first, then the writer's pixels, then SDL's queue, so SDL's copies land
  // over what came before them.
  SDL_RenderFlush(renderer_);
}

std::shared_ptr<Texture> Renderer::textureFromSurface(SDL_Surface* surface, const std::string& key) {
  return textureMaker_ ? textureMaker_->fromSurface(surface, key) : nullptr;
}

std::shared_ptr<Texture> Renderer::solidTexture(int width, int height, Color color, const std::string& key) {
  return textureMaker_ ? textureMaker_->solid(width, height, color, key) : nullptr;
}

std::shared_ptr<Texture> Renderer::placeholderTexture(int width, int height, const std::string& key) {
  return textureMaker_ ? textureMaker_->placeholder(width, height, key) : nullptr;
}

bool Renderer::readPixels(int width, int height, void* argbPixels) {
  drawPending();
  writer_.flush();
  // Another size than the game area reads the whole window as it would be shown, composed from the
  // own frame.
  if (scaledPresenter_ && (width != letterbox_.logicalWidth || height != letterbox_.logicalHeight)) {
    // Not the game area: the window as it would be shown.
    SDL_Surface* window = scaledPresenter_->composeWhole();
    if (!window) return false;
    // A window smaller than asked fills only its own part of each row; the rest stays as the
    // caller left it.
    const int w = std::min(width, window->w), h = std::min(height, window->h);
    // Nothing to copy is not a failure.
    if (w <= 0 || h <= 0) return true;
    if (SDL_MUSTLOCK(window) && SDL_LockSurface(window) != 0) return false;
    const bool ok = SDL_ConvertPixels(w, h, window->format->format, window->pixels, window->pitch,
                                      SDL_PIXELFORMAT_ARGB8888, argbPixels, width * 4) == 0;
    if (SDL_MUSTLOCK(window)) SDL_UnlockSurface(window);
    return ok;
  }
  SDL_Rect r{0, 0, width, height};
  return SDL_RenderReadPixels(renderer_, &r, SDL_PIXELFORMAT_ARGB8888, argbPixels, width * 4) == 0;
}

bool Renderer::savePng(const std::string& path, int width, int height) {
  // Only the letterboxed game area is read back; the bars around it are the
  // cleared black, so they start out that way here.
  std::vector<Uint32> pixels(static_cast<std::size_t>(width) * height, 0xFF000000u);
  // On failure nothing is saved.
  if (!readPixels(width, height, pixels.data())) return false;
  // The surface only wraps the vector's pixels and is freed before the vector goes.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), width, height, 32, width * 4,
                                                      SDL_PIXELFORMAT_ARGB8888);
  if (!s) return false;
  const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
  SDL_FreeSurface(s);
  return ok;
}

}  // namespace engine
