// The place in the source of a call, for helpers that log on their caller's behalf.
#pragma once

#include <version>

#if defined(__cpp_lib_source_location)
#include <source_location>
#endif

namespace platform {

#if defined(__cpp_lib_source_location)
using SourceLocation = std::source_location;
#else
// The part of std::source_location the helpers use, for a standard library that lacks it (clang 14
// with libstdc++ 12, as the fuzz build compiles). current() as a default argument names the
// caller's file and line, the file relative to the project as __FILE__ names it.
class SourceLocation {
public:
    static constexpr SourceLocation current(const char* file = __builtin_FILE(),
                                            unsigned line = __builtin_LINE()) noexcept {
        return SourceLocation(file, line);
    }
    constexpr const char* file_name() const noexcept { return file_; }
    constexpr unsigned line() const noexcept { return line_; }

private:
    constexpr SourceLocation(const char* file, unsigned line) : file_(file), line_(line) {}

    const char* file_;
    unsigned line_;
};
#endif

} // namespace platform
