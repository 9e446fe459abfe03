// The "Sound" page of the Customize sheet: the alert sound and the alert keywords.
#pragma once

#include "lobby/LobbyPage.h"

#include <string>
#include <vector>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;

// Controls: sound on "1007", the sound file "1008" (at most 255 characters) with its file button
// "1009", keywords only "1021", the sorted keyword list "1022" with Add "1024" and Remove "1025".
// With the sound off all of them but the sound check box are disabled; with the sound on the file
// and keywords-only are usable, and the list with Add (and Remove, while an entry is selected)
// only while keywords-only is on as well.
class CSoundPage final : public CLobbyPage {
    Q_OBJECT

public:
    static constexpr int kMaxFileLength = 255;

    explicit CSoundPage(QWidget* parent = nullptr);

    bool sound = false;
    std::u16string soundFile;
    bool keywordsOnly = false;
    // After OK in the list's sorted order.
    std::vector<std::u16string> keywords;

    void OnInitDialog() override;
    bool OnOK() override;

private:
    void UpdateEnabling();
    void ChooseFile();
    void AddKeyword();

    QCheckBox* sound_;
    QLineEdit* soundFile_;
    QPushButton* browse_;
    QCheckBox* keywordsOnly_;
    QListWidget* list_;
    QPushButton* add_;
    QPushButton* remove_;
};
