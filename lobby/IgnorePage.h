// The "Ignore List" page of the Customize sheet: the ignore switch and the ignored handles.
#pragma once

#include "lobby/LobbyPage.h"

#include <string>
#include <vector>

class QCheckBox;
class QListWidget;
class QPushButton;

// Controls: ignore on "1052", the sorted handle list "1048" with Add "1049" and Remove "1050".
// The list and Add are enabled only while ignore is on; Remove only then and while an entry is
// selected.
class CIgnorePage final : public CLobbyPage {
    Q_OBJECT

public:
    explicit CIgnorePage(QWidget* parent = nullptr);

    bool ignore = false;
    // After OK in the list's sorted order.
    std::vector<std::u16string> handles;

    void OnInitDialog() override;
    bool OnOK() override;

private:
    void UpdateEnabling();
    void AddHandle();

    QCheckBox* ignore_;
    QListWidget* list_;
    QPushButton* add_;
    QPushButton* remove_;
};
