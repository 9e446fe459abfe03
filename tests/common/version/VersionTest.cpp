// The version holder: effective and current version, lowering, and the notice texts.
#include "common/version/Version.h"
#include "common/version/PellumConst.h"
#include "common/version/VersionPellum.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// A notice is the heading followed by one fragment per lost feature. Each fragment begins with its
// own line break, so plain concatenation gives the expected text.
const std::u16string kHeading = u"相手のバージョンに合わせます。以下の機能は利用できません。";
const std::u16string kShe = u"\n・ローマ字の「SHE」入力";
const std::u16string kQwertyC = u"\n・Qwertyの「CA，CI，CU，CE，CO」入力";
const std::u16string kDvorakC = u"\n・Dvorakの「CA，CI，CU，CE，CO」入力";
const std::u16string kEnglish = u"\n・英語キーボード\n・入力方式カスタマイズの送信";
const std::u16string kJya = u"\n・ローマ字の「JYA，JYU，JYO」入力";

TEST(Version, NoticeByEffectiveVersion) {
    struct Case {
        int effective;
        std::u16string notice;
    };
    // Neighbouring rows bracket each threshold: JYA is lost from 200 down, the English keyboard
    // from 199, Dvorak from 182, Qwerty from 181 and SHE from 171. 250 shows that
    // SetEffectiveVersion takes a value above the current version.
    const Case cases[] = {
        {203, u""},
        {250, u""},
        {202, u""},
        {201, u""},
        {200, kHeading + kJya},
        {199, kHeading + kEnglish + kJya},
        {183, kHeading + kEnglish + kJya},
        {182, kHeading + kDvorakC + kEnglish + kJya},
        {181, kHeading + kQwertyC + kDvorakC + kEnglish + kJya},
        {172, kHeading + kQwertyC + kDvorakC + kEnglish + kJya},
        {171, kHeading + kShe + kQwertyC + kDvorakC + kEnglish + kJya},
        {152, kHeading + kShe + kQwertyC + kDvorakC + kEnglish + kJya},
    };
    for (const Case& c : cases) {
        VersionPellum v;
        v.SetEffectiveVersion(c.effective);
        EXPECT_EQ(v.GetVersion(), c.effective);
        EXPECT_EQ(v.GetCurrentVersion(), 203);
        EXPECT_EQ(v.GetNotice(), c.notice) << c.effective;
    }
}

// The return value tells whether the version changed, so both an equal and a higher argument give
// false.
TEST(Version, LowerOnlyGoesDown) {
    VersionPellum v;
    EXPECT_EQ(v.GetVersion(), 203);
    EXPECT_FALSE(v.LowerEffectiveVersion(204));
    EXPECT_EQ(v.GetVersion(), 203);
    EXPECT_FALSE(v.LowerEffectiveVersion(203));
    EXPECT_TRUE(v.LowerEffectiveVersion(190));
    EXPECT_EQ(v.GetVersion(), 190);
    EXPECT_FALSE(v.LowerEffectiveVersion(200));
    EXPECT_EQ(v.GetVersion(), 190);
    EXPECT_TRUE(v.LowerEffectiveVersion(151));
    EXPECT_EQ(v.GetVersion(), 151);
}

// The threads count down to 150, 151, 152 and 153. Comparing and storing must be one step:
// otherwise a thread could overwrite 150 with a higher value it had compared earlier.
TEST(Version, ConcurrentLoweringKeepsTheLowest) {
    VersionPellum v;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&v, t] {
            for (int i = 203; i >= 150 + t; --i) {
                v.LowerEffectiveVersion(i);
            }
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    EXPECT_EQ(v.GetVersion(), 150);
}

TEST(PellumConst, OneInstanceStartingAtTheCurrentVersion) {
    PellumConst* first = PellumConst::GetInstance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, PellumConst::GetInstance());
    EXPECT_EQ(first->GetVersion().GetCurrentVersion(), 203);
    EXPECT_EQ(first->EffectiveVersion(), 203);
    first->GetVersion().LowerEffectiveVersion(199);
    EXPECT_EQ(PellumConst::GetInstance()->EffectiveVersion(), 199);
    // The lowered version would otherwise stay in the shared instance and be seen by later tests
    // in the same process.
    first->GetVersion().SetEffectiveVersion(203);
}

} // namespace
