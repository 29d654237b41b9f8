#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/tilemap.hpp"

// A map drawn as rows of '.' (floor, 0) and '#' (wall, 1) in 64-pixel cells; value 1 and up collide.
std::unique_ptr<engine::Tilemap> mapFromRows(const std::vector<std::string>& rows);
