// The "Chat Window" page of the Customize sheet: the chat font.
#pragma once

#include "lobby/LobbyPage.h"

#include <string>

class QFont;
class QLabel;

// Shows the font's name ("1030") and size ("1031"); the button "1029" opens the font dialog.
class CChatPage final : public CLobbyPage {
    Q_OBJECT

public:
    explicit CChatPage(QWidget* parent = nullptr);

    std::u16string fontName;
    // Points.
    int size = 0;
    bool bold = false;
    bool italic = false;

    void OnInitDialog() override;

    // Takes the font chosen in the font dialog: its family, its size in whole points, bold only
    // for the weight Bold exactly (a semibold font is not bold), italic.
    void TakeFont(const QFont& font);

private:
    void ChangeFont();
    void Show();

    QLabel* name_;
    QLabel* sizeText_;
};
