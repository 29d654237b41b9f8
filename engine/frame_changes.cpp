#include "engine/frame_changes.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr double FAR_EDGE = 1e9;
// SDL's scaled and turned copies that a change would clip are drawn whole,
// which may reach others: this many rounds, then the frame is drawn whole.
constexpr int MOST_GROWTHS = 8;

// Two batches of the same sheet, the same size and the same number of tiles,
// differing at most in where their tiles are.
bool sameBatchBut(const RecordedDrawing& now, const RecordedDrawing& before) {
  if (now.kind != RecordedDrawing::TILES || before.kind != RecordedDrawing::TILES ||
      now.tiles.count != before.tiles.count)
    return false;
  RecordedDrawing other = before;
  other.tiles = now.tiles;
  other.box = now.box;
  other.clipsExactly = now.clipsExactly;
  return other == now;
}

}  // namespace

FrameChanges::FrameChanges() {
  changes_.reserve(MOST_CHANGES + 1);
}

int FrameChanges::edge(double v, bool up) {
  if (std::isnan(v)) return up ? INT_MAX / 2 : INT_MIN / 2;
  return static_cast<int>(std::clamp(up ? std::ceil(v) : std::floor(v), -FAR_EDGE, FAR_EDGE));
}

PixelBox FrameChanges::tileBox(const SheetTile& tile, int tileWidth, int tileHeight, double shakeX,
                               double shakeY) {
  const double x = tile.x + shakeX, y = tile.y + shakeY;
  return {edge(x, false) - 1, edge(y, false) - 1, edge(x + tileWidth, true) + 1,
          edge(y + tileHeight, true) + 1};
}

RecordedDrawing& FrameChanges::add(RecordedDrawing::Kind kind, double shakeX, double shakeY) {
  RecordedDrawing& d = drawings().emplace_back();
  d.kind = kind;
  d.shakeX = shakeX;
  d.shakeY = shakeY;
  return d;
}

RecordedDrawing::Tiles FrameChanges::recordTiles(const std::vector<SheetTile>& tiles) {
  std::vector<SheetTile>& list = frames_[drawing_].tiles;
  const RecordedDrawing::Tiles recorded{&list, list.size(), tiles.size()};
  list.insert(list.end(), tiles.begin(), tiles.end());
  return recorded;
}

void FrameChanges::endFrame() {
  drawing_ = 1 - drawing_;
  frames_[drawing_].drawings.clear();
  frames_[drawing_].tiles.clear();
}

void FrameChanges::drawAgain() {
  drawing_ = 1 - drawing_;
  frames_[1 - drawing_].drawings.clear();
  frames_[1 - drawing_].tiles.clear();
}

void FrameChanges::letGo() {
  for (Frame& f : frames_) {
    f.drawings.clear();
    f.tiles.clear();
  }
}

void FrameChanges::addChange(const PixelBox& box, int width, int height) {
  PixelBox r = box.within(width, height);
  if (r.empty()) return;
  for (std::size_t k = 0; k < changes_.size();) {
    const PixelBox& d = changes_[k];
    if (PixelBox{r.x0 - MERGE_GAP, r.y0 - MERGE_GAP, r.x1 + MERGE_GAP, r.y1 + MERGE_GAP}.overlaps(d)) {
      r = r.united(d);
      changes_.erase(changes_.begin() + static_cast<std::ptrdiff_t>(k));
      k = 0;
      continue;
    }
    ++k;
  }
  changes_.push_back(r);
  if (changes_.size() <= MOST_CHANGES) return;
  PixelBox all = changes_.front();
  for (const PixelBox& d : changes_) all = all.united(d);
  changes_.assign(1, all);
}

void FrameChanges::addDifference(const RecordedDrawing& now, const RecordedDrawing& before, int width,
                                 int height) {
  // The same tile batch with a few tiles changed: only those tiles.
  if (sameBatchBut(now, before)) {
    const SheetTile* a = now.tiles.begin();
    const SheetTile* b = before.tiles.begin();
    for (std::size_t k = 0; k < now.tiles.count; ++k) {
      if (a[k] == b[k]) continue;
      addChange(tileBox(a[k], now.tileWidth, now.tileHeight, now.shakeX, now.shakeY), width, height);
      addChange(tileBox(b[k], now.tileWidth, now.tileHeight, now.shakeX, now.shakeY), width, height);
    }
    return;
  }
  addChange(now.box, width, height);
  addChange(before.box, width, height);
}

bool FrameChanges::find(int width, int height) {
  changes_.clear();
  const std::vector<RecordedDrawing>& now = drawings();
  const std::vector<RecordedDrawing>& before = shown();
  // A pixel outside every changed drawing is covered by the same drawings in
  // the same order as before, so it keeps its colour.
  const std::size_t n = now.size(), m = before.size();
  std::size_t head = 0;
  while (head < n && head < m && now[head] == before[head]) ++head;
  std::size_t tail = 0;
  while (tail < n - head && tail < m - head && now[n - 1 - tail] == before[m - 1 - tail]) ++tail;
  if (n == m) {
    for (std::size_t k = head; k < n - tail; ++k)
      if (!(now[k] == before[k])) addDifference(now[k], before[k], width, height);
  } else {
    for (std::size_t k = head; k < n - tail; ++k) addChange(now[k].box, width, height);
    for (std::size_t k = head; k < m - tail; ++k) addChange(before[k].box, width, height);
  }
  // SDL's scaled and turned copies (a source reaching past the picture's edge
  // is scaled too) are drawn whole or not at all: clipped, they may sample otherwise.
  for (int round = 0;; ++round) {
    bool grown = false;
    for (const RecordedDrawing& d : now) {
      if (d.clipsExactly) continue;
      const PixelBox b = d.box.within(width, height);
      for (const PixelBox& c : changes_) {
        if (!c.holds(b) && b.overlaps(c)) {
          addChange(b, width, height);
          grown = true;
          break;
        }
      }
    }
    if (!grown) break;
    if (round == MOST_GROWTHS) return false;
  }
  long area = 0;
  for (const PixelBox& d : changes_) area += d.area();
  // Most of it changed: drawn whole, in one pass.
  return area * 2 <= static_cast<long>(width) * height;
}

}  // namespace engine
