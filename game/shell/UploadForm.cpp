// The form that the score upload posts to the web ranking: its fields and the bytes of its body.
#include "game/shell/UploadForm.h"

#include "common/foundation/KanjiConvert.h"
#include "common/foundation/StringHelper.h"
#include "game/core/Ranking.h"
#include "game/message/GameMessage.h"
#include "platform/Utf8.h"

namespace {

// Shift-JIS bytes of a text.
std::string ShiftJIS(const std::u16string& text) {
    return ToNarrow(text, true);
}

// Shift-JIS bytes of a text after a trip through JIS: the ranking keeps what JIS can hold.
std::string ThroughJIS(const std::u16string& text) {
    // SJIS to JIS and back leaves the encoding as it was, so the result can be joined with the
    // other Shift-JIS fields.
    return ConvertKanji(ConvertKanji(ShiftJIS(text), u"SJIS", u"JIS"), u"JIS", u"SJIS");
}

std::string Number(int value) {
    return std::to_string(value);
}

} // namespace

std::u16string UploadForm::ModeName(int mode) {
    switch (mode) {
    case kUpdate:
        return u"update";
    case kChange:
        return u"change";
    default:
        return u"new";
    }
}

// One pass over the input, so the "%" of an inserted "%26" is not escaped again: "a&b%" becomes
// "a%26b%25". Going byte by byte cannot split a character, because the second byte of a Shift-JIS
// pair is never "&" or "%".
std::string UploadForm::Escape(std::string_view bytes) {
    std::string escaped;
    escaped.reserve(bytes.size());
    for (const char byte : bytes) {
        if (byte == '&') {
            escaped += "%26";
        } else if (byte == '%') {
            escaped += "%25";
        } else {
            escaped += byte;
        }
    }
    return escaped;
}

// The text starts without "&", which lets Body put it first and add the separator itself. Only the
// name is escaped, as the other fields are numbers and a formatted date.
std::string UploadForm::ScoreData(const RankingEntry& entry) {
    return "wordcrc=" + Number(entry.wordcrc) + "&speed=" + Number(entry.speed) +
           "&accuracy=" + Number(entry.accuracy) + "&complete=" + Number(entry.complete) +
           "&date=" + ToUtf8(entry.date.Format(u"/", u":")) + "&total=" + Number(entry.GetTotal()) +
           "&name=" + Escape(GameMessage::ToMessageText(entry.name)) + "&check=" + Number(entry.GetCheck()) +
           "&version=" + Number(entry.version) + "&inputmethod=" + Number(entry.GetInputMethodId());
}

const RankingEntry* UploadForm::FindEntry(const Ranking& ranking, int wordcrc, int inputMethodId) {
    for (std::size_t i = 0; i < ranking.GetCount(); ++i) {
        const RankingEntry& entry = ranking.GetEntry(i);
        // Both values must match: an entry for the same word list typed with another method is
        // passed over.
        if (entry.wordcrc == wordcrc && entry.GetInputMethodId() == inputMethodId) {
            return &entry;
        }
    }
    return nullptr;
}

std::string UploadForm::Body(const std::string& scoreData) const {
    std::string hostList;
    for (const std::u16string& host : hosts) {
        // The comma goes in only between hosts; an empty list still sends "&host=" with nothing
        // after it.
        if (!hostList.empty()) {
            hostList += ',';
        }
        hostList += ShiftJIS(host);
    }
    std::string body = scoreData;
    // Without score data the body must begin with "id=", not with a separator.
    if (!body.empty()) {
        body += "&";
    }
    // Conversion comes before escaping, since Escape works on the final Shift-JIS bytes.
    body += "id=" + Escape(ThroughJIS(handle));
    body += "&password=" + Escape(ShiftJIS(password));
    body += "&password2=" + Escape(ShiftJIS(password2));
    body += "&password3=" + Escape(ShiftJIS(password3));
    body += "&comment=" + Escape(ThroughJIS(comment));
    body += "&url=" + Escape(ShiftJIS(url));
    body += "&kind=" + ShiftJIS(ModeName(mode));
    body += "&host=" + hostList;
    return body;
}
