// The constants object: the player colours and the command-line option map.
#include "common/version/PellumConst.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Comparing whole vectors fixes the order and the number of the colours together, because vectors
// of different sizes are never equal.
TEST(PellumConst, PlayerColoursByRosterPosition) {
    const PellumConst* constants = PellumConst::GetInstance();
    const std::vector<Color> expected = {Color(245, 98, 5), Color(84, 230, 114), Color(195, 251, 13),
                                         Color(67, 179, 228), Color(224, 57, 210)};
    EXPECT_EQ(constants->GetPlayerColors(), expected);
    EXPECT_EQ(constants->GetPlayerColor(4), Color(224, 57, 210));
    // The count used as an index must be refused with an exception.
    EXPECT_THROW(constants->GetPlayerColor(PellumConst::kPlayerColorCount), std::out_of_range);
}

TEST(PellumConst, OptionsAreStoredReplacedAndReadAsEmptyWhenAbsent) {
    PellumConst* constants = PellumConst::GetInstance();
    // The instance is shared, so this holds only while nothing earlier in the process has set
    // "single".
    EXPECT_EQ(constants->GetOption(u"single"), u"");
    constants->SetOption(u"connect", u"on");
    constants->SetOption(u"connect", u"192.168.0.5");
    EXPECT_EQ(constants->GetOption(u"connect"), u"192.168.0.5");
    EXPECT_EQ(constants->GetOption(u"Connect"), u"") << "names are compared exactly";
}

} // namespace
