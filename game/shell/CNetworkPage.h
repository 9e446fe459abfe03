// The settings sheet's page "ネットワーク": the session's service provider and port, and the
// HTTP proxy.
#pragma once

#include "common/framework/ServerInfo.h"
#include "game/shell/ConfigPage.h"
#include "platform/Guid.h"

#include <vector>

class DirectPlay;
class HTTP;
class QCheckBox;
class QLineEdit;
class QListWidget;

// Controls by object name: 1011 the service providers, 1091 "ポートを固定する(&N)", 1003 the port
// (0 to 65535), 1119 the proxy host, 1128 the proxy port (0 to 65535).
//
// The proxy fields act at once: when one loses the focus, the typed host and a valid port become
// the HTTP client's proxy, so a word list lookup on the rule page uses them before the sheet is
// accepted; cancelling the sheet puts back the proxy saved at the page's last update. GUI thread
// only.
class CNetworkPage final : public ConfigPage {
    Q_OBJECT

public:
    static constexpr int kTemplateId = 201;
    static constexpr char16_t kEnumFailed[] = u"Can not enum DirectPlay Server.";
    // The names under which the TCP/IP provider is listed.
    static constexpr char16_t kTcpIpName[] = u"DirectPlay8 TCP/IP Service Provider";
    static constexpr char16_t kTcpIpNameJapanese[] = u"DirectPlay8 TCP/IP サービス プロバイダ";

    explicit CNetworkPage(QWidget* parent = nullptr);

    // Lists the layer's service providers again ("Can not enum DirectPlay Server." in a message
    // box when it cannot) and chooses the last one named as the TCP/IP provider; the choice stays
    // when none is.
    void Fill(DirectPlay& play);

    void OnInitDialog() override;
    // The proxy saved at the last update goes back into the HTTP client.
    void OnCancel() override;

    // ---- Members, moved by the sheet ----
    int port = 0;
    int fixedPort = 1;
    QString proxyHost;
    int proxyPort = 0;
    platform::Guid chosenProvider;
    // Network play is chosen (neither single play nor a replay), and the lobby started the game.
    bool networkEnabled = false;
    bool lobbyMode = false;
    // As the layer listed them.
    std::vector<ServerInfo> providers;
    // The settings' HTTP client whose proxy the page sets (not owned).
    HTTP* http = nullptr;

protected:
    void DoDataExchange(DataExchange& exchange) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Update();
    void OnSelectionChanged();
    void ApplyProxy();
    // The provider of the list's selected item, null when none is selected.
    const ServerInfo* SelectedProvider() const;
    static bool IsTcpIpName(const std::u16string& name);

    QListWidget* list_;
    QCheckBox* fixBox_;
    QLineEdit* portEdit_;
    QLineEdit* proxyHostEdit_;
    QLineEdit* proxyPortEdit_;
    QString savedProxyHost_;
    int savedProxyPort_ = 0;
};
