// Map pictures: one pixel per cell, in the colours the screens' colour maps read.
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/assetgen/families.hpp"

namespace assetgen {
namespace {

struct Key {
  char ch;
  uint32_t colour;
};

Image mapImage(const std::vector<std::string>& rows, const std::vector<Key>& keys) {
  int w = static_cast<int>(rows[0].size()), h = static_cast<int>(rows.size());
  Image img(w, h);
  for (int y = 0; y < h; ++y) {
    if (static_cast<int>(rows[y].size()) != w)
      throw std::runtime_error("ragged map row " + std::to_string(y));
    for (int x = 0; x < w; ++x) {
      bool found = false;
      for (const Key& k : keys)
        if (k.ch == rows[y][x]) {
          img.at(x, y) = rgb(k.colour);
          found = true;
        }
      if (!found) throw std::runtime_error(std::string("unknown map cell '") + rows[y][x] + "'");
    }
  }
  return img;
}

// The title screen's little cave: 30 x 17 cells, the size of the game area. Its outer ring is
// solid; floor cells are all connected, so the walking figure can reach every free cell.
//   . floor   # rock wall   H hard rock   3 4 5 hard rock, cracked   D dice rock
const std::vector<std::string> TITLE_MAP = {
    "##############################",  //
    "###HH####.....######...DD#####",  //
    "##.....##.........#........H##",  //
    "#...D.........H............###",  //
    "#..##..........##...#D.......#",  //
    "##.#3.....................H..#",  //
    "#..........#.........##......#",  //
    "#...D.....................D..#",  //
    "##..#.........#..............#",  //
    "#.......H....................#",  //
    "#..##........................#",  //
    "#.........#.................##",  //
    "##..D..........#.....##..4...#",  //
    "#..........##................#",  //
    "###.....#..........D......####",  //
    "####H5#####.....#####.....####",  //
    "##############################",  //
};

const std::vector<Key> CAVE_KEYS = {{'.', 0x000000}, {'#', 0xFF6600}, {'H', 0x808080}, {'3', 0x606060},
                                    {'4', 0x404040}, {'5', 0x202020}, {'D', 0xFF0000}};

// The hub: home in the west (Pobi wakes at (6, 6) beside Lirrel at (7, 6)), a path east past
// Shoon's stall at (27, 9) to the cave entrance at (44, 10) in the cliff, Tavren at (38, 8).
//   g grass   = path   . floor boards   T tree   F fence   R boulder   o breakable rock
const std::vector<std::string> HUB_MAP = {
    "TTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTT",  //
    "TTTTTTTTTTTTTTggggTTTTTTTTgggTTTTTTTTTggTTTRRRRR",  //
    "TTFFFFFFFFFFggggggggggTTgggggggggTTggggggggRRRRR",  //
    "TgF........FgggggggTggggggTggggggggggoggggggRRRR",  //
    "TgF........FggoggggTTgggggggggggTTggggggggggRRRR",  //
    "TgF........FgggggggggggggggggggggTgggggggggRRRRR",  //
    "Tg.........==========ggggggggggggggggggggRRRRRRR",  //
    "TgF........===========ggggFFFFFgggggggggggRRRRRR",  //
    "TgF........Fggggggggg==ggTgggggTgggggggggggRRRRR",  //
    "TgF........FgggTgggggg==gggggggggggggggggggRRRRR",  //
    "TgFFFFFFFFFFgggggggggg=======================RRR",  //
    "Tgggggggggggggggggggggg=====================RRRR",  //
    "TgggTgggFFFFFgggTgggggggggggggoggggggggggggggRRR",  //
    "TggggggggggggggggggggggTTggggggggggggTgggggRRRRR",  //
    "TTggggoggggTTgggggggggggggggggTTgggggggggRRRRRRR",  //
    "TTTggggggTTTTTgggggTTTTggggggTTTTTggggggRRRRRRRR",  //
    "TTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTRRRRRRR",  //
    "TTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTT",  //
};

const std::vector<Key> HUB_KEYS = {{'g', 0x00A058}, {'=', 0xCE6D2D}, {'.', 0x000000}, {'T', 0x00723F},
                                   {'F', 0x7F3300}, {'R', 0x808080}, {'o', 0xFF6600}};

}  // namespace

Jobs mapJobs() {
  return {
      [](AssetSink& s) { s.image("assets/images/titleMap.png", mapImage(TITLE_MAP, CAVE_KEYS)); },
      [](AssetSink& s) { s.image("assets/images/hubMap.png", mapImage(HUB_MAP, HUB_KEYS)); },
  };
}

}  // namespace assetgen
