// Prints the name of the OpenGL renderer this X display gives a GLX program
// and exits 0; exits 1 when there is no OpenGL. The Flash player runs it to
// tell a software rasteriser from a graphics driver without loading OpenGL
// into its own process: once loaded, a software rasteriser (LLVM and all)
// stays mapped for the whole run, about 20 MB a saver would carry for hours.
#include <GL/glx.h>
#include <X11/Xlib.h>

#include <cstdio>

int main()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return 1;
    int attributes[] = {GLX_RGBA, None};
    XVisualInfo* visual = glXChooseVisual(display, DefaultScreen(display), attributes);
    if (!visual)
        return 1;
    GLXContext context = glXCreateContext(display, visual, nullptr, True);
    if (!context)
        return 1;
    const Window root = RootWindow(display, visual->screen);
    XSetWindowAttributes windowAttributes{};
    windowAttributes.colormap = XCreateColormap(display, root, visual->visual, AllocNone);
    // Never mapped: a context needs a drawable to become current, not a window on screen.
    const Window window = XCreateWindow(display, root, 0, 0, 1, 1, 0, visual->depth, InputOutput, visual->visual,
                                        CWColormap, &windowAttributes);
    if (!glXMakeCurrent(display, window, context))
        return 1;
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (!renderer)
        return 1;
    std::printf("%s\n", renderer);
    glXMakeCurrent(display, None, nullptr);
    glXDestroyContext(display, context);
    XDestroyWindow(display, window);
    XCloseDisplay(display);
    return 0;
}
