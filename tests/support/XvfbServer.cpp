// A private X display for tests that need a real window server: Xvfb, started and stopped by a test.
#include "tests/support/XvfbServer.h"

#include "tests/support/ServerProcess.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <png.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Reads the display number that Xvfb writes to `fd` once it accepts connections; empty when it
// says nothing within `limit`.
std::string ReadDisplayNumber(int fd, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::string text;
    while (text.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return "";
        }
        pollfd entry{fd, POLLIN, 0};
        if (::poll(&entry, 1, static_cast<int>(left.count())) <= 0) {
            continue;
        }
        char buffer[32];
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got <= 0) {
            return ""; // the server ended without a display
        }
        text.append(buffer, static_cast<size_t>(got));
    }
    text.erase(text.find('\n'));
    return text;
}

struct DisplayCloser {
    void operator()(::Display* display) const { XCloseDisplay(display); }
};
using DisplayConnection = std::unique_ptr<::Display, DisplayCloser>;

// A window's id as xdotool prints it.
Window WindowId(const std::string& window) {
    return static_cast<Window>(std::strtoul(window.c_str(), nullptr, 10));
}

// While it lives, an X error (a window that went away) is an answer, not the end of the test
// program as Xlib's own handler would make it; it waits for the server to answer what was sent
// before it goes, so that errors come while it still catches them.
class IgnoredXErrors final {
public:
    explicit IgnoredXErrors(::Display* display) : display_(display), previous_(XSetErrorHandler(Ignore)) {}
    ~IgnoredXErrors() {
        XSync(display_, False);
        XSetErrorHandler(previous_);
    }
    IgnoredXErrors(const IgnoredXErrors&) = delete;
    IgnoredXErrors& operator=(const IgnoredXErrors&) = delete;

private:
    static int Ignore(::Display*, XErrorEvent*) { return 0; }
    ::Display* display_;
    XErrorHandler previous_;
};
struct ImageDestroyer {
    void operator()(XImage* image) const { XDestroyImage(image); }
};
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// An X error while a screenshot is taken (a window that went away) fails the screenshot instead of
// ending the test program, as Xlib's default handler would.
bool g_xError = false;
int RecordXError(::Display*, XErrorEvent*) {
    g_xError = true;
    return 0;
}

class XErrorTrap final {
public:
    XErrorTrap() : previous_(XSetErrorHandler(RecordXError)) { g_xError = false; }
    ~XErrorTrap() { XSetErrorHandler(previous_); }
    XErrorTrap(const XErrorTrap&) = delete;
    XErrorTrap& operator=(const XErrorTrap&) = delete;

private:
    int (*previous_)(::Display*, XErrorEvent*);
};

// Writes 8-bit RGB rows as a PNG file.
bool WritePng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgb) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        png_write_row(png, rgb.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 3);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fflush(file.get()) == 0;
}

// The bit shift that brings a colour mask's top 8 bits to the bottom.
int ShiftOf(unsigned long mask) {
    int shift = 0;
    while (mask > 0xFF) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

} // namespace

XvfbServer::XvfbServer(int width, int height) {
    const std::string program = ServerProcess::FindProgram("Xvfb");
    if (program.empty()) {
        failure_ = "Xvfb is not installed (tools/install-packages.sh installs xvfb)";
        return;
    }
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
        failure_ = "no pipe for Xvfb's display number";
        return;
    }
    // Xvfb's own messages, kept to explain a failed start.
    char logPath[] = "/tmp/quellan-xvfb-XXXXXX";
    const int logFd = ::mkstemp(logPath);
    if (logFd >= 0) {
        ::close(logFd);
    }
    ChildProcess::Options options;
    options.passAsDescriptor3 = pipeEnds[1];
    options.outputPath = logFd >= 0 ? logPath : "";
    auto server = std::make_unique<ChildProcess>(
        std::vector<std::string>{program, "-displayfd", "3", "-nolisten", "tcp", "-noreset", "-r", "-screen",
                                 "0", std::to_string(width) + "x" + std::to_string(height) + "x24"},
        options);
    ::close(pipeEnds[1]);
    const std::string number =
        server->Started() ? ReadDisplayNumber(pipeEnds[0], std::chrono::seconds(10)) : std::string();
    ::close(pipeEnds[0]);
    if (number.empty()) {
        const std::string notStarted = server->Started() ? "" : server->Failure();
        server.reset();
        std::ifstream log(logPath);
        const std::string said((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
        failure_ = notStarted.empty() ? "Xvfb did not come up within 10 s: " + said : "Xvfb: " + notStarted;
    } else {
        display_ = ":" + number;
        server_ = std::move(server);
    }
    if (logFd >= 0) {
        ::unlink(logPath);
    }
}

XvfbServer::~XvfbServer() = default;

std::vector<std::string> XvfbServer::Environment(const std::vector<std::string>& changes) const {
    std::vector<std::string> all{"DISPLAY=" + display_, "WAYLAND_DISPLAY", "QT_QPA_PLATFORM=xcb"};
    // libxkbcommon-x11, which Qt's X11 platform uses at start-up, hands strndup an atom name with no
    // closing NUL (valid C: strndup reads at most the count given); AddressSanitizer's strict string
    // checks call that an overflow and would stop every Qt program on the display before it starts.
    if (const char* asan = std::getenv("ASAN_OPTIONS")) {
        std::string options = asan;
        const std::string strict = "strict_string_checks=1";
        for (size_t at = options.find(strict); at != std::string::npos; at = options.find(strict, at)) {
            options.replace(at, strict.size(), "strict_string_checks=0");
        }
        all.push_back("ASAN_OPTIONS=" + options);
    }
    all.insert(all.end(), changes.begin(), changes.end());
    return ChildProcess::Environment(all);
}

std::unique_ptr<ChildProcess> XvfbServer::Start(const std::vector<std::string>& argv,
                                                const std::string& workingDirectory,
                                                const std::string& logPath,
                                                const std::vector<std::string>& environmentChanges) const {
    ChildProcess::Options options;
    options.workingDirectory = workingDirectory;
    options.environment = Environment(environmentChanges);
    options.outputPath = logPath;
    return std::make_unique<ChildProcess>(argv, options);
}

namespace {

// One grab of a mapped window (or the root) as 8-bit RGB rows; empty when it cannot be had.
std::vector<unsigned char> Grab(::Display* display, Window target, int& width, int& height) {
    const XErrorTrap trap;
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, target, &attributes) == 0 || attributes.map_state != IsViewable) {
        return {};
    }
    std::unique_ptr<XImage, ImageDestroyer> image(
        XGetImage(display, target, 0, 0, static_cast<unsigned>(attributes.width),
                  static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap));
    XSync(display, False);
    if (!image || g_xError) {
        return {};
    }
    width = attributes.width;
    height = attributes.height;
    const int redShift = ShiftOf(image->red_mask);
    const int greenShift = ShiftOf(image->green_mask);
    const int blueShift = ShiftOf(image->blue_mask);
    std::vector<unsigned char> rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    size_t at = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned long pixel = XGetPixel(image.get(), x, y);
            rgb[at++] = static_cast<unsigned char>((pixel & image->red_mask) >> redShift);
            rgb[at++] = static_cast<unsigned char>((pixel & image->green_mask) >> greenShift);
            rgb[at++] = static_cast<unsigned char>((pixel & image->blue_mask) >> blueShift);
        }
    }
    return rgb;
}

// True when every pixel has the colour of the first (a window not painted yet).
bool OneColour(const std::vector<unsigned char>& rgb) {
    for (size_t i = 3; i < rgb.size(); ++i) {
        if (rgb[i] != rgb[i % 3]) {
            return false;
        }
    }
    return true;
}

} // namespace

bool XvfbServer::Screenshot(const std::string& path, const std::string& window) const {
    if (!Running()) {
        return false;
    }
    const DisplayConnection display(XOpenDisplay(display_.c_str()));
    if (!display) {
        return false;
    }
    const Window target = window.empty() ? DefaultRootWindow(display.get()) : WindowId(window);
    // A program paints a moment after its window appears: grab until the picture has settled.
    int width = 0;
    int height = 0;
    std::vector<unsigned char> last = Grab(display.get(), target, width, height);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!last.empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::vector<unsigned char> next = Grab(display.get(), target, width, height);
        const bool settled = next == last && !OneColour(next);
        last = std::move(next);
        if (settled) {
            break;
        }
    }
    if (last.empty()) {
        return false;
    }
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    return WritePng(path, width, height, last);
}

bool XvfbServer::RequestClose(const std::string& window) const {
    if (!Running() || window.empty()) {
        return false;
    }
    const DisplayConnection display(XOpenDisplay(display_.c_str()));
    if (!display) {
        return false;
    }
    const Window target = WindowId(window);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = target;
    event.xclient.message_type = XInternAtom(display.get(), "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display.get(), "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const IgnoredXErrors ignored(display.get());
    return XSendEvent(display.get(), target, False, NoEventMask, &event) != 0;
}

bool XvfbServer::Viewable(const std::string& window) const {
    if (!Running() || window.empty()) {
        return false;
    }
    const DisplayConnection display(XOpenDisplay(display_.c_str()));
    if (!display) {
        return false;
    }
    const IgnoredXErrors ignored(display.get());
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display.get(), WindowId(window), &attributes) != 0 &&
           attributes.map_state == IsViewable;
}
