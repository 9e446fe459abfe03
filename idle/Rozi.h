// The exports of libRozi.so: how long the user has not touched keyboard or mouse.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// Programs load the library at run time by its full path and fetch the three functions by name;
// a missing library or function means idle detection is off. RoziFileName, RoziSetHookName,
// RoziFreeHookName and RoziGetIdleName below give the names, and the Rozi...Function types the
// functions' types for dlsym. All three are safe from any thread.

// Starts watching the user's input when the count of watchers in this process is 0 (it opens its
// own connection to the X display named by DISPLAY), and in every case raises the count by one.
__attribute__((visibility("default"))) void setHook(void);

// Lowers the count by one, never below 0; when it falls from 1 to 0 the watching stops (the
// connection is closed). A call with the count at 0 does nothing.
__attribute__((visibility("default"))) void freeHook(void);

// Milliseconds since the last keyboard or mouse input anywhere on the X display, as the display's
// screen saver extension counts it (any key, button, wheel or pointer motion counts, also synthetic
// input). 0 while nothing is watched: before setHook, after the last freeHook, without an X display
// or its screen saver extension, and in a Wayland session, whose X server sees only the input of
// X clients. The count is the X server's own 32-bit one.
__attribute__((visibility("default"))) unsigned int getIdle(void);

#ifdef __cplusplus
}

inline constexpr const char* RoziFileName = "libRozi.so";
inline constexpr const char* RoziSetHookName = "setHook";
inline constexpr const char* RoziFreeHookName = "freeHook";
inline constexpr const char* RoziGetIdleName = "getIdle";
using RoziSetHookFunction = void (*)();
using RoziFreeHookFunction = void (*)();
using RoziGetIdleFunction = unsigned int (*)();
#endif
