// The score upload's form as bytes: escaping, the score fields, the account fields in every mode,
// and which local score is chosen.
#include "game/shell/UploadForm.h"
#include "common/foundation/KanjiWriter.h"
#include "game/core/Ranking.h"
#include "input/InputMethodNICOLA.h"
#include "input/InputMethodQwerty.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Checks, against literal byte strings, the form that goes out with a score upload. Entry and
// Account build fixed inputs. ScoreData turns a ranking entry into the score part, Body puts a
// given score part in front of the account fields, and FindEntry picks the entry of a Ranking by
// list and input method. Expected Japanese text is written as Shift-JIS bytes, since the form
// holds UTF-16 text and is converted when it is built.
TEST(UploadForm, OnlyAmpersandAndPercentAreEscaped) {
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"", ""},
        {"a&b", "a%26b"},
        {"100%", "100%25"},
        {"%26", "%2526"},
        {"&&%", "%26%26%25"},
        {"a b=c+d?e/f", "a b=c+d?e/f"},
        {"\x82\xcf\x82\xe9", "\x82\xcf\x82\xe9"}, // Shift-JIS bytes pass as they are
        {std::string("\x00\x7f\xff", 3), std::string("\x00\x7f\xff", 3)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UploadForm::Escape(c.in), c.out) << c.in;
    }
}

// The name mixes both escaped characters with a kana, so one field exercises escaping and
// conversion together. The entry keeps the pointer it is given, so the method must outlive it.
RankingEntry Entry(const InputMethod* method, int wordcrc, int speed) {
    RankingEntry entry;
    entry.version = 203;
    entry.wordcrc = wordcrc;
    entry.name = u"A&B%さ";
    entry.date = DateTime(2008, 1, 2, 3, 4, 5);
    entry.speed = speed;
    entry.accuracy = 97;
    entry.complete = 31;
    entry.inputMethod = method;
    return entry;
}

TEST(UploadForm, TheScoreFieldsOfAnEntry) {
    const InputMethodNICOLA nicola;
    // 0x4EB1 comes out in decimal as 20145, the date is padded with zeros to two digits, and
    // inputmethod=2 is the id of NICOLA.
    const RankingEntry entry = Entry(&nicola, 0x4EB1, 250);
    // Total and check value are the ranking's own (tested with the ranking); the form carries them.
    EXPECT_EQ(UploadForm::ScoreData(entry),
              "wordcrc=20145&speed=250&accuracy=97&complete=31&date=2008/01/02 03:04:05&total=" +
                  std::to_string(entry.GetTotal()) + "&name=A%26B%25\x82\xb3&check=" +
                  std::to_string(entry.GetCheck()) + "&version=203&inputmethod=2");
}

UploadForm Account(int mode) {
    UploadForm form;
    form.handle = u"ぱる&む";
    form.password = u"p%w";
    form.password2 = u"conf";
    form.password3 = u"new2";
    form.comment = u"50% off & more";
    form.url = u"http://me.example/?a=1&b=2";
    form.mode = mode;
    form.hosts = {u"192.0.2.7", u"::1"};
    return form;
}

TEST(UploadForm, EveryAccountFieldIsSentInEveryMode) {
    // A raw & separates fields, while an & inside a value becomes %26. The url's "?a=1&b=2" is
    // therefore sent as "?a=1%26b=2" and stays one field.
    const std::string account = "id=\x82\xcf\x82\xe9%26\x82\xde&password=p%25w&password2=conf&password3=new2"
                                "&comment=50%25 off %26 more&url=http://me.example/?a=1%26b=2&kind=";
    const std::string hosts = "&host=192.0.2.7,::1";
    struct Case {
        int mode;
        std::string score;
        std::string body;
    };
    // The separating & after the score appears only when there is a score: with "" the body starts
    // directly at "id=".
    const Case cases[] = {
        {UploadForm::kNew, "wordcrc=1&speed=2", "wordcrc=1&speed=2&" + account + "new" + hosts},
        // The confirmation edit is hidden in update mode, and still sent.
        {UploadForm::kUpdate, "wordcrc=1&speed=2", "wordcrc=1&speed=2&" + account + "update" + hosts},
        // A password change without a score sends the account fields alone.
        {UploadForm::kChange, "", account + "change" + hosts},
        {UploadForm::kChange, "wordcrc=1", "wordcrc=1&" + account + "change" + hosts},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Account(c.mode).Body(c.score), c.body) << c.mode;
    }

    // Empty fields keep their names in the body, and a form whose mode was not set is sent as
    // kind=new.
    UploadForm empty;
    EXPECT_EQ(empty.Body(""), "id=&password=&password2=&password3=&comment=&url=&kind=new&host=");
    empty.hosts = {u"10.0.0.1"};
    EXPECT_EQ(empty.Body(""), "id=&password=&password2=&password3=&comment=&url=&kind=new&host=10.0.0.1");
}

TEST(UploadForm, TextsTheRankingCannotHoldAreRefused) {
    // 髙 is Shift-JIS but has no JIS form: it may be a password, never a handle or a comment.
    UploadForm form;
    form.password = u"髙";
    EXPECT_EQ(form.Body(""), "id=&password=\xfb\xfc&password2=&password3=&comment=&url=&kind=new&host=");
    form.handle = u"髙";
    EXPECT_THROW(form.Body(""), KanjiWriter::cant_convert);
    // Cleared so that the next exception can only come from the comment.
    form.handle.clear();
    form.comment = u"髙";
    EXPECT_THROW(form.Body(""), KanjiWriter::cant_convert);
    form.comment.clear();
    form.url = u"🙂";
    EXPECT_THROW(form.Body(""), myexception);
}

TEST(UploadForm, TheFirstEntryOfTheListAndMethodInRankingOrderIsChosen) {
    const InputMethodQwerty qwerty;
    const InputMethodNICOLA nicola;
    Ranking ranking;
    ranking.Insert(std::make_unique<RankingEntry>(Entry(&qwerty, 0x4EB1, 200)));
    ranking.Insert(std::make_unique<RankingEntry>(Entry(&qwerty, 0x4EB1, 300)));
    ranking.Insert(std::make_unique<RankingEntry>(Entry(&nicola, 0x4EB1, 400)));
    ranking.Insert(std::make_unique<RankingEntry>(Entry(&qwerty, 0x7D3C, 500)));

    // The 300 entry was inserted after the 200 one, so insertion order does not decide. The 500
    // entry is faster still but belongs to list 0x7D3C.
    const RankingEntry* best = UploadForm::FindEntry(ranking, 0x4EB1, 0);
    ASSERT_NE(best, nullptr);
    EXPECT_EQ(best->speed, 300);
    const RankingEntry* other = UploadForm::FindEntry(ranking, 0x4EB1, 2);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->speed, 400);
    // List 0x7D3C has an entry, but only for method 0; list and method must both match.
    EXPECT_EQ(UploadForm::FindEntry(ranking, 0x7D3C, 2), nullptr);
    EXPECT_EQ(UploadForm::FindEntry(ranking, 0xA158, 0), nullptr);
    EXPECT_EQ(UploadForm::FindEntry(Ranking(), 0x4EB1, 0), nullptr);
}

} // namespace
