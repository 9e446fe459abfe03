// The UTF-16LE settings file of sections and key=value lines, held in memory as sorted maps.
#include "common/foundation/IniFile.h"

#include "common/foundation/StringHelper.h"

namespace {

// One 16-bit little-endian code unit; false at the end of the stream (a lone last byte is dropped).
bool ReadUnit(std::istream& in, char16_t& unit) {
    char bytes[2];
    if (!in.read(bytes, 2)) {
        return false;
    }
    unit = static_cast<char16_t>(static_cast<unsigned char>(bytes[0]) |
                                 (static_cast<unsigned char>(bytes[1]) << 8));
    return true;
}

// One line up to CR (the unit after the CR is dropped whatever it is) or the end of the stream.
// Returns false when the stream was already at its end.
bool ReadLine(std::istream& in, std::u16string& line) {
    line.clear();
    char16_t unit;
    bool any = false;
    while (ReadUnit(in, unit)) {
        any = true;
        if (unit == u'\r') {
            ReadUnit(in, unit);
            return true;
        }
        line.push_back(unit);
    }
    return any;
}

// Cuts the line at the first ";" outside double quotes; the quotes stay.
void RemoveComment(std::u16string& line) {
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == u'"') {
            quoted = !quoted;
        } else if (line[i] == u';' && !quoted) {
            line.resize(i);
            return;
        }
    }
}

void PutText(std::ostream& out, const std::u16string& text) {
    std::string bytes;
    bytes.reserve(text.size() * 2);
    for (char16_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace

void IniFile::Read(std::istream& in) {
    char bom[2];
    in.read(bom, 2);
    if (!in) {
        return;
    }
    std::u16string section;
    std::u16string line;
    while (ReadLine(in, line)) {
        if (line.empty()) {
            continue;
        }
        RemoveComment(line);
        if (line.empty()) {
            continue;
        }
        // Only a line that starts with "[" is a section header, so that a value holding brackets (a
        // player named "[abc]") stays a value.
        const size_t first = line.find_first_not_of(u" \t");
        if (first != std::u16string::npos && line[first] == u'[') {
            std::u16string name = GetBetween(line, u"[", u"]");
            if (!name.empty()) {
                section = std::move(name);
                continue;
            }
        }
        if (section.empty()) {
            continue;
        }
        std::u16string key;
        std::u16string value;
        SplitKeyValue(line, key, value);
        sections_[section][key] = value;
    }
}

void IniFile::Write(std::ostream& out) const {
    out.write("\xFF\xFE", 2);
    for (const auto& [name, keys] : sections_) {
        PutText(out, u"[" + name + u"]\r\n");
        for (const auto& [key, value] : keys) {
            if (value.find(u';') != std::u16string::npos) {
                PutText(out, key + u"=\"" + value + u"\"\r\n");
            } else {
                PutText(out, key + u"=" + value + u"\r\n");
            }
        }
    }
    out.flush();
}

std::u16string IniFile::GetValue(const std::u16string& section, const std::u16string& key,
                                 const std::u16string& defaultValue) const {
    const auto s = sections_.find(section);
    if (s == sections_.end()) {
        return defaultValue;
    }
    const auto k = s->second.find(key);
    return k == s->second.end() ? defaultValue : k->second;
}

void IniFile::SetValue(const std::u16string& section, const std::u16string& key,
                       const std::u16string& value) {
    sections_[section][key] = value;
}
