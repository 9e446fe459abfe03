// The modal dialog "認証" that asks for an ID and a password for the HTTP client.
#pragma once

#include "common/foundation/HTTPAuthorization.h"

#include <QDialog>

#include <string>

class QLabel;
class QLineEdit;

// The controls carry their ids as object names: "1118" the realm text, "1001" the ID edit,
// "1002" the password edit (its characters hidden), "1" OK, "2" キャンセル. The ID and password
// last accepted with OK are kept in memory only, and shown again at the next prompt.
// User-interface thread only.
class CHTTPAuthorizationDialog : public QDialog, public HTTPAuthorization {
    Q_OBJECT

public:
    static constexpr int kRealmText = 1118;
    static constexpr int kIdEdit = 1001;
    static constexpr int kPasswordEdit = 1002;

    explicit CHTTPAuthorizationDialog(QWidget* parent = nullptr);
    ~CHTTPAuthorizationDialog() override;

    // Shows `realm` (as plain text) over the kept ID and password; on OK copies what was entered
    // into `id` and `password`, keeps it and returns true; on Cancel leaves both as they were and
    // returns false.
    bool Authorize(const std::u16string& realm, std::u16string& id, std::u16string& password) override;

    // Shows the dialog modally: 1 for OK, 2 for Cancel (Esc, closing the window).
    int DoModal();

protected:
    // Moves the realm text, the ID and the password into the controls, or with `save` the two
    // entered texts back into the members.
    virtual void DoDataExchange(bool save);

private:
    std::u16string id_;
    std::u16string password_;
    std::u16string realm_;
    QLabel* realmLabel_;
    QLineEdit* idEdit_;
    QLineEdit* passwordEdit_;
};
