// The authorization dialog driven offscreen: OK, Cancel, the kept values, and a prompt from a request.
#include "common/foundation/CommonMessage.h"
#include "common/foundation/HTTP.h"
#include "common/foundation/ui/HTTPAuthorizationQuellan.h"
#include "tests/support/LoopbackServer.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>

namespace {

// What the user sees and does in one showing of the dialog.
struct Showing {
    QString title, realm, id, password;
    QLineEdit::EchoMode passwordEcho = QLineEdit::Normal;
};

// Runs `act` on the authorization dialog once it shows, recording what it showed.
void WhenShown(Showing& seen, std::function<void(QDialog&)> act) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, &seen, act] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<CHTTPAuthorizationDialog*>(widget);
            if (dialog != nullptr && dialog->isVisible()) {
                timer->stop();
                timer->deleteLater();
                seen.title = dialog->windowTitle();
                seen.realm = dialog->findChild<QLabel*>(QStringLiteral("1118"))->text();
                seen.id = dialog->findChild<QLineEdit*>(QStringLiteral("1001"))->text();
                auto* password = dialog->findChild<QLineEdit*>(QStringLiteral("1002"));
                seen.password = password->text();
                seen.passwordEcho = password->echoMode();
                act(*dialog);
                return;
            }
        }
    });
    timer->start(10);
}

// Types into the two edits and presses OK, or presses Cancel.
std::function<void(QDialog&)> Enter(const QString& id, const QString& password) {
    return [id, password](QDialog& dialog) {
        dialog.findChild<QLineEdit*>(QStringLiteral("1001"))->setText(id);
        dialog.findChild<QLineEdit*>(QStringLiteral("1002"))->setText(password);
        dialog.findChild<QPushButton*>(QStringLiteral("1"))->click();
    };
}
std::function<void(QDialog&)> Cancel(const QString& id = QString()) {
    return [id](QDialog& dialog) {
        dialog.findChild<QLineEdit*>(QStringLiteral("1001"))->setText(id); // typed, then cancelled
        dialog.findChild<QPushButton*>(QStringLiteral("2"))->click();
    };
}

TEST(HTTPAuthorizationDialog, OkFillsCancelLeavesAndTheNextPromptShowsTheLastAccepted) {
    CHTTPAuthorizationQuellan dialog;
    HTTPAuthorization& provider = dialog;

    Showing first;
    WhenShown(first, Enter(QStringLiteral("プレイヤー"), QStringLiteral("pa ss")));
    std::u16string id, password;
    EXPECT_TRUE(provider.Authorize(u"Quellan Ranking", id, password));
    EXPECT_EQ(id, u"プレイヤー");
    EXPECT_EQ(password, u"pa ss");
    EXPECT_EQ(first.title, QStringLiteral("認証"));
    EXPECT_EQ(first.realm, QStringLiteral("Quellan Ranking"));
    EXPECT_EQ(first.id, QString());
    EXPECT_EQ(first.passwordEcho, QLineEdit::Password);

    Showing second;
    WhenShown(second, Cancel(QStringLiteral("someone else")));
    std::u16string id2, password2;
    EXPECT_FALSE(provider.Authorize(u"<b>proxy</b>", id2, password2));
    EXPECT_EQ(id2, u"");
    EXPECT_EQ(password2, u"");
    EXPECT_EQ(second.id, QStringLiteral("プレイヤー"));
    EXPECT_EQ(second.password, QStringLiteral("pa ss"));
    EXPECT_EQ(second.realm, QStringLiteral("<b>proxy</b>"));
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("1118"))->textFormat(), Qt::PlainText);

    // A cancelled prompt changed nothing: the third still shows the first accepted values.
    Showing third;
    WhenShown(third, Enter(QStringLiteral("p2"), QStringLiteral("w2")));
    EXPECT_TRUE(provider.Authorize(u"r", id, password));
    EXPECT_EQ(third.id, QStringLiteral("プレイヤー"));
    EXPECT_EQ(id, u"p2");
    EXPECT_EQ(password, u"w2");
}

// What a control shows: a label's or a button's text without its mnemonic mark.
QString ShownText(const QWidget& control) {
    QString text;
    if (const auto* label = qobject_cast<const QLabel*>(&control)) {
        text = label->text();
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(&control)) {
        text = button->text();
    }
    return text.remove(QLatin1Char('&'));
}

// Every text of the dialog is shown whole, and no control covers another or reaches past the
// dialog's edge, in the Latin and the Japanese font of the desktop at two sizes.
TEST(HTTPAuthorizationDialog, EveryTextFitsItsBoxAndNoControlCoversAnother) {
    struct FontKept {
        QFont font = QApplication::font();
        ~FontKept() { QApplication::setFont(font); }
    } desktopFont;
    std::filesystem::create_directories(QUELLAN_BINARY_DIR "/screenshots");
    const std::pair<const char*, int> fonts[] = {
        {"DejaVu Sans", 9}, {"DejaVu Sans", 14}, {"IPAPGothic", 9}, {"IPAPGothic", 14}};
    for (const auto& [family, points] : fonts) {
        SCOPED_TRACE(std::string(family) + " " + std::to_string(points));
        QApplication::setFont(QFont(QString::fromLatin1(family), points));
        CHTTPAuthorizationQuellan dialog;
        Showing seen;
        QList<QWidget*> controls;
        WhenShown(seen, [&controls](QDialog& shown) {
            controls = shown.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
            shown.findChild<QLineEdit*>(QStringLiteral("1001"))->setText(QStringLiteral("player"));
            shown.findChild<QLineEdit*>(QStringLiteral("1002"))->setText(QStringLiteral("secret"));
            if (QApplication::font().pointSize() == 9) {
                shown.grab().save(QStringLiteral(QUELLAN_BINARY_DIR "/screenshots/authorization-%1.png")
                                      .arg(QApplication::font().family().remove(QLatin1Char(' '))));
            }
            shown.findChild<QPushButton*>(QStringLiteral("2"))->click();
        });
        std::u16string id, password;
        dialog.Authorize(u"Quellan Ranking", id, password);
        ASSERT_EQ(controls.size(), 7u);
        for (QWidget* control : controls) {
            const QString text = ShownText(*control);
            SCOPED_TRACE(text.toStdString());
            EXPECT_TRUE(dialog.rect().contains(control->geometry())) << control->objectName().toStdString();
            if (qobject_cast<QLabel*>(control) != nullptr) {
                EXPECT_GE(control->contentsRect().width(), control->fontMetrics().horizontalAdvance(text));
                EXPECT_GE(control->contentsRect().height(), control->fontMetrics().height());
            } else if (qobject_cast<QPushButton*>(control) != nullptr) {
                EXPECT_GT(control->width(), control->fontMetrics().horizontalAdvance(text));
            }
            for (QWidget* other : controls) {
                if (other != control) {
                    EXPECT_FALSE(control->geometry().intersects(other->geometry()))
                        << ShownText(*other).toStdString() << " " << other->objectName().toStdString();
                }
            }
        }
    }
}

TEST(HTTPAuthorizationDialog, AnswersARequestsDemand) {
    LoopbackServer server([](LoopbackServer& self, int fd, int) {
        const std::string request = LoopbackServer::ReadRequest(fd);
        self.Record(request);
        if (request.find("\r\nAuthorization: Basic dXNlcjpzZWNyZXQ=\r\n") != std::string::npos) {
            LoopbackServer::SendAll(fd, "HTTP/1.0 200 OK\r\n\r\nin");
        } else {
            LoopbackServer::SendAll(fd, "HTTP/1.0 401 No\r\nWWW-Authenticate: Basic realm=\"Words\"\r\n\r\n");
        }
    });
    NetworkHelper::Startup();
    CHTTPAuthorizationQuellan dialog;
    HTTP http;
    http.authorization = &dialog;
    Showing shown;
    WhenShown(shown, Enter(QStringLiteral("user"), QStringLiteral("secret")));
    http.Request(u"GET", QString::fromStdString(server.Url("/list.txt")).toStdU16String());
    EXPECT_EQ(http.statusCode, 200);
    EXPECT_EQ(http.GetResponseBody(), "in");
    EXPECT_EQ(shown.realm, QStringLiteral("Words"));

    HTTP other;
    other.authorization = &dialog;
    WhenShown(shown, Cancel());
    try {
        other.Request(u"GET", QString::fromStdString(server.Url("/list.txt")).toStdU16String());
        FAIL() << "a cancelled prompt let the request through";
    } catch (const NetworkHelper::network_error& error) {
        EXPECT_EQ(std::u16string(error.what()), GetCommonMessage(151));
    }
}

} // namespace
