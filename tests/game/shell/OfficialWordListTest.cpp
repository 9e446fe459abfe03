// The rule page's official word list lookup against nginx on a loopback port: the address the
// server names, answers that are refused, a failed connection, and the proxy typed on the network
// page before the sheet is accepted.
#include "common/foundation/HTTP.h"
#include "common/foundation/NetworkHelper.h"
#include "game/shell/CNetworkPage.h"
#include "game/shell/CRulePage.h"
#include "platform/Utf8.h"
#include "tests/game/shell/ShellTestSupport.h"
#include "tests/support/NetworkTestSupport.h"
#include "tests/support/NginxServer.h"

#include <QComboBox>

#include <chrono>

namespace {

using namespace shelltest;

constexpr char kScript[] = "/quellan/word_location.pl";

class OfficialWordList : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        config_->GetHTTP()->timeout = std::chrono::milliseconds(5000);
        config_->wordLocationUrl = FromUtf8(server_.Url(kScript));
    }

    // Picks "[公式ワードサーバ]" as the user does and returns the combo's text afterwards.
    static std::string Pick(CConfigSheet& sheet) {
        QComboBox& words = Control<QComboBox>(sheet.GetRulePage(), "1027");
        EXPECT_EQ(words.itemText(0), QStringLiteral("[公式ワードサーバ]"));
        words.setCurrentIndex(0);
        emit words.activated(0);
        EXPECT_EQ(words.currentIndex(), words.count() - 1);
        return words.currentText().toStdString();
    }

    NetworkState network_;
    NginxServer server_;
};

TEST_F(OfficialWordList, TheAddressTheServerNamesIsAddedSelectedAndTakenAtOk) {
    const std::string list = server_.Url("/quellan/words.txt");
    server_.Serve("quellan/word_location.pl", list + "\r\n");
    int items = 0;
    RunSheet([&](CConfigSheet& sheet) {
        EXPECT_EQ(Pick(sheet), list);
        // Each pick asks again and adds the answer again.
        EXPECT_EQ(Pick(sheet), list);
        items = Control<QComboBox>(sheet.GetRulePage(), "1027").count();
        Click(sheet, "1");
    });
    EXPECT_EQ(items, 3);
    EXPECT_EQ(ToUtf8(config_->GetWord()), list);
}

TEST_F(OfficialWordList, AnswersThatAreNoHttpAddressGiveTheFailureItem) {
    struct Case {
        const char* name;
        std::string body;
    };
    const Case cases[] = {
        {"a file path", "word\\word.txt"},
        {"another scheme", "https://www.halvex.example/word.txt"},
        {"a local file", "file:///etc/passwd"},
        {"upper-case scheme", "HTTP://www.halvex.example/word.txt"},
        {"a blank inside", "http://www.halvex.example/my words.txt"},
        {"two lines", "http://one.example/a.txt\r\nhttp://two.example/b.txt\r\n"},
        {"no host", "http:///word.txt"},
        {"empty", ""},
        {"not Shift-JIS", "http://\x82\xff/\x80"},
    };
    RunSheet([&](CConfigSheet& sheet) {
        for (const Case& c : cases) {
            server_.Serve("quellan/word_location.pl", c.body);
            EXPECT_EQ(Pick(sheet), "検索に失敗しました") << c.name;
        }
        // A missing script: nginx's error page is no address either.
        config_->wordLocationUrl = FromUtf8(server_.Url("/quellan/missing.pl"));
        EXPECT_EQ(Pick(sheet), "検索に失敗しました");
        Click(sheet, "2");
    });
    // None of these was a network failure: the address functions stay bound.
    EXPECT_TRUE(NetworkHelper::GetAddressInfoFunctions().AllPresent());
}

TEST_F(OfficialWordList, AFailedConnectionGivesTheFailureItemAndReleasesTheNetwork) {
    config_->wordLocationUrl =
        FromUtf8("http://127.0.0.1:" + std::to_string(ServerProcess::FreePort()) + kScript);
    LogCapture log;
    RunSheet([&](CConfigSheet& sheet) {
        EXPECT_EQ(Pick(sheet), "検索に失敗しました");
        Click(sheet, "1");
    });
    EXPECT_EQ(config_->GetWord(), u"検索に失敗しました");
    EXPECT_FALSE(NetworkHelper::GetAddressInfoFunctions().AllPresent());
    EXPECT_EQ(log.Texts(kLogFailure, "CRulePage: 公式ワードサーバの検索に失敗[").size(), 1u);
}

TEST_F(OfficialWordList, TheProxyTypedOnTheNetworkPageIsUsedBeforeOk) {
    // The lookup's own host never resolves; only the proxy (nginx, which answers a request for a
    // whole URL from its files) can answer it.
    config_->wordLocationUrl = u"http://www.halvex.example/quellan/word_location.pl";
    const std::string list = "http://www.halvex.example/quellan/words.txt";
    server_.Serve("quellan/word_location.pl", list);
    RunSheet([&](CConfigSheet& sheet) {
        ChoosePage(sheet, CConfigSheet::kNetworkPage);
        CNetworkPage& network = sheet.GetNetworkPage();
        Type(Control<QLineEdit>(network, "1119"), QStringLiteral("127.0.0.1"));
        Type(Control<QLineEdit>(network, "1128"), QString::number(server_.Port()));
        ChoosePage(sheet, CConfigSheet::kRulePage);
        EXPECT_EQ(Pick(sheet), list);
        Click(sheet, "2");
    });
}

} // namespace
