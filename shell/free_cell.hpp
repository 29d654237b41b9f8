#pragma once

// A cell of a map: column x, row y.
struct FreeCell {
  int x = -1;
  int y = -1;
};
