#include "tools/assetgen/families.hpp"
namespace assetgen {
Jobs portraitJobs() { return {}; }
}  // namespace assetgen
