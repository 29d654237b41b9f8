/*
 * Plain settings from which the window and its rendering context are created: by default a
 * 1280x720 window at 60 frames per second. An empty optional leaves a setting unset.
 */
#pragma once

#include <map>
#include <optional>
#include <string>

namespace engine {

// The window's rendering context.
struct ContextAttributes {
  std::optional<int> antialiasing = 0;
  std::optional<int> background = 0;
  std::optional<int> colorDepth = 32;
  bool depth = true;
  bool hardware = true;
  bool stencil = true;
  std::optional<std::string> type;
  std::optional<std::string> version;
  bool vsync = true;
};

// What the window is made from.
struct WindowAttributes {
  bool allowHighDPI = true;
  bool alwaysOnTop = false;
  bool borderless = false;
  int frameRate = 60;
  bool fullscreen = false;
  std::optional<int> height = 720;
  bool hidden = false;
  bool maximized = false;
  bool minimized = false;
  // Command-line name=value pairs whose name lacks the window prefix.
  std::map<std::string, std::string> parameters;
  bool resizable = true;
  std::string title;
  std::optional<int> width = 1280;
  std::optional<int> x;
  std::optional<int> y;
  ContextAttributes context;
};

}  // namespace engine
