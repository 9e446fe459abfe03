// A path taken apart: file name, base name, extension and folder.
#pragma once

#include <string>

// A value object holding one path. "\" and "/" both separate components, so paths written by the
// programs ("image\title.png") and paths from the system ("/home/a/b.txt") split the same way.
class FilePath {
public:
    explicit FilePath(std::u16string path) : path_(std::move(path)) {}
    virtual ~FilePath() = default;
    FilePath(const FilePath&) = default;
    FilePath& operator=(const FilePath&) = default;

    // The text after the last separator; the whole path when it has none.
    std::u16string GetFileName() const;
    // The file name cut before its last "."; the whole file name when it has no ".".
    std::u16string GetBaseName() const;
    // The text after the last "." of the whole path (not only of the file name), without the dot;
    // empty when the path has no ".".
    std::u16string GetExtension() const;
    // The path up to and including its last separator; empty when it has none.
    std::u16string GetDirectory() const;

private:
    std::u16string path_;
};
