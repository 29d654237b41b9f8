#include "engine/native_window.hpp"

#include <SDL.h>
#include <SDL_syswm.h>
#include <unistd.h>

#include <cstring>

#include "engine/log.hpp"

#if defined(POBI_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#endif

namespace engine {

#if defined(POBI_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
namespace {

void (*displayLostWords)() = nullptr;

int onDisplayLost(Display*) {
  // Destructors and exit() would call back into the dead connection (and this
  // handler again): only the caller's last words run before the end.
  Log::error("The display connection was lost; Thump Pobi ends.");
  if (displayLostWords) displayLostWords();
  _exit(1);
}

// The game's window, once watched, its connection, and whether the server has said it is gone.
unsigned long watchedWindow = 0;
Display* watchedDisplay = nullptr;
bool watchedWindowGone = false;
// A window asked about that may no longer exist (another client's), and whether it did not.
unsigned long probedWindow = 0;
bool probeFailed = false;
int (*otherErrorHandler)(Display*, XErrorEvent*) = nullptr;

// True once the server said the window is gone: nothing more is asked of it.
bool gone(Window handle) {
  return handle == watchedWindow && watchedWindowGone;
}

int onError(Display* display, XErrorEvent* error) {
  if (watchedWindow != 0 && error->resourceid == watchedWindow) {
    if (error->error_code == BadWindow || error->error_code == BadDrawable) watchedWindowGone = true;
    // Whatever was still asked of the window on its way out fails as well.
    if (watchedWindowGone) return 0;
  }
  if (probedWindow != 0 && error->resourceid == probedWindow) {
    probeFailed = true;
    return 0;
  }
  return otherErrorHandler ? otherErrorHandler(display, error) : 0;
}

// Every other error still goes where it went before (SDL's handler, then Xlib's, which ends the process).
void installErrorHandler() {
  int (*previous)(Display*, XErrorEvent*) = XSetErrorHandler(onError);
  if (previous != onError) otherErrorHandler = previous;
}

bool x11Window(SDL_Window* window, Display*& display, Window& handle) {
  if (!window) return false;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  display = info.info.x11.display;
  handle = info.info.x11.window;
  return true;
}

// The window's attributes, while it has a size.
bool sizedAttributes(Display* display, Window handle, XWindowAttributes& attributes) {
  std::memset(&attributes, 0, sizeof attributes);
  return XGetWindowAttributes(display, handle, &attributes) && attributes.width > 0 && attributes.height > 0;
}

// The window a window property names, or 0.
Window windowProperty(Display* display, Window owner, Atom property) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, left = 0;
  unsigned char* data = nullptr;
  Window named = 0;
  if (XGetWindowProperty(display, owner, property, 0, 1, False, XA_WINDOW, &type, &format, &count, &left,
                         &data) == Success &&
      type == XA_WINDOW && format == 32 && count == 1 && data)
    named = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));
  if (data) XFree(data);
  return named;
}

}  // namespace
#endif

void NativeWindow::drawableSize(SDL_Window* window, int& width, int& height) {
  width = height = 0;
  if (!window) return;
#if defined(POBI_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
  Display* display = nullptr;
  Window handle = 0;
  if (x11Window(window, display, handle) && !gone(handle)) {
    XWindowAttributes attributes;
    if (sizedAttributes(display, handle, attributes)) {
      width = attributes.width;
      height = attributes.height;
      return;
    }
  }
#endif
  SDL_GetWindowSizeInPixels(window, &width, &height);
}

bool NativeWindow::frame(SDL_Window* window, Rect& rect) {
#if defined(POBI_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
  Display* display = nullptr;
  Window handle = 0;
  if (x11Window(window, display, handle) && !gone(handle)) {
    XWindowAttributes attributes;
    Window child = 0;
    int x = 0, y = 0;
    if (sizedAttributes(display, handle, attributes) &&
        XTranslateCoordinates(display, handle, attributes.root, 0, 0, &x, &y, &child)) {
      rect = {x, y, attributes.width, attributes.height};
      return true;
    }
    return false;
  }
#endif
  if (!window) return false;
  SDL_GetWindowPosition(window, &rect.x, &rect.y);
  SDL_GetWindowSize(window, &rect.width, &rect.height);
  return rect.width > 0 && rect.height > 0;
}

bool NativeWindow::managed(SDL_Window* window) {
#if defined(POBI_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
  Display* display = nullptr;
  Window handle = 0;
  if (!x11Window(window, display, handle)) return true;
  // A window manager that follows the desktop conventions names a window of its own on the root, and
  // that window names itself; one that went away may leave the root's note behind.
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  const Window root = DefaultRootWindow(display);
  const Window own = windowProperty(display, root, check);
  if (own == 0) return false;
  installErrorHandler();
  XSync(display, False);
  probedWindow = own;
  probeFailed = false;
  const Window named = windowProperty(display, own, check);
  XSync(display, False);
  probedWindow = 0;
  return !probeFailed && named == own;
#else
  (void)window;
  return true;
#endif
}

void NativeWindow::place(SDL_Window* window, const Rect& rect) {
#if defined(POBI_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
  Display* display = nullptr;
  Window handle = 0;
  if (x11Window(window, display, handle) && !gone(handle)) {
    XMoveResizeWindow(display, handle, rect.x, rect.y, static_cast<unsigned>(rect.width),
                      static_cast<unsigned>(rect.height));
    XSync(display, False);
    return;
  }
#endif
  if (!window) return;
  SDL_SetWindowPosition(window, rect.x, rect.y);
  SDL_SetWindowSize(window, rect.width, rect.height);
}

void NativeWindow::endOnDisplayLoss(void (*lastWords)()) {
#if defined(POBI_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
  displayLostWords = lastWords;
  XSetIOErrorHandler(onDisplayLost);
#else
  (void)lastWords;
#endif
}

void NativeWindow::watchForDestruction(SDL_Window* window) {
#if defined(POBI_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
  if (watchedDisplay && watchedWindowGone) {
    // The errors about the requests still on their way (destroying the window again) come back here.
    installErrorHandler();
    XSync(watchedDisplay, False);
  }
  watchedWindowGone = false;
  watchedWindow = 0;
  watchedDisplay = nullptr;
  Display* display = nullptr;
  Window handle = 0;
  if (!x11Window(window, display, handle)) return;
  installErrorHandler();
  watchedWindow = handle;
  watchedDisplay = display;
#else
  (void)window;
#endif
}

bool NativeWindow::destroyedFromOutside() {
#if defined(POBI_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
  return watchedWindowGone;
#else
  return false;
#endif
}

}  // namespace engine
