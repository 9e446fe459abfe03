// The settings file of sections and key=value lines, held in memory as sorted maps.
#include "common/foundation/IniFile.h"

#include "common/foundation/SettingsText.h"
#include "common/foundation/StringHelper.h"

#include <iterator>

namespace {

// The next line of `text` from `at`, which moves past its end; the end of the text ends a line too,
// so a last line without a line end counts. False at the end. In a file saved by hand CR LF, LF
// or a lone CR ends a line. In a file the programs wrote (`written`) a line ends as such files have
// always been read: a CR ends it and the one unit after the CR (the LF the writer puts there) goes
// with it, while an LF alone is text, so a value that holds a line break (a name pasted into a
// one-line field) reads back whole.
bool NextLine(const std::u16string& text, bool written, std::size_t& at, std::u16string& line) {
    if (at >= text.size()) {
        return false;
    }
    const std::size_t end = written ? text.find(u'\r', at) : text.find_first_of(u"\r\n", at);
    if (end == std::u16string::npos) {
        line.assign(text, at);
        at = text.size();
        return true;
    }
    line.assign(text, at, end - at);
    const bool pair = text[end] == u'\r' && end + 1 < text.size() && (written || text[end + 1] == u'\n');
    at = end + (pair ? 2 : 1);
    return true;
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
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const SettingsText form = SettingsText::Detect(bytes);
    const std::u16string text = form.Decode(std::string_view(bytes).substr(form.markSize));
    std::u16string section;
    std::u16string line;
    // The programs write UTF-16LE with CR LF after every line; such a file reads exactly as it always
    // has. A UTF-16LE file without any CR LF was saved by hand, and its LF or lone CR ends lines.
    const bool written =
        form.form == SettingsText::Form::kUtf16Le && text.find(u"\r\n") != std::u16string::npos;
    std::size_t at = 0;
    while (NextLine(text, written, at, line)) {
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
