#include "tools/assetgen/families.hpp"
namespace assetgen {
Jobs interfaceJobs() { return {}; }
}  // namespace assetgen
