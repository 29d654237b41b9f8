// Rock on the outermost columns and rows of a cave stops whatever runs into it.
#include <gtest/gtest.h>

#include <memory>

#include "engine/collision.hpp"
#include "engine/keyboard.hpp"
#include "engine/tilemap.hpp"
#include "play/bomb.hpp"
#include "play/enemy.hpp"
#include "play/level_fixture.hpp"
#include "play/play_state.hpp"
#include "play/pobi.hpp"

namespace {

namespace dir = engine::dir;

struct Edge {
  const char* name;
  int direction;  // from the cell beside the edge toward the edge
  int key;
};

const Edge EDGES[] = {
    {"first column", dir::LEFT, engine::Key::LEFT},
    {"last column", dir::RIGHT, engine::Key::RIGHT},
    {"first row", dir::UP, engine::Key::UP},
    {"last row", dir::DOWN, engine::Key::DOWN},
};

class MapEdgeTest : public LevelFixture {
 protected:
  void SetUp() override {
    LevelFixture::SetUp();
    openLevel(2);
  }

  // Picks the floor cell beside the edge, halfway along it, with rock on the edge cell next to it
  // and floor all round the rest.
  void prepare(const Edge& edge) {
    const int w = level->walls->widthInTiles(), h = level->walls->heightInTiles();
    inside = {w / 2, h / 2};
    rock = inside;
    switch (edge.direction) {
      case dir::LEFT:
        inside.x = 1, rock.x = 0;
        break;
      case dir::RIGHT:
        inside.x = w - 2, rock.x = w - 1;
        break;
      case dir::UP:
        inside.y = 1, rock.y = 0;
        break;
      default:
        inside.y = h - 2, rock.y = h - 1;
        break;
    }
    for (int r = inside.y - 1; r <= inside.y + 1; ++r)
      for (int c = inside.x - 1; c <= inside.x + 1; ++c) level->walls->setTile(c, r, 0);
    level->walls->setTile(rock.x, rock.y, 1);
    // Pobi waits in the middle unless a case moves him.
    pobi->reset(w / 2 * 64.0, h / 2 * 64.0);
  }

  struct Cell {
    int x, y;
  };
  Cell inside{0, 0};
  Cell rock{0, 0};
};

TEST_F(MapEdgeTest, PobiWalkingIntoEdgeRockStaysOnHisCell) {
  for (const Edge& edge : EDGES) {
    SCOPED_TRACE(edge.name);
    prepare(edge);
    pobi->reset(inside.x * 64.0, inside.y * 64.0);
    h.step();
    h.input().keyDown(edge.key);
    h.step(40);
    h.input().keyUp(edge.key);
    h.step(5);
    EXPECT_EQ(pobi->cellX, inside.x);
    EXPECT_EQ(pobi->cellY, inside.y);
    EXPECT_NEAR(pobi->x, inside.x * 64.0, 1);
    EXPECT_NEAR(pobi->y, inside.y * 64.0, 1);
    EXPECT_EQ(pobi->facingDirection, edge.direction);
  }
}

TEST_F(MapEdgeTest, LaunchedBombLandsBesideEdgeRock) {
  for (const Edge& edge : EDGES) {
    SCOPED_TRACE(edge.name);
    prepare(edge);
    auto u = std::make_shared<play::Upgrades>();
    u->launch = true;
    play::Bomb* b = level->bombGroup->recycleAs<play::Bomb>(
        [this] { return std::make_unique<play::Bomb>(level->groups); });
    b->reset(inside.x * 64.0, inside.y * 64.0);
    b->start(u, edge.direction, true);
    ASSERT_FALSE(b->immovable);
    h.step(10);
    EXPECT_TRUE(b->alive);
    EXPECT_TRUE(b->immovable);
    EXPECT_EQ(b->x, inside.x * 64.0);
    EXPECT_EQ(b->y, inside.y * 64.0);
    b->kill();
  }
}

// Enemies go round rock by their path finder; pushed into it, the tile map holds them all the same.
TEST_F(MapEdgeTest, EnemyPushedIntoEdgeRockIsSeparatedBackOut) {
  for (const Edge& edge : EDGES) {
    SCOPED_TRACE(edge.name);
    prepare(edge);
    auto* e = level->enemyGroup->recycle([this] { return std::make_unique<play::Enemy>(level->groups); });
    e->reset(inside.x * 64.0, inside.y * 64.0);
    e->last = {e->x, e->y};
    const double reach = 20;
    if (edge.direction == dir::LEFT) e->x -= reach;
    if (edge.direction == dir::RIGHT) e->x += reach;
    if (edge.direction == dir::UP) e->y -= reach;
    if (edge.direction == dir::DOWN) e->y += reach;
    EXPECT_TRUE(engine::Collision::collide(e, level->walls));
    EXPECT_EQ(e->x, inside.x * 64.0);
    EXPECT_EQ(e->y, inside.y * 64.0);
    e->kill();
  }
}

}  // namespace
