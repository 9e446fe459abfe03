// The game program's authorization dialog.
#pragma once

#include "common/foundation/ui/HTTPAuthorizationDialog.h"

// The game's own kind of the dialog, with nothing of its own: the game's application object makes
// one at start-up, hands it to the HTTP client of its settings and deletes it at shut-down.
class CHTTPAuthorizationQuellan final : public CHTTPAuthorizationDialog {
    Q_OBJECT

public:
    explicit CHTTPAuthorizationQuellan(QWidget* parent = nullptr);
    ~CHTTPAuthorizationQuellan() override;
};
