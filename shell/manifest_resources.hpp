#pragma once

#include <string>
#include <vector>

// Where the assets live and which libraries load at start.
class ManifestResources {
 public:
  static void init();

  static std::string rootPath;
  // Libraries already available, handed to the loader as they are.
  static std::vector<std::string> preloadLibraries;
  // Libraries the loader loads by name.
  static std::vector<std::string> preloadLibraryNames;
  static std::string manifestPath(const std::string& library);
};
