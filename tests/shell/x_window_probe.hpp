#pragma once

// The game's window as the X server has it, asked over a connection of the test's own: where it is, how
// big, and a way to destroy it as another program would (xdotool windowclose).

#if defined(POBI_HAVE_X11)
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <string>

// A window titled `title` among the root's children, and theirs down to `depth` levels, or 0.
inline Window findWindowTitled(Display* display, const std::string& title, int depth = 1, Window parent = 0) {
  if (!parent) parent = DefaultRootWindow(display);
  Window root = 0, up = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, parent, &root, &up, &children, &count)) return 0;
  Window found = 0;
  for (unsigned i = 0; i < count && !found; ++i) {
    char* name = nullptr;
    if (XFetchName(display, children[i], &name) && name) {
      if (title == name) found = children[i];
      XFree(name);
    }
    if (!found && depth > 1) found = findWindowTitled(display, title, depth - 1, children[i]);
  }
  if (children) XFree(children);
  return found;
}

class XWindowProbe {
 public:
  struct Rect {
    int x = -1;
    int y = -1;
    int width = 0;
    int height = 0;
    bool operator==(const Rect&) const = default;
  };

  explicit XWindowProbe(const std::string& display) : display_(XOpenDisplay(display.c_str())) {
    // The window may go between two questions; a failed one is only a failed answer here.
    previous_ = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  }
  ~XWindowProbe() {
    if (display_) XCloseDisplay(display_);
    XSetErrorHandler(previous_);
  }
  XWindowProbe(const XWindowProbe&) = delete;
  XWindowProbe& operator=(const XWindowProbe&) = delete;

  bool connected() const { return display_ != nullptr; }

  // A window titled `title` among the root's children and theirs (a window manager's frames), or 0.
  Window find(const std::string& title) const { return display_ ? findWindowTitled(display_, title, 2) : 0; }

  // The window's place on the screen and its size; false when it is gone.
  bool rect(Window window, Rect& out) const {
    XWindowAttributes attributes{};
    Window child = 0;
    int x = 0, y = 0;
    if (!display_ || !XGetWindowAttributes(display_, window, &attributes) ||
        !XTranslateCoordinates(display_, window, attributes.root, 0, 0, &x, &y, &child))
      return false;
    out = {x, y, attributes.width, attributes.height};
    return true;
  }

  void destroy(Window window) const {
    if (!display_) return;
    XDestroyWindow(display_, window);
    XSync(display_, False);
  }

 private:
  Display* display_;
  int (*previous_)(Display*, XErrorEvent*) = nullptr;
};
#endif
