#include "engine/native_window.hpp"

#include <SDL.h>
#include <SDL_syswm.h>
#include <unistd.h>

#include <cstring>

namespace engine {

#if defined(POBI_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
namespace {

void (*displayLostWords)() = nullptr;

int onDisplayLost(Display*) {
  // Destructors and exit() would call back into the dead connection (and this
  // handler again): only the caller's last words run before the end.
  static const char MESSAGE[] = "The display connection was lost; Thump Pobi ends.\n";
  [[maybe_unused]] const ssize_t written = write(2, MESSAGE, sizeof MESSAGE - 1);
  if (displayLostWords) displayLostWords();
  _exit(1);
}

}  // namespace
#endif

void NativeWindow::drawableSize(SDL_Window* window, int& width, int& height) {
  width = height = 0;
  if (!window) return;
#if defined(POBI_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
    XWindowAttributes attributes;
    std::memset(&attributes, 0, sizeof attributes);
    if (XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes) &&
        attributes.width > 0 && attributes.height > 0) {
      width = attributes.width;
      height = attributes.height;
      return;
    }
  }
#endif
  SDL_GetWindowSizeInPixels(window, &width, &height);
}

void NativeWindow::endOnDisplayLoss(void (*lastWords)()) {
#if defined(POBI_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
  displayLostWords = lastWords;
  XSetIOErrorHandler(onDisplayLost);
#else
  (void)lastWords;
#endif
}

}  // namespace engine
