// The program's profile: the older settings file of sections and key=value lines, read and written
// key by key.
#include "common/foundation/ApplicationProfile.h"

#include "common/foundation/FilePath.h"
#include "common/foundation/KanjiConvert.h"
#include "common/foundation/ReplaceFileSafely.h"
#include "common/foundation/SettingsText.h"
#include "common/foundation/StringHelper.h"
#include "common/foundation/SystemPath.h"
#include "platform/Utf8.h"
#include "platform/myexception.h"

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <unistd.h>
#include <vector>

namespace {

// The file as lines, each kept as its bytes (without the line end) and, when they convert, its text;
// the byte-order mark, when there is one, is none of them.
struct ProfileText {
    // Set by Load from the file's bytes and used again by Encode, so a rewritten file keeps its
    // encoding. For a missing file it stays at its default, which then decides the form of the new
    // file.
    SettingsText form;
    // After Load, raw and text have the same length and the same index means the same line; Find
    // relies on this. WriteProfileString edits raw alone, so text must not be consulted after
    // that.
    std::vector<std::string> raw;
    std::vector<std::optional<std::u16string>> text;
};

// The low byte goes first: U+3042 becomes 42 30. Surrogate pairs are written unit by unit, in
// their order.
std::string ToUtf16Le(const std::u16string& text) {
    std::string bytes;
    for (char16_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes;
}

// A line in the file's own form. Throws KanjiWriter::cant_convert for a character that Shift-JIS
// cannot hold.
std::string Encode(const ProfileText& file, const std::u16string& line) {
    switch (file.form.form) {
    case SettingsText::Form::kUtf16Le:
        return ToUtf16Le(line);
    case SettingsText::Form::kUtf8:
        return ToUtf8(line);
    case SettingsText::Form::kShiftJIS:
        break;
    }
    return ToNarrow(line, true);
}

std::optional<std::u16string> Decode(const SettingsText& form, const std::string& raw) {
    if (form.form != SettingsText::Form::kShiftJIS) {
        return form.Decode(raw);
    }
    try {
        return ToWide(raw, true);
    } catch (const myexception&) {
        return std::nullopt; // kept as it is, matched by nothing
    }
}

// Reads the file; a missing file is empty. False (errno set) when it exists but cannot be read.
bool Load(const std::string& path, ProfileText& file) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // A missing file counts as a successful load with no lines, which lets the first write
        // create it.
        return errno == ENOENT;
    }
    std::string bytes;
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) {
            break;
        }
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            // The close call may change errno, and the caller needs the value from the failed
            // read.
            const int error = errno;
            ::close(fd);
            errno = error;
            return false;
        }
        bytes.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    file.form = SettingsText::Detect(bytes);
    const size_t unit = file.form.form == SettingsText::Form::kUtf16Le ? 2 : 1;
    // In UTF-16 both bytes are compared, since U+010A also has 0A as its low byte but does not end
    // a line. The second byte is within bounds because both callers check that a whole unit
    // remains.
    auto isChar = [&](size_t i, char c) { return bytes[i] == c && (unit == 1 || bytes[i + 1] == 0); };
    size_t start = file.form.markSize;
    size_t i = start;
    while (i + unit <= bytes.size()) {
        if (isChar(i, '\r') || isChar(i, '\n')) {
            file.raw.push_back(bytes.substr(start, i - start));
            // A CR followed by LF counts as one line end, while a lone CR or LF also ends a line.
            // "a", CR LF, LF, "b" gives the three lines "a", "" and "b".
            if (isChar(i, '\r') && i + 2 * unit <= bytes.size() && isChar(i + unit, '\n')) {
                i += unit;
            }
            i += unit;
            start = i;
        } else {
            i += unit;
        }
    }
    // Keeps a last line that has no line end. A file that does end with one gets no extra empty
    // line.
    if (start < bytes.size()) {
        file.raw.push_back(bytes.substr(start));
    }
    for (const std::string& raw : file.raw) {
        file.text.push_back(Decode(file.form, raw));
    }
    return true;
}

std::u16string Trim(const std::u16string& text) {
    const size_t first = text.find_first_not_of(u" \t");
    if (first == std::u16string::npos) {
        return {};
    }
    const size_t last = text.find_last_not_of(u" \t");
    return text.substr(first, last - first + 1);
}

bool SameName(const std::u16string& a, const std::u16string& b) {
    return ToUpper(a) == ToUpper(b);
}

// The section name of a header line ("[name]", blanks allowed around the name), or nothing.
std::optional<std::u16string> SectionOf(const std::optional<std::u16string>& line) {
    if (!line) {
        return std::nullopt;
    }
    const std::u16string trimmed = Trim(*line);
    if (trimmed.empty() || trimmed[0] != u'[') {
        return std::nullopt;
    }
    // Text after the bracket is ignored and a missing bracket is tolerated: "[ main ] x" and
    // "[main" both name the section "main".
    const size_t close = trimmed.find(u']');
    return Trim(trimmed.substr(1, close == std::u16string::npos ? std::u16string::npos : close - 1));
}

// The key and value of a "key=value" line, or nothing.
std::optional<std::pair<std::u16string, std::u16string>> KeyOf(const std::optional<std::u16string>& line) {
    if (!line) {
        return std::nullopt;
    }
    const size_t equals = line->find(u'=');
    if (equals == std::u16string::npos) {
        return std::nullopt;
    }
    std::u16string value = Trim(line->substr(equals + 1));
    // One matching pair of quotes is removed after trimming, so blanks inside them survive. The
    // size test keeps a lone quote character from being taken as both ends of a pair.
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    return std::make_pair(Trim(line->substr(0, equals)), value);
}

// Where a section's header is, and the line after its last non-empty line; npos when missing.
struct SectionPlace {
    size_t header = std::string::npos;
    size_t end = std::string::npos;
    // The line of the first matching key within the section; npos when the key is missing, even if
    // the section exists.
    size_t key = std::string::npos;
};

// Searches only the first section with the given name: the scan ends at the next header, so a
// later section of the same name is not seen. Among duplicate keys the first one wins, for reads
// and writes alike.
SectionPlace Find(const ProfileText& file, const std::u16string& section, const std::u16string& key) {
    SectionPlace place;
    bool inside = false;
    for (size_t i = 0; i < file.raw.size(); ++i) {
        if (const auto name = SectionOf(file.text[i])) {
            if (inside) {
                break;
            }
            inside = SameName(*name, section);
            if (inside) {
                place.header = i;
                place.end = i + 1;
            }
            continue;
        }
        if (!inside) {
            continue;
        }
        // Tests the raw bytes, so a line that could not be decoded still counts as content and a
        // new key goes after it. With "[a]", "x=1", an empty line and "[b]" at indexes 0 to 3, end
        // is 2, and an insertion lands before the empty line.
        if (!file.raw[i].empty()) {
            place.end = i + 1;
        }
        const auto entry = KeyOf(file.text[i]);
        if (entry && place.key == std::string::npos && SameName(entry->first, key)) {
            place.key = i;
        }
    }
    return place;
}

std::u16string ProgramProfilePath() {
    const FilePath path(GetProgramPath());
    return path.GetDirectory() + path.GetFileName() + u".ini";
}

} // namespace

ApplicationProfile& ApplicationProfile::GetInstance() {
    // Built on the first call, once even when several threads arrive together, so the default path
    // is worked out at that moment.
    static ApplicationProfile profile;
    return profile;
}

ApplicationProfile::ApplicationProfile() : path_(ProgramProfilePath()) {}

void ApplicationProfile::SetPath(std::u16string path) {
    std::lock_guard<std::mutex> lock(mutex_);
    path_ = std::move(path);
}

std::u16string ApplicationProfile::GetPath() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return path_;
}

std::u16string ApplicationProfile::GetProfileString(const std::u16string& section, const std::u16string& key,
                                                    const std::u16string& defaultValue) {
    std::lock_guard<std::mutex> lock(mutex_);
    ProfileText file;
    if (!Load(ToSystemPath(path_), file)) {
        // A file that cannot be read gives the default, just as a missing key does; the caller
        // cannot tell them apart.
        return defaultValue;
    }
    const SectionPlace place = Find(file, section, key);
    if (place.key == std::string::npos) {
        return defaultValue;
    }
    // No check is needed here: Find sets key only for a line that KeyOf could split.
    return KeyOf(file.text[place.key])->second;
}

int ApplicationProfile::GetProfileInt(const std::u16string& section, const std::u16string& key,
                                      int defaultValue) {
    // Takes no lock of its own, because GetProfileString locks the same non-recursive mutex and a
    // second lock on this thread would deadlock.
    const std::u16string text = GetProfileString(section, key, std::u16string());
    return text.empty() ? defaultValue : StringToInt(text);
}

bool ApplicationProfile::WriteProfileInt(const std::u16string& section, const std::u16string& key,
                                         int value) {
    return WriteProfileString(section, key, IntToString(value));
}

bool ApplicationProfile::WriteProfileString(const std::u16string& section, const std::u16string& key,
                                            const std::u16string& value) {
    // The lock covers load, edit and replacement, so two threads writing different keys cannot
    // lose each other's change. It does not cover other processes.
    std::lock_guard<std::mutex> lock(mutex_);
    ProfileText file;
    if (!Load(ToSystemPath(path_), file)) {
        return false;
    }
    std::string bytes;
    try {
        // The new line is encoded before anything is edited, and the file on disk is untouched
        // until the last statement, so a character the encoding cannot hold leaves the old
        // settings as they were.
        const std::string line = Encode(file, key + u"=" + value);
        const SectionPlace place = Find(file, section, key);
        if (place.key != std::string::npos) {
            // The whole line is replaced, so the key takes the caller's spelling and quotes around
            // the old value are not carried over.
            file.raw[place.key] = line;
        } else if (place.header != std::string::npos) {
            file.raw.insert(file.raw.begin() + static_cast<std::ptrdiff_t>(place.end), line);
        } else {
            file.raw.push_back(Encode(file, u"[" + section + u"]"));
            file.raw.push_back(line);
        }
        const std::string lineEnd = Encode(file, u"\r\n");
        // Load left the byte-order mark out of the lines, so it is put back here, and only for a
        // file that had one.
        if (file.form.markSize > 0) {
            bytes = file.form.form == SettingsText::Form::kUtf16Le ? "\xFF\xFE" : "\xEF\xBB\xBF";
        }
        // Other lines go back byte for byte, undecodable ones included, but every line now ends in
        // CR LF, whatever ended it before.
        for (const std::string& raw : file.raw) {
            bytes += raw;
            bytes += lineEnd;
        }
    } catch (const myexception&) {
        // Gives callers that report errno, as ApplicationConfigMFC does, a value that fits a
        // failed conversion.
        errno = EILSEQ;
        return false;
    }
    return ReplaceFileSafely(path_, path_ + u".tmp", bytes);
}
