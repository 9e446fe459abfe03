// The game program's authorization dialog.
#include "common/foundation/ui/HTTPAuthorizationQuellan.h"

CHTTPAuthorizationQuellan::CHTTPAuthorizationQuellan(QWidget* parent) : CHTTPAuthorizationDialog(parent) {}

CHTTPAuthorizationQuellan::~CHTTPAuthorizationQuellan() = default;
