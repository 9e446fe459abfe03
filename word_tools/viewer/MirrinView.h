// The word list viewer's view: the sample lines as read-only text on white.
#pragma once

#include <QPlainTextEdit>

#include <string>

class CMirrinDoc;
class QPrinter;

// Long lines wrap (no horizontal scrolling). The text cannot be changed, but it has a caret: the
// mouse and the keyboard (the caret keys with Shift) select. The line count commands and Shuffle
// fill it anew through the document; copy copies the selected text; print prints the whole text.
// User-interface thread only.
class CMirrinView final : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit CMirrinView(CMirrinDoc& document, QWidget* parent = nullptr);
    ~CMirrinView() override;

    // Empties the text.
    void Clear();
    // Appends `text` at the end (a CR LF is a line end), with the caret after it, scrolled into view.
    void AppendText(const std::u16string& text);
    // The number of lines the text holds.
    int GetLineCount() const;
    // The whole text, lines ended by "\n".
    std::u16string GetText() const;

    // N = count (10, 30 or 50), then a new fill.
    void OnLineCount(int count);
    // A new fill with the same N; only once a file was loaded.
    void OnShuffle();
    // The print dialog, then the text printed on the chosen printer.
    void OnFilePrint();
    // The whole text on `printer`, page by page.
    void Print(QPrinter& printer) const;

private:
    CMirrinDoc& document_;
};
