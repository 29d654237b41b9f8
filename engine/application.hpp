#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/native_window.hpp"
#include "engine/window_attributes.hpp"

struct SDL_Rect;
struct SDL_Window;

namespace engine {

class Assets;
class Input;
class Renderer;
class SoundSystem;

// The platform layer: the window and its renderer, audio, input, the asset
// library, the frame loop and the way out of the process.
class Application {
 public:
  Application();
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  static Application* instance();

  // The program's first step, before SDL: closed standard streams are opened on /dev/null so
  // that no later file or connection takes their numbers, and a write into a pipe nobody reads
  // fails instead of ending the game.
  static void prepareProcess();

  // The program's own folder, ending with a separator.
  static std::string applicationDirectory();
  // Tests run the game from the built program's folder, not their own.
  static void setDirectoryOverride(std::string directory) { directoryOverride_ = std::move(directory); }

  void setMeta(const std::string& key, const std::string& value);
  std::string metaValue(const std::string& key) const;
  const std::vector<std::pair<std::string, std::string>>& meta() const { return meta_; }

  // Opens the window and everything that hangs on it. Throws when no window can be made.
  void createWindow(const WindowAttributes& attributes);
  bool hasWindow() const { return window_ != nullptr; }
  const WindowAttributes& windowAttributes() const { return attributes_; }

  // Game-area size drawn into the window, letterboxed.
  void setLogicalSize(int width, int height);
  // The window's drawable size as the window system last gave it.
  void windowSize(int& width, int& height) const;
  bool fullscreen() const;
  void setFullscreen(bool on);
  void setCursorVisible(bool visible);
  bool hasFocus() const { return focused_; }
  // The SDL id of the window (0 without one): events from it are mapped to game-area pixels.
  unsigned windowId() const;

  // Runs once per frame with the seconds since the last one.
  void setFrameHandler(std::function<void(double)> handler) { frameHandler_ = std::move(handler); }
  // The loop: events, frame, present, pacing. Returns the exit code when the window closes.
  int exec();
  // One pass of the loop's work: the frame and its present, skipped without the focus
  // unless frames run without it. True when a frame ran.
  bool runFrame(double elapsed);
  // The loading screen goes on in the background; the game stops without the focus.
  void setRunsWithoutFocus(bool runs) { runsWithoutFocus_ = runs; }
  bool runsWithoutFocus() const { return runsWithoutFocus_; }
  // Reads pending SDL events into input and window state; false once a quit arrived.
  bool pumpEvents();
  void present();

  // The exit event: every handler runs (the save slots are written), then the
  // caller returns the code from main. A lost display runs none of them, only the save slots' exit write.
  void onExit(std::function<void()> handler) { exitHandlers_.push_back(std::move(handler)); }
  int exit(int code);
  // Ends the process at once, skipping the exit event.
  [[noreturn]] static void quitNow(int code);
  // The top-level error report: the text on stderr and in a message box titled
  // "Error". While the box is open SIGTERM, SIGINT and SIGHUP end the process
  // at once, unless ignored at start; from the report on the exit write is skipped.
  static void showError(const std::string& text);

  Renderer& renderer() { return *renderer_; }
  Input& input() { return *input_; }
  SoundSystem& sound() { return *sound_; }
  Assets& assets() { return *assets_; }
  bool softwareRenderer() const { return software_; }

 private:
  static inline std::string directoryOverride_;
  std::vector<std::pair<std::string, std::string>> meta_;
  WindowAttributes attributes_;
  SDL_Window* window_ = nullptr;
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<Input> input_;
  std::unique_ptr<SoundSystem> sound_;
  std::unique_ptr<Assets> assets_;
  std::function<void(double)> frameHandler_;
  std::vector<std::function<void()>> exitHandlers_;
  bool focused_ = true;
  // The window system asked for the window's picture since the last frame.
  bool repaintAsked_ = false;
  bool runsWithoutFocus_ = false;
  bool quit_ = false;
  bool software_ = false;
  bool exited_ = false;
  // Frames after a full-screen change in which the real size is asked for again.
  static constexpr int SIZE_WATCH_FRAMES = 120;
  int sizeWatchFrames_ = 0;
  int drawableWidth_ = 0;
  int drawableHeight_ = 0;
  // Where the window was before full screen, given back on leaving it where no window manager does.
  std::optional<NativeWindow::Rect> windowedFrame_;
  // The place and size of the screen the window is on; false (and `bounds` left alone) when unknown.
  bool screenBounds(SDL_Rect& bounds) const;
  void coverScreenWithoutWindowManager();
  // Takes the window's real size and rebuilds the letterbox and mouse mapping on it.
  void refreshDrawableSize();
};

}  // namespace engine
