#pragma once
// One entry point per family of assets. Each returns independent jobs, so the generator can run
// them on several threads; every job makes its own files from fixed seeds, so the order of the
// jobs never changes a byte.
#include <functional>
#include <vector>

#include "tools/assetgen/asset_sink.hpp"

namespace assetgen {

using Job = std::function<void(AssetSink&)>;
using Jobs = std::vector<Job>;

Jobs tileJobs();       // cave.png, hub.png
Jobs mapJobs();        // titleMap.png, hubMap.png
Jobs characterJobs();  // walk sheets, squeeks, ded
Jobs effectJobs();     // bomb, explosion, die, chest, hole
Jobs interfaceJobs();  // button, pointers, callout, HUD, shop icons
Jobs portraitJobs();   // stand/ portraits with blink and talk overlays
Jobs sceneJobs();      // scene/ backgrounds, eyelid, leaning Lirrel
Jobs soundJobs();      // sounds/*.wav
Jobs musicJobs();      // music/*.ogg

// Writes one PNG showing every picture under <gameDir>/assets/images with frame grids and labels.
bool writeContactSheet(const std::string& gameDir, const std::string& outPng);

}  // namespace assetgen
