// What the device layer needs of the program's main window, and the module instance handle.
#pragma once

namespace platform {

// The main window as the framework and its devices see it. The program's frame implements it
// (a Qt window in the programs, a recording fake in tests); the framework holds it without owning
// it, and the frame outlives the application object that uses it.
class Window {
public:
    Window() = default;
    virtual ~Window() = default;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Asks the window to close, as a posted close message: the request is queued to the user-
    // interface thread and handled there later through the window's normal close path. Safe from
    // any thread; never blocks and never runs the close path on the caller's thread. A request
    // that arrives while the window is already closing is ignored.
    virtual void PostClose() = 0;
};

// Identifies the program's module to the device layer, which only hands it on. Not owned.
using InstanceHandle = const void*;

} // namespace platform
