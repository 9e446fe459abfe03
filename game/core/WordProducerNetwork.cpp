// The word producer that fetches a word list over HTTP.
#include "game/core/WordProducerNetwork.h"

#include "common/foundation/HTTP.h"
#include "common/foundation/KanjiConvert.h"
#include "common/foundation/NetworkHelper.h"
#include "common/foundation/StringHelper.h"
#include "platform/myexception.h"

#include <string>
#include <vector>

namespace {

// The body as wide text, or nothing when it does not convert.
bool BodyText(const std::string& body, std::u16string& text) {
    try {
        text = ToWide(ConvertKanjiAuto(body, u"Unicode"), false);
        return true;
    } catch (const myexception&) {
        // Fetch turns this into the same error as a list without words.
        return false;
    }
}

} // namespace

void WordProducerNetwork::Clear() {
    words_.clear();
    position_ = 0;
}

void WordProducerNetwork::Fetch() {
    try {
        // Clearing first means a failed fetch leaves no words and position 0, so the following
        // Next fetches again.
        Clear();
        http_->requestHeaders[u"User-Agent"] = u"Quellan";
        http_->Request(u"GET", path_);
        if (http_->statusCode != 200) {
            throw NetworkHelper::network_error(IntToString(http_->statusCode) + u" " +
                                               http_->GetStatusText());
        }
        std::u16string text;
        if (!BodyText(http_->GetResponseBody(), text)) {
            throw NetworkHelper::network_error(kNoWords);
        }
        std::vector<std::u16string> lines;
        if (!text.empty()) {
            // CR LF is reduced to LF first, so that no line keeps a trailing CR.
            SplitString(ReplaceAll(text, u"\r\n", u"\n"), u"\n", lines);
        }
        // Writing i + 1 < size avoids unsigned underflow on an empty list. With three lines, the
        // first two make a word, then 3 < 3 fails and the unpaired third is ignored.
        for (std::size_t i = 0; i + 1 < lines.size() && !lines[i + 1].empty(); i += 2) {
            auto word = std::make_unique<Word>(lines[i], lines[i + 1]);
            if (MayDraw(*word)) {
                words_.push_back(std::move(word));
            }
        }
        // Also reached when the filter refused every word; without the throw, Next would index an
        // empty vector.
        if (words_.empty()) {
            throw NetworkHelper::network_error(kNoWords);
        }
        position_ = 0;
    } catch (...) {
        NetworkHelper::Cleanup();
        throw;
    }
}

std::unique_ptr<Word> WordProducerNetwork::Next() {
    // With three words, the fourth call finds position 3, fetches again and returns the new list's
    // first word.
    if (position_ >= words_.size()) {
        Fetch();
    }
    // The caller gets a copy; the original stays in words_ until Clear.
    return std::make_unique<Word>(*words_[position_++]);
}
