// One text carried to and from the clipboard as Unicode text.
#pragma once

#include <string>

class QMimeData;

// A local of a copy, cut or paste command; user-interface thread only.
//
//   Copy:  CacheText cache; cache.SetText(text);
//          auto data = std::make_unique<QMimeData>(); cache.CacheData(*data);
//          QGuiApplication::clipboard()->setMimeData(data.release());
//   Paste: CacheText cache; cache.GetData(QGuiApplication::clipboard()->mimeData());
//          text = cache.GetText();
class CacheText {
public:
    CacheText() = default;
    virtual ~CacheText() = default;

    // Puts a copy of the text into `source` as plain Unicode text (the clipboard then owns
    // `source`). Throws memory_error "Memory Error." when the copy cannot be made.
    virtual void CacheData(QMimeData& source) const;
    // Takes the text that `data` offers as the text. When `data` is null or offers no text (a
    // picture, files), the text stays as it was.
    virtual void GetData(const QMimeData* data);

    std::u16string GetText() const { return text_; }
    void SetText(std::u16string text) { text_ = std::move(text); }

private:
    std::u16string text_;
};
