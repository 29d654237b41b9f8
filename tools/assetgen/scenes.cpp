#include "tools/assetgen/families.hpp"
namespace assetgen {
Jobs sceneJobs() { return {}; }
}  // namespace assetgen
