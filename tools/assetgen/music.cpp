#include "tools/assetgen/families.hpp"
namespace assetgen {
Jobs musicJobs() { return {}; }
}  // namespace assetgen
