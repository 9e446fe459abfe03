// The keyboard settings read as registry values: scales, value forms and failures.
#include "common/foundation/Registry.h"
#include "platform/KeyboardRepeatNull.h"
#include "platform/Utf8.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

const std::u16string kKeyboard = u"Control Panel\\Keyboard";

} // namespace

TEST(Registry, TheDesktopsRepeatBecomesDelayAndSpeedSteps) {
    struct {
        int delay, interval;
        const char16_t* delayStep;
        const char16_t* speedStep;
    } const cases[] = {
        {660, 40, u"2", u"25"},                          // the X server's defaults: 660 ms, 25 a second
        {500, 33, u"1", u"31"},                          // a common desktop default: 30 a second
        {250, 400, u"0", u"0"},                          // the slowest steps
        {1000, 400, u"3", u"0"},  {100, 5, u"0", u"31"}, // beyond the scales
        {5000, 1000, u"3", u"0"}, {750, 0, u"2", u"31"}, // no interval at all
        {370, 71, u"0", u"13"},                          // 14 a second
    };
    for (const auto& c : cases) {
        platform::KeyboardRepeatNull source({c.delay, c.interval});
        Registry registry(kKeyboard, source);
        EXPECT_EQ(registry.GetString(u"KeyboardDelay"), c.delayStep) << c.delay;
        EXPECT_EQ(registry.GetString(u"KeyboardSpeed"), c.speedStep) << c.interval;
        registry.Close();
    }
}

TEST(Registry, NamesIgnoreCaseAndDWORDsAreTheStoredBytes) {
    platform::KeyboardRepeatNull source({500, 40});
    Registry registry(u"control panel\\KEYBOARD", source);
    EXPECT_EQ(registry.GetString(u"keyboarddelay"), u"1");
    // A string value is stored as UTF-16 with a terminating NUL: "1" fills exactly four bytes.
    EXPECT_EQ(registry.GetDWORD(u"KeyboardDelay"), 0x31u);
    EXPECT_THROW(registry.GetDWORD(u"KeyboardSpeed"), Registry::registry_error) << "\"25\" is six bytes";
    registry.Close();
}

TEST(Registry, FailuresAreRegistryErrors) {
    platform::KeyboardRepeatNull source({500, 40});
    for (const char16_t* key : {u"Control Panel\\Mouse", u"Control Panel", u"", u"Control Panel/Keyboard"}) {
        EXPECT_THROW(Registry(key, source), Registry::registry_error) << ToUtf8(key);
    }
    platform::KeyboardRepeatNull nothing;
    EXPECT_THROW(Registry(kKeyboard, nothing), Registry::registry_error);

    Registry registry(kKeyboard, source);
    EXPECT_THROW(registry.GetString(u"KeyboardRate"), Registry::registry_error);
    EXPECT_EQ(registry.GetString(u"KeyboardSpeed"), u"25") << "a missing value leaves the key open";
    registry.Close();
    EXPECT_THROW(registry.GetString(u"KeyboardSpeed"), Registry::registry_error);
    EXPECT_THROW(registry.Close(), Registry::registry_error);
    try {
        registry.Close();
    } catch (const myexception& e) {
        EXPECT_EQ(std::u16string(e.what()), u"Registry error.");
    }
}

TEST(Registry, WithoutAnXDisplayTheKeyCannotBeOpened) {
    ::unsetenv("DISPLAY");
    EXPECT_THROW(Registry{kKeyboard}, Registry::registry_error);
}
