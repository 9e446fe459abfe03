// The settings sheet's page "ネットワーク": the session's service provider and port, and the
// HTTP proxy.
#include "game/shell/CNetworkPage.h"

#include "common/foundation/HTTP.h"
#include "common/framework/DirectPlay.h"
#include "game/shell/DataExchange.h"
#include "game/shell/DialogControls.h"
#include "game/shell/ShellMessage.h"
#include "platform/session/SessionTypes.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QVBoxLayout>

// Shows the network settings and moves them between the controls and the public members, with
// Update as the hub. Fill has to run before OnInitDialog, because the list rows are built from the
// provider vector and carry indexes into it. OnInitDialog empties the list and calls Update, which
// saves the proxy, refills the list and enables the port controls for TCP/IP alone. A new
// selection runs Update again and then records the provider's GUID. The proxy takes a shorter
// path: leaving one of its fields writes it straight to the HTTP client, and OnCancel writes the
// saved one back.
CNetworkPage::CNetworkPage(QWidget* parent)
    : ConfigPage(kTemplateId, QStringLiteral("ネットワーク"), parent) {
    list_ = Named<QListWidget>("1011", this);
    fixBox_ = Named<QCheckBox>("1091", this, QStringLiteral("ポートを固定する(&N)"));
    portEdit_ = Named<QLineEdit>("1003", this);
    portEdit_->setFixedWidth(80);

    auto* proxyBox = new QGroupBox(QStringLiteral("プロキシサーバ"), this);
    proxyHostEdit_ = Named<QLineEdit>("1119", proxyBox);
    proxyPortEdit_ = Named<QLineEdit>("1128", proxyBox);
    proxyPortEdit_->setFixedWidth(80);
    auto* proxyGrid = new QGridLayout(proxyBox);
    proxyGrid->addWidget(BuddyLabel(QStringLiteral("ホスト名(&P)"), proxyHostEdit_, this), 0, 0);
    proxyGrid->addWidget(proxyHostEdit_, 0, 1);
    proxyGrid->addWidget(BuddyLabel(QStringLiteral("ポート番号(&N)"), proxyPortEdit_, this), 1, 0);
    proxyGrid->addWidget(proxyPortEdit_, 1, 1, Qt::AlignLeft);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(BuddyLabel(QStringLiteral("ネットワーク選択(&N)"), list_, this));
    layout->addWidget(list_, 1);
    auto* portRow = new QHBoxLayout;
    portRow->addWidget(fixBox_);
    portRow->addWidget(portEdit_);
    portRow->addStretch();
    layout->addLayout(portRow);
    layout->addWidget(proxyBox);

    connect(list_, &QListWidget::currentRowChanged, this, [this] { Guarded([&] { OnSelectionChanged(); }); });
    proxyHostEdit_->installEventFilter(this);
    proxyPortEdit_->installEventFilter(this);
}

bool CNetworkPage::IsTcpIpName(const std::u16string& name) {
    return name == kTcpIpName || name == kTcpIpNameJapanese;
}

void CNetworkPage::Fill(DirectPlay& play) {
    providers.clear();
    if (!play.GetServers(providers)) {
        // Drops whatever a failed listing left behind, so the loop below finds nothing and
        // chosenProvider keeps its value.
        providers.clear();
        ShowShellMessage(nullptr, kEnumFailed);
    }
    for (const ServerInfo& provider : providers) {
        if (IsTcpIpName(provider.name)) {
            // There is no break, so the last match wins: with matching names at 1 and 3, the GUID
            // of 3 stays.
            chosenProvider = provider.guid;
        }
    }
}

void CNetworkPage::DoDataExchange(DataExchange& dx) {
    dx.Check(fixBox_, fixedPort);
    dx.Text(portEdit_, port, 0, 65535);
    dx.Text(proxyHostEdit_, proxyHost);
    dx.Text(proxyPortEdit_, proxyPort, 0, 65535);
}

void CNetworkPage::OnInitDialog() {
    ConfigPage::OnInitDialog();
    // The list is filled once per showing of the sheet, by the first update.
    const QSignalBlocker blocker(list_);
    // Clearing can signal a row change, which would run Update in the middle of the set-up. The
    // blocker in Update restores this blocked state when it ends.
    list_->clear();
    Update();
}

const ServerInfo* CNetworkPage::SelectedProvider() const {
    const QListWidgetItem* item = list_->currentItem();
    if (item == nullptr || !item->isSelected()) {
        return nullptr;
    }
    const int index = item->data(Qt::UserRole).toInt();
    // The pointer leads into the vector, so it is good only until providers changes. The range
    // check covers a row whose index no longer fits after another Fill.
    return index >= 0 && index < static_cast<int>(providers.size()) ? &providers[index] : nullptr;
}

void CNetworkPage::Update() {
    UpdateData(true);
    savedProxyHost_ = proxyHost;
    savedProxyPort_ = proxyPort;
    // Returns before the list is filled, so after OnInitDialog it stays empty here. The proxy is
    // saved by then.
    if (lobbyMode || !networkEnabled) {
        list_->setEnabled(false);
        fixBox_->setEnabled(false);
        portEdit_->setEnabled(false);
        return;
    }
    // Without this, setCurrentRow below would re-enter this method through OnSelectionChanged.
    const QSignalBlocker blocker(list_);
    bool decidePort = true;
    if (list_->count() == 0) {
        int chosen = 0;
        for (int i = 0; i < static_cast<int>(providers.size()); ++i) {
            auto* item = new QListWidgetItem(QString::fromStdU16String(providers[i].name), list_);
            item->setData(Qt::UserRole, i);
            if (IsTcpIpName(providers[i].name)) {
                // Same rule as in Fill, the last TCP/IP name; without one, row 0 is selected. Rows
                // are added in order to an empty list, so i is also the row.
                chosen = i;
            }
        }
        if (list_->count() > 0) {
            list_->setCurrentRow(chosen);
        }
    } else if (SelectedProvider() == nullptr) {
        // The port controls keep their state until the next update.
        list_->setCurrentRow(0);
        decidePort = false;
    }
    if (decidePort) {
        const ServerInfo* selected = SelectedProvider();
        const bool tcpIp = selected != nullptr && selected->guid == platform::session::kTcpIpProvider;
        fixBox_->setEnabled(tcpIp);
        portEdit_->setEnabled(tcpIp);
    }
    list_->setEnabled(true);
}

void CNetworkPage::OnSelectionChanged() {
    // Has to come first: it may move a lost selection to row 0, and that row's provider is then
    // the one recorded.
    Update();
    if (const ServerInfo* selected = SelectedProvider()) {
        chosenProvider = selected->guid;
    }
}

bool CNetworkPage::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut && (watched == proxyHostEdit_ || watched == proxyPortEdit_)) {
        Guarded([&] { ApplyProxy(); });
    }
    return ConfigPage::eventFilter(watched, event);
}

void CNetworkPage::ApplyProxy() {
    if (http == nullptr) {
        return;
    }
    http->proxyServer = proxyHostEdit_->text().toStdU16String();
    // A port that is no number from 0 to 65535 waits for the page's check (leaving the page or
    // OK), which says what is wrong; the client keeps its port meanwhile.
    bool ok = false;
    // Read from the edit itself, not through the data exchange. "8080" is taken; "70000" parses
    // but fails the range, and an empty field fails to parse, so both leave the port alone.
    const int typed = proxyPortEdit_->text().trimmed().toInt(&ok);
    if (ok && typed >= 0 && typed <= 65535) {
        http->proxyPort = typed;
    }
}

void CNetworkPage::OnCancel() {
    if (http != nullptr) {
        http->proxyServer = savedProxyHost_.toStdU16String();
        http->proxyPort = savedProxyPort_;
    }
}
