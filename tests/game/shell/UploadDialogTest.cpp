// The score upload dialog against scripted ranking servers on loopback: the controls for each
// mode, what is posted and how every failure is shown, the ranking page, and the account kept for
// the run.
#include "common/foundation/Crypt.h"
#include "common/foundation/HTTP.h"
#include "common/foundation/KanjiConvert.h"
#include "common/foundation/NetworkHelper.h"
#include "common/version/GameFixedValues.h"
#include "game/core/PellumConfig.h"
#include "game/core/Ranking.h"
#include "game/shell/CUploadDialog.h"
#include "game/shell/UploadForm.h"
#include "input/InputMethodManager.h"
#include "platform/Utf8.h"
#include "tests/game/core/ScoreFileSupport.h"
#include "tests/support/ChooseFile.h"
#include "tests/support/LogCapture.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TempDir.h"
#include "tests/support/WhenShown.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Records what the dialog would show and open instead of showing and opening it.
class RecordingUploadDialog final : public CUploadDialog {
public:
    using CUploadDialog::CUploadDialog;

    // Texts in the order the dialog would have shown them. The tests compare the whole vector, so
    // an extra, missing or reordered message fails as surely as a wrong one.
    std::vector<std::u16string> messages;
    std::vector<QUrl> opened;

protected:
    void ShowMessage(const std::u16string& text) override { messages.push_back(text); }
    // Reports success, so the dialog carries on as if a browser had taken the address.
    bool OpenAddress(const QUrl& address) override {
        opened.push_back(address);
        return true;
    }
};

// Looks a control up by type and object name. Googletest's fatal assertions work only in functions
// returning void, so a missing control is recorded here with its id and null is returned.
template <class T> T* Control(QWidget& dialog, const char* id) {
    T* control = dialog.findChild<T*>(QString::fromLatin1(id));
    EXPECT_NE(control, nullptr) << id;
    return control;
}

// Replaces the whole text in one step without focus or key events, so it also fills edits that the
// current mode hides. The caret and undo checks need real key presses and use QTest instead.
void Type(QWidget& dialog, const char* id, const QString& text) {
    Control<QLineEdit>(dialog, id)->setText(text);
}

// Presses the button from code, so it needs no visible position on screen. Qt ignores the call on
// a disabled button: if the upload button is still disabled, nothing is sent and the expected
// messages stay out.
void Click(QWidget& dialog, const char* id) {
    Control<QAbstractButton>(dialog, id)->click();
}

// The ranking server: answers the lookup with the address of its upload script (or `lookup` when
// set), and a POST with `reply`.
LoopbackServer::Script RankingServer(std::string reply, std::string lookup = "") {
    // Both strings are captured by value because the script runs after this function has returned.
    // Requests are recorded before they are answered, and the method at the start of the request
    // line decides which answer goes out.
    return [reply, lookup](LoopbackServer& server, int fd, int) {
        const std::string request = LoopbackServer::ReadRequest(fd);
        server.Record(request);
        if (request.rfind("GET ", 0) == 0) {
            LoopbackServer::SendAll(fd,
                                    "HTTP/1.0 200 OK\r\n\r\n" +
                                        (lookup.empty() ? server.Url("/cgi/upload.pl") + "\r\n" : lookup));
        } else {
            // Sent as it stands, status line included, so a test scripts an HTTP error simply by
            // passing another reply.
            LoopbackServer::SendAll(fd, reply);
        }
    };
}

// The body is narrowed with ToNarrow, and the tests expect the dialog to show it as the original
// UTF-16 text, so the decoding of the answer is covered too.
const std::string kAccepted =
    "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n" + ToNarrow(u"登録しました。", true);

// Each test gets its own folder, word lists and settings object. The usual course is to write the
// scores, start a server, point the settings at it, call Run, then check the recorded messages and
// requests. Run must come after the settings are in place, since the dialog works from them.
class UploadDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        oldDirectory_ = fs::current_path();
        // Must come before the relative paths below: the word lists, the score file and the
        // settings file are all found from the current folder.
        fs::current_path(dir_.Path());
        fs::create_directories("word");
        // The official list, whose checksum the score rows name as 0x4EB1. A changed word.txt
        // would no longer match those rows.
        fs::copy_file(QUELLAN_SOURCE_DIR "/assets/word/word.txt", "word/word.txt");
        // A list of one word with its reading: readable, but not official, which is what the
        // refusal cases need.
        TempDir::WriteFile("word/mine.txt", ToNarrow(u"犬\r\nいぬ\r\n", true));
        config_ = PellumConfig::GetInstance();
        NetworkHelper::Startup();
    }
    // Dropping the settings object keeps one test's account out of the next. The old folder is
    // restored here, before the members, and with them the temporary folder, are destroyed.
    void TearDown() override {
        PellumConfig::DeleteInstance();
        fs::current_path(oldDirectory_);
    }

    const InputMethod* Method(int id) { return InputMethodManager::GetInstance()->FindFactory(id)->Create(); }

    // A score file of the local ranking holding one game per (word list, method id, speed).
    void WriteScores(const std::vector<score_test::Game>& games) {
        // Run hands the dialog this same file name, so the scores have to be written before it is
        // called.
        TempDir::WriteFile("score.qk", score_test::ScoreFile(games));
    }

    // The score fields the dialog should send: those of the first entry of the list and method
    // as the score file reads back.
    std::string ScoreFields(int crc, int method) {
        // Going through the file, not the list of games, gives the expected text the same rounding
        // and ordering that the dialog's own reading meets. The entry points into the local
        // ranking, so its text is made before returning.
        std::ifstream in("score.qk", std::ios::binary);
        Ranking ranking;
        ranking.Read(in);
        const RankingEntry* entry = UploadForm::FindEntry(ranking, crc, method);
        EXPECT_NE(entry, nullptr);
        return entry == nullptr ? "" : UploadForm::ScoreData(*entry);
    }

    // Runs the dialog modally: `act` works its controls, then "閉じる" closes it.
    RecordingUploadDialog& Run(const std::function<void(RecordingUploadDialog&)>& act) {
        // Replaces the dialog of an earlier Run, so a reference returned before is dead after the
        // next call. Keeping the dialog in the fixture lets a test read its recordings after it
        // has closed.
        dialog_ = std::make_unique<RecordingUploadDialog>();
        dialog_->SetScoreFile(u"score.qk");
        dialog_->SetHTTP(config_->GetHTTP());
        RecordingUploadDialog* dialog = dialog_.get();
        // Has to be registered before DoModal, which blocks until the dialog closes. Capturing
        // `act` by reference works because the callback runs inside that call, while Run's
        // argument is still alive.
        WhenShown<CUploadDialog>([&act, dialog](CUploadDialog&) {
            act(*dialog);
            Click(*dialog, "2");
        });
        // The result is the id of the closing button, so a dialog ended in some other way fails
        // here.
        EXPECT_EQ(dialog_->DoModal(), 2);
        return *dialog_;
    }

    // Fills the account for `mode` with matching passwords.
    static void FillAccount(QWidget& dialog, const char* mode) {
        // The three modes are 1003 for a new account, 1004 for an update and 1007 for a password
        // change. Edit 1006 is the confirmation for a new account but the new password for a
        // change, with 1011 confirming it; giving all three edits the same text satisfies every
        // mode.
        Click(dialog, mode);
        Type(dialog, "1001", QStringLiteral("たろう"));
        Type(dialog, "1002", QStringLiteral("secret7"));
        Type(dialog, "1006", QStringLiteral("secret7"));
        Type(dialog, "1011", QStringLiteral("secret7"));
        Type(dialog, "1012", QStringLiteral("よろしく"));
        Type(dialog, "1013", QStringLiteral("http://taro.example/"));
    }

    // Everything after the first blank line; the 4 skips the two line ends themselves. A request
    // without a blank line gives an empty body.
    static std::string Body(const std::string& request) {
        const size_t end = request.find("\r\n\r\n");
        return end == std::string::npos ? "" : request.substr(end + 4);
    }

    TempDir dir_;
    fs::path oldDirectory_;
    PellumConfig* config_ = nullptr;
    std::unique_ptr<RecordingUploadDialog> dialog_;
};

TEST_F(UploadDialogTest, TheUploadButtonAndThePasswordEditsFollowTheMode) {
    Run([](RecordingUploadDialog& dialog) {
        // The checks run while the dialog is open because isVisible is true only for a control
        // whose window is shown.
        auto* upload = Control<QPushButton>(dialog, "1000");
        // New: handle and password are not enough without the confirmation.
        Click(dialog, "1003");
        Type(dialog, "1001", QStringLiteral("taro"));
        Type(dialog, "1002", QStringLiteral("pw"));
        EXPECT_FALSE(upload->isEnabled());
        Type(dialog, "1006", QStringLiteral("pw"));
        EXPECT_TRUE(upload->isEnabled());
        EXPECT_EQ(Control<QLabel>(dialog, "1008")->text(), QStringLiteral("パスワード"));
        EXPECT_EQ(Control<QLabel>(dialog, "1009")->text(), QStringLiteral("確認"));
        EXPECT_TRUE(Control<QLineEdit>(dialog, "1006")->isVisible());
        EXPECT_FALSE(Control<QLineEdit>(dialog, "1011")->isVisible());
        EXPECT_FALSE(Control<QLabel>(dialog, "1010")->isVisible());

        // Update: the confirmation is hidden and not needed.
        Type(dialog, "1006", QString());
        Click(dialog, "1004");
        // The confirmation was emptied just before the mode changed, so the enabled button shows
        // that an update does not ask for it.
        EXPECT_TRUE(upload->isEnabled());
        EXPECT_FALSE(Control<QLineEdit>(dialog, "1006")->isVisible());
        EXPECT_FALSE(Control<QLabel>(dialog, "1009")->isVisible());

        // Change: the new password and its confirmation are both needed.
        Click(dialog, "1007");
        EXPECT_FALSE(upload->isEnabled());
        EXPECT_EQ(Control<QLabel>(dialog, "1009")->text(), QStringLiteral("変更後のパスワード"));
        EXPECT_TRUE(Control<QLineEdit>(dialog, "1006")->isVisible());
        EXPECT_TRUE(Control<QLineEdit>(dialog, "1011")->isVisible());
        EXPECT_TRUE(Control<QLabel>(dialog, "1010")->isVisible());
        Type(dialog, "1006", QStringLiteral("new"));
        EXPECT_FALSE(upload->isEnabled());
        Type(dialog, "1011", QStringLiteral("new"));
        EXPECT_TRUE(upload->isEnabled());
        // All passwords are filled in at this point, so the handle alone disables the button.
        Type(dialog, "1001", QString());
        EXPECT_FALSE(upload->isEnabled());

        // Typing in the middle of a text keeps the caret there and the edit's undo steps.
        auto* handle = Control<QLineEdit>(dialog, "1001");
        handle->setText(QStringLiteral("taro"));
        // A dialog that wrote the text back on each change would send the caret to the end and
        // clear the undo history. With the caret at 1 in "taro", typing x must give "txaro" with
        // the caret at 2, not 5.
        handle->setCursorPosition(1);
        QTest::keyClick(handle, Qt::Key_X);
        EXPECT_EQ(handle->text(), QStringLiteral("txaro"));
        EXPECT_EQ(handle->cursorPosition(), 2);
        EXPECT_TRUE(handle->isUndoAvailable());

        // The methods in id order, the word list as at construction.
        auto* methods = Control<QComboBox>(dialog, "1046");
        // A failed ASSERT leaves only this lambda; Run still closes the dialog afterwards. The
        // item index equals the method id, which the other tests rely on when they select a method
        // by index.
        ASSERT_EQ(methods->count(), 5);
        EXPECT_EQ(methods->itemText(0), QStringLiteral("Qwerty"));
        EXPECT_EQ(methods->itemText(4), QStringLiteral("Dvorak"));
        EXPECT_EQ(Control<QLineEdit>(dialog, "1027")->text(), QStringLiteral("word\\word.txt"));
    });
}

TEST_F(UploadDialogTest, AnUpdateIsPostedWithItsScoreAndTheServersAnswerShown) {
    // Only the 320 row may be sent. The others are each wrong in one way: 250 is slower, 400
    // belongs to another method and 500 to another word list.
    WriteScores({{0x4EB1, 0, 250}, {0x4EB1, 0, 320}, {0x4EB1, 2, 400}, {0x7D3C, 0, 500}});
    std::vector<std::u16string> hosts;
    try {
        // The form carries the machine's own addresses, so the expected body needs them too. Where
        // the local name does not resolve, the body cannot be predicted and the test is skipped.
        NetworkHelper::GetHostAddresses(NetworkHelper::GetHostName(), hosts);
    } catch (const NetworkHelper::network_error& e) {
        GTEST_SKIP() << "the local host name does not resolve here: " << ToUtf8(e.what());
    }
    LoopbackServer server(RankingServer(kAccepted));
    // Only the lookup address is configured; the dialog has to learn the upload address from the
    // server's answer.
    config_->rankingLocationUrl = FromUtf8(server.Url("/ranking_location.pl"));

    const auto& dialog = Run([](RecordingUploadDialog& dialog) {
        FillAccount(dialog, "1004");
        // This edit is hidden for an update. The ampersand would split the field in two if it were
        // not escaped.
        Type(dialog, "1006", QStringLiteral("hidden&kept"));
        Click(dialog, "1000");
    });
    EXPECT_EQ(dialog.messages, std::vector<std::u16string>{u"登録しました。"});

    const std::vector<std::string> requests = server.Requests();
    // Fatal, since both elements are indexed below. The lookup comes first and the upload second.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].substr(0, requests[0].find("\r\n")), "GET /ranking_location.pl HTTP/1.0");
    EXPECT_EQ(requests[0].find("User-Agent"), std::string::npos);

    const std::string& post = requests[1];
    EXPECT_EQ(post.substr(0, post.find("\r\n")), "POST /cgi/upload.pl HTTP/1.0");
    EXPECT_NE(post.find("\r\nUser-Agent: Quellan uploader\r\n"), std::string::npos) << post;
    // The expected body is built by UploadForm itself, so the comparison checks which values the
    // dialog puts into the form, while the literal checks below pin parts of the format.
    UploadForm form;
    form.handle = u"たろう";
    form.password = u"secret7";
    form.password2 = u"hidden&kept";
    form.password3 = u"secret7";
    form.comment = u"よろしく";
    form.url = u"http://taro.example/";
    form.mode = UploadForm::kUpdate;
    form.hosts = hosts;
    // The best Qwerty game of the official list; the hidden confirmation still goes out.
    const std::string score = ScoreFields(0x4EB1, 0);
    // Guards the expectation: without it, the wrong row could be picked on both sides and the
    // bodies would still agree.
    EXPECT_NE(score.find("&speed=320&"), std::string::npos) << score;
    EXPECT_EQ(Body(post), form.Body(score));
    EXPECT_NE(Body(post).find("&password2=hidden%26kept&"), std::string::npos);
}

TEST_F(UploadDialogTest, AStatusOtherThan200IsShownAsCodeAndReason) {
    WriteScores({{0x4EB1, 3, 250}});
    const struct {
        std::string reply;
        std::u16string shown;
    } cases[] = {
        {"HTTP/1.0 503 Service Unavailable\r\n\r\nbusy", u"503 Service Unavailable"},
        {"HTTP/1.0 403 Forbidden\r\n\r\n", u"403 Forbidden"},
    };
    // Each case has its own server, so the lookup address must be set again every time. The text
    // shown is the status line without the HTTP version; the body "busy" must not appear.
    for (const auto& c : cases) {
        LoopbackServer server(RankingServer(c.reply));
        config_->rankingLocationUrl = FromUtf8(server.Url("/ranking_location.pl"));
        const auto& dialog = Run([](RecordingUploadDialog& dialog) {
            FillAccount(dialog, "1003");
            Control<QComboBox>(dialog, "1046")->setCurrentIndex(3);
            Click(dialog, "1000");
        });
        EXPECT_EQ(dialog.messages, std::vector<std::u16string>{c.shown});
        // One lookup and one upload: an error status is not followed by another attempt.
        EXPECT_EQ(server.Requests().size(), 2u);
    }
}

TEST_F(UploadDialogTest, WhatStopsAnUploadIsShownAndNothingIsPosted) {
    // kDamaged: scrambled over once more, as with a seed of another program; kCutShort: a line
    // that is not Shift-JIS text after the game's row.
    enum ScoreFile { kGood, kMissing, kDamaged, kCutShort };
    const std::u16string accepted = u"登録しました。";
    // Each row spoils one thing and leaves the rest valid. The prefix in `posted` also tells
    // whether a score went out: with one the body begins with wordcrc, where 20145 is 0x4EB1 in
    // decimal, and without one it begins with id.
    const struct {
        const char* name;
        const char* mode;
        std::u16string wordFile;
        int method;
        ScoreFile scoreFile;
        const char* confirmation; // typed over the matching one; null: kept
        std::vector<std::u16string> shown;
        const char* posted; // how the body begins; null: nothing posted
    } cases[] = {
        {"passwords differ",
         "1003",
         u"word\\word.txt",
         0,
         kGood,
         "other",
         {CUploadDialog::kPasswordMismatch},
         nullptr},
        {"list not official",
         "1003",
         u"word\\mine.txt",
         0,
         kGood,
         nullptr,
         {CUploadDialog::kNotOfficial},
         nullptr},
        {"list missing",
         "1004",
         u"word\\none.txt",
         0,
         kGood,
         nullptr,
         {u"word\\none.txt がありません。"},
         nullptr},
        {"score file missing",
         "1004",
         u"word\\word.txt",
         0,
         kMissing,
         nullptr,
         {CUploadDialog::kScoreFileUnreadable},
         nullptr},
        // A file the game cannot read holds no score; the rows before text that is not
        // Shift-JIS are read as the game reads them.
        {"score file damaged",
         "1004",
         u"word\\word.txt",
         0,
         kDamaged,
         nullptr,
         {CUploadDialog::kNoData},
         nullptr},
        {"score file cut short by bad text",
         "1004",
         u"word\\word.txt",
         0,
         kCutShort,
         nullptr,
         {accepted},
         "wordcrc=20145&speed=250&"},
        {"no score for the method",
         "1003",
         u"word/word.txt",
         2,
         kGood,
         nullptr,
         {CUploadDialog::kNoData},
         nullptr},
        // A password change goes out without score fields, whatever kept the score back.
        {"change, list not official",
         "1007",
         u"word\\mine.txt",
         0,
         kGood,
         nullptr,
         {CUploadDialog::kNotOfficial, accepted},
         "id="},
        {"change, no score", "1007", u"word\\word.txt", 2, kGood, nullptr, {accepted}, "id="},
        {"change, score file damaged", "1007", u"word\\word.txt", 0, kDamaged, nullptr, {accepted}, "id="},
    };
    for (const auto& c : cases) {
        // Removes the previous case's file, which would otherwise serve the case that needs it
        // missing. Removing a file that is not there is no error.
        fs::remove("score.qk");
        if (c.scoreFile != kMissing) {
            WriteScores({{0x4EB1, 0, 250}});
        }
        if (c.scoreFile == kDamaged || c.scoreFile == kCutShort) {
            const auto scramble = [](const std::string& bytes, std::uint32_t seed) {
                std::istringstream in(bytes);
                std::ostringstream out;
                Crypt(seed).Encode(in, out);
                return out.str();
            };
            // The file on disk is already scrambled. For kDamaged another seed goes over it, so
            // the game's seed no longer yields its text. For kCutShort the game's seed is applied
            // once to get the plain text, a line is added and the seed is applied again. Byte 0x82
            // opens a two-byte Shift-JIS character, and a carriage return cannot complete one.
            const std::string file = TempDir::ReadFile("score.qk");
            TempDir::WriteFile("score.qk",
                               c.scoreFile == kDamaged
                                   ? scramble(file, 0x1234)
                                   : scramble(scramble(file, GameFixedValues::kScoreFileSeed) + "\x82\r\n",
                                              GameFixedValues::kScoreFileSeed));
        }
        LoopbackServer server(RankingServer(kAccepted));
        config_->rankingLocationUrl = FromUtf8(server.Url("/ranking_location.pl"));
        const auto& dialog = Run([&c](RecordingUploadDialog& dialog) {
            // The cases spell the path with a backslash and with a slash, and both must find the
            // same list.
            Type(dialog, "1027", QString::fromStdU16String(c.wordFile));
            FillAccount(dialog, c.mode);
            Control<QComboBox>(dialog, "1046")->setCurrentIndex(c.method);
            // Must follow FillAccount, which would put the matching password back.
            if (c.confirmation != nullptr) {
                Type(dialog, "1006", QString::fromUtf8(c.confirmation));
            }
            Click(dialog, "1000");
        });
        EXPECT_EQ(dialog.messages, c.shown) << c.name;
        std::string post;
        for (const std::string& request : server.Requests()) {
            if (request.rfind("POST ", 0) == 0) {
                post = request;
            }
        }
        // Checked in both directions: a case that should stop must post nothing, and one that
        // should go through must post.
        EXPECT_EQ(!post.empty(), c.posted != nullptr) << c.name;
        if (c.posted != nullptr) {
            EXPECT_EQ(Body(post).rfind(c.posted, 0), 0u) << c.name << ": " << Body(post);
        }
        if (c.posted != nullptr && std::string(c.mode) == "1007") {
            // Kind and host stand side by side, so no score field has slipped in between them.
            EXPECT_NE(Body(post).find("&kind=change&host="), std::string::npos) << c.name;
        }
    }
}

// The text a request of the test's own makes of the same failure, followed by the clean-up the
// dialog makes after a network failure (later failures read differently after it).
std::u16string FailureOf(const std::u16string& method, const std::u16string& url) {
    // A text no real failure has, so a request that unexpectedly succeeds cannot match what the
    // dialog shows.
    std::u16string text = u"(no failure)";
    try {
        HTTP().Request(method, url);
    } catch (const NetworkHelper::network_error& e) {
        text = e.what();
    }
    NetworkHelper::Cleanup();
    return text;
}

TEST_F(UploadDialogTest, AFailedLookupIsShownAndThePostToNoAddressFailsInTurn) {
    // With a valid list and score, nothing stops the upload before it reaches the network.
    WriteScores({{0x4EB1, 0, 250}});
    int port = 0;
    ::close(LoopbackServer::Listen(1, port)); // a port nobody listens on any more
    config_->rankingLocationUrl =
        u"http://127.0.0.1:" + FromUtf8(std::to_string(port)) + u"/ranking_location.pl";
    // A braced list is evaluated from left to right, so the POST is tried after the first call's
    // clean-up, the same state in which the dialog makes it. Swapping the two could change their
    // texts.
    const std::vector<std::u16string> expected = {FailureOf(u"GET", config_->rankingLocationUrl),
                                                  FailureOf(u"POST", u"")};
    // FailureOf leaves the network helper shut down; this restores what SetUp had started.
    NetworkHelper::Startup();
    const auto& dialog = Run([](RecordingUploadDialog& dialog) {
        FillAccount(dialog, "1003");
        Click(dialog, "1000");
    });
    EXPECT_EQ(dialog.messages, expected);
}

TEST_F(UploadDialogTest, TheRankingPageOpensOnlyAtAWebAddress) {
    // Only http and https addresses are opened, after surrounding blanks and line ends are
    // dropped. A file address, a bare path and a blank answer are refused with a message.
    const struct {
        std::string lookup; // the lookup's answer; empty: the lookup fails
        std::vector<QUrl> opened;
        std::vector<std::u16string> shown;
    } cases[] = {
        {"http://rank.example/quellan/?top=1\r\n",
         {QUrl(QStringLiteral("http://rank.example/quellan/?top=1"))},
         {}},
        {"  https://rank.example/  ", {QUrl(QStringLiteral("https://rank.example/"))}, {}},
        {"file:///etc/passwd", {}, {CUploadDialog::kNotRankingPage}},
        {"/usr/bin/xterm", {}, {CUploadDialog::kNotRankingPage}},
        {"\r\n", {}, {CUploadDialog::kNotRankingPage}},
    };
    for (const auto& c : cases) {
        LoopbackServer server(RankingServer(kAccepted, c.lookup));
        config_->rankingLocationUrl = FromUtf8(server.Url("/ranking_location.pl"));
        const auto& dialog = Run([](RecordingUploadDialog& dialog) { Click(dialog, "1005"); });
        // Both recordings are compared, so a refused address must open nothing and also say why,
        // and an accepted one must open without a message.
        EXPECT_EQ(dialog.opened, c.opened) << c.lookup;
        EXPECT_EQ(dialog.messages, c.shown) << c.lookup;
    }

    // After a failed lookup nothing opens; the failure is shown.
    int port = 0;
    ::close(LoopbackServer::Listen(1, port));
    config_->rankingLocationUrl =
        u"http://127.0.0.1:" + FromUtf8(std::to_string(port)) + u"/ranking_location.pl";
    const std::u16string failure = FailureOf(u"GET", config_->rankingLocationUrl);
    NetworkHelper::Startup();
    const auto& dialog = Run([](RecordingUploadDialog& dialog) { Click(dialog, "1005"); });
    EXPECT_TRUE(dialog.opened.empty());
    // Just one failure, unlike the upload: no second request follows the failed lookup.
    EXPECT_EQ(dialog.messages, std::vector<std::u16string>{failure});
}

TEST_F(UploadDialogTest, TheAccountIsKeptForTheRunAndThePasswordNeverLeavesMemoryInTheClear) {
    WriteScores({{0x4EB1, 4, 250}});
    LoopbackServer server(RankingServer(kAccepted));
    config_->rankingLocationUrl = FromUtf8(server.Url("/ranking_location.pl"));
    // Has to exist before the dialog runs in order to catch the lines logged during the upload.
    LogCapture log;
    Run([](RecordingUploadDialog& dialog) {
        FillAccount(dialog, "1003");
        Control<QComboBox>(dialog, "1046")->setCurrentIndex(4);
        Click(dialog, "1000");
    });
    EXPECT_EQ(config_->uploaderId, u"たろう");
    EXPECT_EQ(config_->uploaderKind, 0);
    EXPECT_EQ(config_->uploaderComment, u"よろしく");
    EXPECT_EQ(config_->uploaderUrl, u"http://taro.example/");
    EXPECT_EQ(config_->uploaderInputMethod, 4);
    // Kept scrambled, as hex of its Shift-JIS bytes: never the typed text.
    EXPECT_EQ(config_->uploaderPassword.size(), 14u);
    EXPECT_EQ(config_->uploaderPassword.find(u"secret7"), std::u16string::npos);
    for (const LogCapture::Line& line : log.Lines()) {
        EXPECT_EQ(line.text.find("secret7"), std::string::npos) << line.text;
    }

    // The next opening in the same run shows the account again; confirmations are not kept.
    Run([](RecordingUploadDialog& dialog) {
        EXPECT_EQ(Control<QLineEdit>(dialog, "1001")->text(), QStringLiteral("たろう"));
        EXPECT_EQ(Control<QLineEdit>(dialog, "1002")->text(), QStringLiteral("secret7"));
        EXPECT_EQ(Control<QLineEdit>(dialog, "1006")->text(), QString());
        EXPECT_TRUE(Control<QRadioButton>(dialog, "1003")->isChecked());
        EXPECT_EQ(Control<QComboBox>(dialog, "1046")->currentIndex(), 4);
        EXPECT_EQ(Control<QLineEdit>(dialog, "1002")->echoMode(), QLineEdit::Password);
    });

    // The settings file never holds it; after a restart the password is empty.
    config_->Write();
    const std::string file = TempDir::ReadFile("Quellan_u.ini");
    // The settings file is UTF-16, so the name is sought with a zero byte between its letters. The
    // length is given because a C string would end at the first zero: 8 letters and 7 zeros make
    // 15. Finding this name first proves that the search works, so the missing password name below
    // means something.
    EXPECT_NE(file.find("U\0p\0l\0o\0a\0d\0e\0r", 0, 15), std::string::npos);
    EXPECT_EQ(file.find("P\0a\0s\0s\0w\0o\0r\0d", 0, 15), std::string::npos);
    // Deleting the settings object and reading the file into a new one stands for a restart: only
    // what was written survives.
    PellumConfig::DeleteInstance();
    config_ = PellumConfig::GetInstance();
    config_->Read();
    Run([](RecordingUploadDialog& dialog) {
        EXPECT_EQ(Control<QLineEdit>(dialog, "1001")->text(), QStringLiteral("たろう"));
        EXPECT_EQ(Control<QLineEdit>(dialog, "1002")->text(), QString());
    });
}

TEST_F(UploadDialogTest, StoredValuesNamingNoModeOrMethodOpenAsTheFirst) {
    config_->uploaderKind = 7;
    // There are five methods, with ids 0 to 4, so 12 names none.
    config_->uploaderInputMethod = 12;
    Run([](RecordingUploadDialog& dialog) {
        EXPECT_TRUE(Control<QRadioButton>(dialog, "1003")->isChecked());
        EXPECT_EQ(Control<QComboBox>(dialog, "1046")->currentIndex(), 0);
    });
    // The dialog was only opened and closed, so the corrected values are stored without an upload.
    EXPECT_EQ(config_->uploaderKind, 0);
    EXPECT_EQ(config_->uploaderInputMethod, 0);
}

TEST_F(UploadDialogTest, TheBrowseButtonTakesTheChosenWordList) {
    const std::string chosen = (fs::current_path() / "word" / "mine.txt").string();
    Run([&chosen](RecordingUploadDialog& dialog) {
        // Registered before the click because the click does not return until the file dialog has
        // closed.
        WhenShown<QFileDialog>([&chosen](QFileDialog& files) {
            // Both sides are made canonical because the temporary folder may be reached through a
            // symbolic link, which would make equal folders compare as different.
            EXPECT_EQ(fs::canonical(files.directory().absolutePath().toStdString()),
                      fs::canonical(fs::current_path() / "word"));
            ChooseFile(files, QString::fromStdString(chosen));
            // QFileDialog makes accept protected. The call through QDialog is allowed and, being
            // virtual, still runs the file dialog's own version.
            static_cast<QDialog&>(files).accept(); // as the OK button does
        });
        Click(dialog, "1026");
        EXPECT_EQ(Control<QLineEdit>(dialog, "1027")->text(), QString::fromStdString(chosen));
    });
}

} // namespace
