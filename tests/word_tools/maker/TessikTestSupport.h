// What the word list maker's tests share: a folder of their own, the document and main window,
// word list files, and answering the dialogs that the commands open.
#pragma once

#include "common/foundation/ApplicationProfile.h"
#include "common/foundation/KanjiConvert.h"
#include "platform/Utf8.h"
#include "tests/support/TempDir.h"
#include "tests/support/WhenShown.h"
#include "word_tools/maker/EditDialog.h"
#include "word_tools/maker/MainFrm.h"
#include "word_tools/maker/TessikDoc.h"
#include "word_tools/shell/RecentFileList.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tessik_test {

using Pairs = std::vector<std::vector<std::pair<std::u16string, std::u16string>>>;

inline Pairs PartsOf(const WordProducerFile& store) {
    Pairs pairs;
    for (std::size_t p = 0; p < store.GetPartCount(); ++p) {
        pairs.emplace_back();
        for (const auto& word : store.GetPart(p)) {
            pairs.back().emplace_back(word->GetKanji(), word->GetHira());
        }
    }
    return pairs;
}

// The Shift-JIS bytes of a word list given as lines (each ended by CR LF).
inline std::string ListBytes(const std::vector<std::u16string>& lines) {
    std::string bytes;
    for (const std::u16string& line : lines) {
        bytes += ToNarrow(line, true) + "\r\n";
    }
    return bytes;
}

// The next message box's text, answered with `button`.
class MessageCatcher {
public:
    explicit MessageCatcher(QMessageBox::StandardButton button = QMessageBox::Ok) {
        // The texts, not the catcher: a box may come after a failed test let the catcher go.
        WhenShown<QMessageBox>([texts = texts_, button](QMessageBox& box) {
            texts->push_back(box.text().toStdU16String());
            box.done(button);
        });
    }
    std::vector<std::u16string> Texts() const { return *texts_; }

private:
    std::shared_ptr<std::vector<std::u16string>> texts_ = std::make_shared<std::vector<std::u16string>>();
};

// The next edit dialog gets the two texts and OK.
inline void AnswerEditDialog(const std::u16string& kanji, const std::u16string& hira,
                             std::shared_ptr<std::pair<std::u16string, std::u16string>> shown = nullptr) {
    WhenShown<CEditDialog>([kanji, hira, shown](CEditDialog& dialog) {
        auto* kanjiEdit = dialog.findChild<QLineEdit*>(QStringLiteral("1000"));
        auto* hiraEdit = dialog.findChild<QLineEdit*>(QStringLiteral("1001"));
        if (shown) {
            *shown = {kanjiEdit->text().toStdU16String(), hiraEdit->text().toStdU16String()};
        }
        kanjiEdit->setText(QString::fromStdU16String(kanji));
        hiraEdit->setText(QString::fromStdU16String(hira));
        dialog.findChild<QPushButton*>(QStringLiteral("1"))->click();
    });
}

// A test folder as the current directory (the settings "Tessik_u.ini" go there), the profile in
// it, and a document with its main window (not shown).
class TessikTest : public testing::Test {
protected:
    void SetUp() override {
        std::filesystem::current_path(dir_.Path());
        ApplicationProfile::GetInstance().SetPath(FromUtf8(dir_ / "Tessik_u.ini"));
        MakeFrame();
    }
    void TearDown() override {
        frame_.reset();
        std::filesystem::current_path(old_);
    }

    void MakeFrame() {
        frame_.reset();
        frame_ = std::make_unique<CMainFrame>(doc_, recent_);
        frame_->OnFileNew();
    }

    // Writes a word list into the test folder; its full path.
    std::u16string WriteList(const std::string& name, const std::vector<std::u16string>& lines) {
        TempDir::WriteFile(dir_ / name, ListBytes(lines));
        return FromUtf8(dir_ / name);
    }

    Pairs Parts() const { return PartsOf(doc_.GetStore()); }

    std::filesystem::path old_ = std::filesystem::current_path();
    TempDir dir_;
    CTessikDoc doc_;
    RecentFileList recent_{4};
    std::unique_ptr<CMainFrame> frame_;
};

} // namespace tessik_test
