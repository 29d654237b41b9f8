#include "tools/assetgen/families.hpp"
namespace assetgen {
Jobs soundJobs() { return {}; }
}  // namespace assetgen
