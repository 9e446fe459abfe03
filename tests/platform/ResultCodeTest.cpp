// The table of result-code names.
#include "platform/ResultCode.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Checks ErrorName, Failed and Succeeded, first on chosen codes and then on the whole table. The
// chosen cases mix named constants with raw values, including codes that have no name. The second
// test expands QUELLAN_RESULT_CODES with a macro of its own, so a row added to the table is
// checked without a change here.
TEST(ResultCode, NamesOfTheCodesTheDevicesReport) {
    // A code without a name comes back as 0x and eight lower-case hex digits, padded with zeros:
    // 0x2A gives 0x0000002a.
    const struct {
        platform::Result code;
        std::u16string name;
    } cases[] = {
        {platform::S_OK, u"S_OK"},
        {platform::E_FAIL, u"E_FAIL"},
        {platform::DDERR_GENERIC, u"E_FAIL"}, // shared codes carry their general name
        {platform::DPNSUCCESS_PENDING, u"E_PENDING"},
        {platform::DDERR_SURFACELOST, u"DDERR_SURFACELOST"},
        {static_cast<platform::Result>(0x887601C2u), u"DDERR_SURFACELOST"},
        {static_cast<platform::Result>(0x8876021Cu), u"DDERR_WASSTILLDRAWING"},
        {static_cast<platform::Result>(0x8007001Eu), u"DIERR_INPUTLOST"},
        {static_cast<platform::Result>(0x80158100u), u"DPNERR_BUFFERTOOSMALL"},
        {static_cast<platform::Result>(0x80158260u), u"DPNERR_HOSTREJECTEDCONNECTION"},
        {platform::D3DERR_NOTAVAILABLE, u"D3DERR_NOTAVAILABLE"},
        {static_cast<platform::Result>(0x88780096u), u"DSERR_BUFFERLOST"},
        {static_cast<platform::Result>(0x80001234u), u"0x80001234"},
        {static_cast<platform::Result>(0x0000002Au), u"0x0000002a"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::ErrorName(c.code), c.name) << std::hex << c.code;
    }
    EXPECT_TRUE(platform::Failed(platform::E_FAIL));
    // Success is wider than equality with S_OK: S_FALSE is another code and still counts.
    EXPECT_TRUE(platform::Succeeded(platform::S_FALSE));
}

TEST(ResultCode, EveryCodeAndNameOfTheTableIsUnique) {
    std::set<platform::Result> codes;
    std::set<std::u16string> names;
    int rows = 0;
// Expanded once for each row. Pasting u onto the code makes the literal unsigned before the cast,
// and u before the stringised name makes it a char16_t literal, so a row must hold a bare name and
// a bare integer literal.
#define QUELLAN_COLLECT(name, code)                                                                          \
    ++rows;                                                                                                  \
    codes.insert(static_cast<platform::Result>(code##u));                                                    \
    names.insert(platform::ErrorName(static_cast<platform::Result>(code##u)));                               \
    EXPECT_EQ(platform::ErrorName(static_cast<platform::Result>(code##u)), u## #name);
    QUELLAN_RESULT_CODES(QUELLAN_COLLECT)
#undef QUELLAN_COLLECT
    EXPECT_EQ(codes.size(), static_cast<size_t>(rows)) << "one name per code";
    // The sets drop duplicates while rows counts them, so a name used twice leaves this set
    // smaller than rows.
    EXPECT_EQ(names.size(), static_cast<size_t>(rows));
}

} // namespace
