#include "shell/manifest_resources.hpp"

#include "engine/application.hpp"

std::string ManifestResources::rootPath;
std::vector<std::string> ManifestResources::preloadLibraries;
std::vector<std::string> ManifestResources::preloadLibraryNames;

void ManifestResources::init() {
  preloadLibraries.clear();
  preloadLibraryNames.clear();
  rootPath = engine::Application::applicationDirectory();
  // Fonts come with the "default" library; nothing is loaded yet at start.
  preloadLibraryNames.push_back("default");
}

std::string ManifestResources::manifestPath(const std::string& library) {
  return rootPath + "manifest/" + library + ".json";
}
