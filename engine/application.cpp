#include "engine/application.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/prctl.h>
#endif

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <iterator>
#include <stdexcept>

#include "engine/assets.hpp"
#include "engine/input.hpp"
#include "engine/log.hpp"
#include "engine/native_window.hpp"
#include "engine/renderer.hpp"
#include "engine/row_workers.hpp"
#include "engine/save_slot.hpp"
#include "engine/sound_system.hpp"

namespace engine {

namespace {
Application* current = nullptr;

// A closed terminal (SIGHUP) ends the game the way a close request does.
volatile std::sig_atomic_t hungUp = 0;
bool hangupHandled = false;
void onHangup(int) {
  hungUp = 1;
}

// SDL shows its message box from a child process of its own; that child must
// not outlive the game with its dialog when the game is killed.
volatile std::sig_atomic_t boxOpening = 0;
pid_t boxParent = 0;
void onForkChild() {
#if defined(__linux__)
  if (!boxOpening) return;
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // The game may have gone between the fork and the line above.
  if (getppid() != boxParent) _exit(1);
#endif
}

// While the error box waits for a click nothing reads the flags that turn signals into a quit:
// a signal ends the process the way it would without any handler.
void endOnSignal(int signal) {
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

// How long a named display may keep refusing before it counts as missing:
// a server that is just starting, or a busy one, answers a moment later.
constexpr int DISPLAY_TRIES = 7;
constexpr Uint32 FIRST_DISPLAY_WAIT_MS = 25;

// The display the session names, or null when it names none.
const char* namedDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value && *value) return value;
  }
  return nullptr;
}

// Without a display SDL falls back to drawing off screen, and the game would run unseen until killed.
// Those drivers are only for whoever asks for them by name (the tests do).
bool fellBackOffScreen() {
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  return (driver == "offscreen" || driver == "dummy") && !(asked && *asked);
}
}  // namespace

Application::Application() {
  // A file-size limit (ulimit -f) must fail a write, not end the game with its progress.
  std::signal(SIGXFSZ, SIG_IGN);
  Uint32 wait = FIRST_DISPLAY_WAIT_MS;
  for (int attempt = 1;; ++attempt) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER | SDL_INIT_JOYSTICK |
                 SDL_INIT_TIMER) != 0)
      throw std::runtime_error(std::string("Could not start SDL: ") + SDL_GetError());
    if (!fellBackOffScreen()) break;
    SDL_Quit();
    const char* display = namedDisplay();
    if (!display)
      throw std::runtime_error("No display found: Thump Pobi needs a desktop session to open its window.");
    if (attempt >= DISPLAY_TRIES)
      throw std::runtime_error(
          std::string("No display found: ") + display +
          " does not answer, and Thump Pobi needs a desktop session to open its window.");
    Log::info("The display %s does not answer yet; trying again.", display);
    SDL_Delay(wait);
    wait *= 2;
  }
  // SDL's own handler for a lost display ends through exit(), back into SDL.
  NativeWindow::endOnDisplayLoss(SaveSlot::writeAtExit);
  // Left alone when the game was started to outlive its terminal (nohup).
  struct sigaction previous {};
  if (sigaction(SIGHUP, nullptr, &previous) == 0 && previous.sa_handler == SIG_DFL) {
    struct sigaction hangup {};
    hangup.sa_handler = onHangup;
    sigemptyset(&hangup.sa_mask);
    hangup.sa_flags = SA_RESTART;
    hangupHandled = sigaction(SIGHUP, &hangup, nullptr) == 0;
  }
  hungUp = 0;
  IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
  TTF_Init();
  input_ = std::make_unique<Input>();
  sound_ = std::make_unique<SoundSystem>();
  current = this;
}

Application::~Application() {
  assets_.reset();
  sound_.reset();
  input_.reset();
  renderer_.reset();
  if (window_) SDL_DestroyWindow(window_);
  NativeWindow::watchForDestruction(nullptr);
  TTF_Quit();
  IMG_Quit();
  SDL_Quit();
  if (hangupHandled) {
    std::signal(SIGHUP, SIG_DFL);
    hangupHandled = false;
  }
  if (current == this) current = nullptr;
}

Application* Application::instance() {
  return current;
}

void Application::prepareProcess() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int null = open("/dev/null", O_RDWR);
    if (null >= 0 && null != fd) {
      dup2(null, fd);
      close(null);
    }
  }
  std::signal(SIGPIPE, SIG_IGN);
}

std::string Application::applicationDirectory() {
  std::string dir = directoryOverride_;
  if (!dir.empty()) {
    if (dir.back() != '/') dir += '/';
    return dir;
  }
  if (char* base = SDL_GetBasePath()) {
    dir = base;
    SDL_free(base);
  }
  if (dir.empty() || (dir.back() != '/' && dir.back() != '\\')) dir += '/';
  return dir;
}

void Application::setMeta(const std::string& key, const std::string& value) {
  for (auto& [k, v] : meta_) {
    if (k == key) {
      v = value;
      return;
    }
  }
  meta_.emplace_back(key, value);
}

std::string Application::metaValue(const std::string& key) const {
  for (const auto& [k, v] : meta_)
    if (k == key) return v;
  return {};
}

void Application::createWindow(const WindowAttributes& a) {
  attributes_ = a;
  Uint32 flags = 0;
  if (a.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (a.borderless) flags |= SDL_WINDOW_BORDERLESS;
  if (a.hidden) flags |= SDL_WINDOW_HIDDEN;
  if (a.maximized) flags |= SDL_WINDOW_MAXIMIZED;
  if (a.minimized) flags |= SDL_WINDOW_MINIMIZED;
  if (a.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (a.alwaysOnTop) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
  if (a.allowHighDPI) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
  const int w = a.width.value_or(1280) > 0 ? a.width.value_or(1280) : 1280;
  const int h = a.height.value_or(720) > 0 ? a.height.value_or(720) : 720;
  const int x = a.x ? *a.x : SDL_WINDOWPOS_UNDEFINED;
  const int y = a.y ? *a.y : SDL_WINDOWPOS_UNDEFINED;
  window_ = SDL_CreateWindow(a.title.c_str(), x, y, w, h, flags);
  if (!window_) throw std::runtime_error(std::string("Could not open the window: ") + SDL_GetError());
  // Again, in case opening the window set SDL's own.
  NativeWindow::endOnDisplayLoss(SaveSlot::writeAtExit);

  // Smooth scaling of the game area into the window.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  const bool wantSoftware = !a.context.hardware || a.context.type.value_or("") == "software";
  bool softwareGl = false;
  SDL_Renderer* r = Renderer::createFor(window_, wantSoftware, a.context.vsync, &softwareGl);
  if (softwareGl) {
    // A new window lets the OpenGL libraries the test loaded go again.
    SDL_DestroyWindow(window_);
    window_ = SDL_CreateWindow(a.title.c_str(), x, y, w, h, flags);
    if (!window_) throw std::runtime_error(std::string("Could not open the window: ") + SDL_GetError());
    r = Renderer::createFor(window_, true, a.context.vsync);
  }
  if (!r) throw std::runtime_error(std::string("Could not make a renderer: ") + SDL_GetError());
  NativeWindow::watchForDestruction(window_);
  if (a.fullscreen) {
    // Leaving full screen gives the window the place and size it was asked to have, centred unless placed.
    SDL_Rect screen{0, 0, w, h};
    screenBounds(screen);
    windowedFrame_ = NativeWindow::Rect{a.x ? *a.x : screen.x + (screen.w - w) / 2,
                                        a.y ? *a.y : screen.y + (screen.h - h) / 2, w, h};
    coverScreenWithoutWindowManager();
  }
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE)) software_ = true;
  int ww = 0, wh = 0;
  SDL_GetRendererOutputSize(r, &ww, &wh);
  // The size asked for (a full screen) may not be the one the window got.
  int realW = 0, realH = 0;
  NativeWindow::drawableSize(window_, realW, realH);
  if (realW > 0 && realH > 0) {
    ww = realW;
    wh = realH;
  }
  if (software_ && (ww != Renderer::GAME_AREA_WIDTH || wh != Renderer::GAME_AREA_HEIGHT)) {
    // A window of another size: the game area is drawn at its own size into a
    // frame of its own and scaled into the window once per frame, which costs
    // far less than SDL scaling every tile and sprite on its way.
    auto offscreen = std::make_unique<Renderer>(window_, std::max(ww, Renderer::GAME_AREA_WIDTH),
                                                std::max(wh, Renderer::GAME_AREA_HEIGHT));
    if (offscreen->raw()) {
      SDL_DestroyRenderer(r);
      renderer_ = std::move(offscreen);
    }
  }
  if (!renderer_) renderer_ = std::make_unique<Renderer>(r);
  renderer_->setViewSize(ww, wh);
  refreshDrawableSize();
  sound_->init(applicationDirectory());
  assets_ = std::make_unique<Assets>(applicationDirectory(), renderer_.get(), sound_.get());
}

void Application::setLogicalSize(int width, int height) {
  if (renderer_) renderer_->setLogicalSize(width, height);
}

void Application::windowSize(int& width, int& height) const {
  width = drawableWidth_;
  height = drawableHeight_;
  if ((width <= 0 || height <= 0) && window_) SDL_GetWindowSize(window_, &width, &height);
}

void Application::refreshDrawableSize() {
  if (!window_) return;
  NativeWindow::drawableSize(window_, drawableWidth_, drawableHeight_);
  if (renderer_) renderer_->setOutputSize(drawableWidth_, drawableHeight_);
}

bool Application::fullscreen() const {
  return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void Application::setFullscreen(bool on) {
  if (!window_) return;
  NativeWindow::Rect before;
  if (on && !fullscreen() && NativeWindow::frame(window_, before)) windowedFrame_ = before;
  SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  if (on) {
    coverScreenWithoutWindowManager();
  } else if (windowedFrame_) {
    if (!NativeWindow::managed(window_)) NativeWindow::place(window_, *windowedFrame_);
    windowedFrame_.reset();
  }
  // The window system may grant the change later, or never, and SDL's size
  // then is only what it asked for: the real size is watched for a while.
  refreshDrawableSize();
  sizeWatchFrames_ = SIZE_WATCH_FRAMES;
}

bool Application::screenBounds(SDL_Rect& bounds) const {
  const int display = SDL_GetWindowDisplayIndex(window_);
  SDL_Rect found{};
  if (display < 0 || SDL_GetDisplayBounds(display, &found) != 0 || found.w <= 0 || found.h <= 0) return false;
  bounds = found;
  return true;
}

void Application::coverScreenWithoutWindowManager() {
  // Only a window manager grants SDL's full-screen request; without one the window takes the screen itself.
  SDL_Rect screen{};
  if (NativeWindow::managed(window_) || !screenBounds(screen)) return;
  NativeWindow::place(window_, {screen.x, screen.y, screen.w, screen.h});
}

void Application::setCursorVisible(bool visible) {
  SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

bool Application::pumpEvents() {
  if (hungUp) quit_ = true;
  if (sizeWatchFrames_ > 0) {
    --sizeWatchFrames_;
    refreshDrawableSize();
  }
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        quit_ = true;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) focused_ = true;
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) focused_ = false;
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
        switch (e.window.event) {
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            // The window system lost the window's picture, or never had it.
            repaintAsked_ = true;
            break;
          default:
            break;
        }
        switch (e.window.event) {
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_MOVED:
          case SDL_WINDOWEVENT_RESIZED:
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_MAXIMIZED:
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            refreshDrawableSize();
            break;
          default:
            break;
        }
        break;
      case SDL_DISPLAYEVENT:
        refreshDrawableSize();
        break;
      case SDL_MOUSEMOTION:
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        // SDL maps these to game-area pixels only with its own letterbox.
        if (renderer_ && renderer_->mapsWindowPositions() && window_) {
          const bool motion = e.type == SDL_MOUSEMOTION;
          if ((motion ? e.motion.windowID : e.button.windowID) == SDL_GetWindowID(window_))
            renderer_->windowToGameArea(motion ? e.motion.x : e.button.x, motion ? e.motion.y : e.button.y);
        }
        input_->handleEvent(e);
        break;
      default:
        input_->handleEvent(e);
        break;
    }
  }
  if (!quit_ && NativeWindow::destroyedFromOutside()) {
    // Another program closed the window for good: the game ends as a close would.
    Log::warn("The window was closed by another program; Thump Pobi ends.");
    quit_ = true;
  }
  return !quit_;
}

void Application::present() {
  if (renderer_) renderer_->present();
}

int Application::exec() {
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  const int fps = attributes_.frameRate > 0 ? attributes_.frameRate : 60;
  const double period = 1.0 / fps;
  Uint64 last = SDL_GetPerformanceCounter();
  double nextFrame = static_cast<double>(last) / freq + period;
  // POBI_FPS=1 reports drawn frames per second on stderr, with the busy time
  // per frame and the whole process's CPU time (every thread) per second.
  const bool reportFps = std::getenv("POBI_FPS") != nullptr;
  int framesDrawn = 0;
  double busy = 0;
  Uint64 reportStart = last;
  std::clock_t cpuStart = std::clock();
  while (pumpEvents()) {
    const Uint64 now = SDL_GetPerformanceCounter();
    const double elapsed = static_cast<double>(now - last) / freq;
    last = now;
    if (runFrame(elapsed)) ++framesDrawn;
    const double frameBusy = static_cast<double>(SDL_GetPerformanceCounter() - now) / freq;
    RowWorkers::shared().frameDone(frameBusy);
    if (reportFps) {
      busy += frameBusy;
      const double span = static_cast<double>(now - reportStart) / freq;
      if (span >= 1.0) {
        const std::clock_t cpu = std::clock();
        Log::info("fps %d, busy %.1f ms per frame, cpu %.1f %% of a core", framesDrawn,
                  framesDrawn ? busy * 1000.0 / framesDrawn : 0.0,
                  static_cast<double>(cpu - cpuStart) / CLOCKS_PER_SEC / span * 100.0);
        framesDrawn = 0;
        busy = 0;
        reportStart = now;
        cpuStart = cpu;
      }
    }
    // Our own pacing: the software renderer never waits for vsync.
    const double t = static_cast<double>(SDL_GetPerformanceCounter()) / freq;
    if (nextFrame > t) {
      const double wait = nextFrame - t;
      if (wait > 0.001) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
      nextFrame += period;
    } else {
      nextFrame = t + period;
    }
  }
  return 0;
}

bool Application::runFrame(double elapsed) {
  const bool repaint = repaintAsked_;
  repaintAsked_ = false;
  // Without the focus nothing updates or draws; a window that lost its picture
  // gets the last frame again, once per ask, which is no update.
  if (!frameHandler_ || (!focused_ && !runsWithoutFocus_)) {
    if (repaint && renderer_) renderer_->showAgain();
    return false;
  }
  // The frame may leave the record half-changed until it returns (or for good, when it throws).
  SaveSlot::holdExitWrite();
  frameHandler_(elapsed);
  SaveSlot::releaseExitWrite();
  present();
  return true;
}

unsigned Application::windowId() const {
  return window_ ? SDL_GetWindowID(window_) : 0;
}

int Application::exit(int code) {
  if (!exited_) {
    exited_ = true;
    for (auto& h : exitHandlers_) h();
  }
  return code;
}

void Application::quitNow(int code) {
  std::_Exit(code);
}

void Application::showError(const std::string& text) {
  SaveSlot::skipExitWrite();
  Log::error("%s", text.c_str());
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && std::string(driver) == "dummy") return;
  static const bool childWatched = pthread_atfork(nullptr, nullptr, onForkChild) == 0;
  // Ignored signals stay ignored (nohup, a background job).
  constexpr int ENDING[] = {SIGTERM, SIGINT, SIGHUP};
  struct sigaction before[std::size(ENDING)]{};
  bool replaced[std::size(ENDING)] = {};
  for (std::size_t i = 0; i < std::size(ENDING); ++i) {
    if (sigaction(ENDING[i], nullptr, &before[i]) != 0 || before[i].sa_handler == SIG_IGN) continue;
    struct sigaction end {};
    end.sa_handler = endOnSignal;
    sigemptyset(&end.sa_mask);
    replaced[i] = sigaction(ENDING[i], &end, nullptr) == 0;
  }
  boxParent = getpid();
  boxOpening = childWatched ? 1 : 0;
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Error", text.c_str(), nullptr);
  boxOpening = 0;
  for (std::size_t i = 0; i < std::size(ENDING); ++i)
    if (replaced[i]) sigaction(ENDING[i], &before[i], nullptr);
}

}  // namespace engine
