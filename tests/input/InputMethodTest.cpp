// Input methods: identities and companions, the base key translation, the factory manager.
#include "input/InputAutomatonBuilder50.h"
#include "input/InputAutomatonBuilderDvorak.h"
#include "input/InputAutomatonBuilderJISKana.h"
#include "input/InputAutomatonBuilderNICOLA.h"
#include "input/InputAutomatonBuilderQwerty.h"
#include "input/InputMethod50.h"
#include "input/InputMethodCustomDvorak.h"
#include "input/InputMethodCustomNICOLA.h"
#include "input/InputMethodCustomQwerty.h"
#include "input/InputMethodDvorak.h"
#include "input/InputMethodFactory50.h"
#include "input/InputMethodFactoryDvorak.h"
#include "input/InputMethodFactoryJISKana.h"
#include "input/InputMethodFactoryNICOLA.h"
#include "input/InputMethodFactoryQwerty.h"
#include "input/InputMethodJISKana.h"
#include "input/InputMethodManager.h"
#include "input/InputMethodNICOLA.h"
#include "input/InputMethodQwerty.h"
#include "input/InputStringBuilderKana.h"
#include "input/InputStringBuilderRoman.h"
#include "input/RomanCustom.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace {

// Tests the input methods at three levels. Each method is checked for its identity and the helper
// objects it creates, then for how Translate turns raw key events into key codes while it
// remembers the Shift state, and last for how the manager finds factories by id. Press and Release
// build the raw events and Keys reduces the output to its codes. The manager and the method
// instances are shared by the whole process, so the manager tests must release what they create.
KeyEvent Press(KeyCode key, std::uint32_t time = 1000) {
    return KeyEvent{key, 0x80, time, 7, 0x55};
}
// Differs from Press only in the second field: 0x00 for a release, 0x80 for a press.
KeyEvent Release(KeyCode key, std::uint32_t time = 1000) {
    return KeyEvent{key, 0x00, time, 7, 0x55};
}

// Drops all fields but the key, so the translation cases compare codes alone;
// OutputRecordsKeepTheOtherFields checks the rest.
std::vector<KeyCode> Keys(const std::vector<KeyEvent>& events) {
    std::vector<KeyCode> keys;
    for (const KeyEvent& e : events) {
        keys.push_back(e.key);
    }
    return keys;
}

TEST(InputMethod, IdentitiesAndCompanions) {
    InputMethodQwerty qwerty;
    InputMethodJISKana jis;
    InputMethodNICOLA nicola;
    InputMethod50 fifty;
    InputMethodDvorak dvorak;
    struct Case {
        InputMethod* method;
        int id;
        std::u16string name;
        double factor;
        // std::type_info cannot be copied, so the cases hold references; the objects behind typeid
        // last until the program ends.
        const std::type_info& builder;
        const std::type_info& guide;
        const std::type_info& custom;
        const std::type_info& settings;
        bool hasConfig;
    };
    const Case cases[] = {
        {&qwerty, 0, u"Qwerty", 1.0, typeid(InputAutomatonBuilderQwerty), typeid(InputStringBuilderRoman),
         typeid(RomanCustom), typeid(InputMethodCustomQwerty), true},
        {&jis, 1, u"JISかな", 1.5, typeid(InputAutomatonBuilderJISKana), typeid(InputStringBuilderKana),
         typeid(InputCustom), typeid(InputMethodCustom), false},
        {&nicola, 2, u"NICOLA", 1.7, typeid(InputAutomatonBuilderNICOLA), typeid(InputStringBuilderKana),
         typeid(InputCustom), typeid(InputMethodCustomNICOLA), true},
        {&fifty, 3, u"50音かな", 1.5, typeid(InputAutomatonBuilder50), typeid(InputStringBuilderKana),
         typeid(InputCustom), typeid(InputMethodCustom), false},
        {&dvorak, 4, u"Dvorak", 1.0, typeid(InputAutomatonBuilderDvorak), typeid(InputStringBuilderRoman),
         typeid(RomanCustom), typeid(InputMethodCustomDvorak), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.method->GetId(), c.id);
        EXPECT_EQ(c.method->GetName(), c.name);
        EXPECT_DOUBLE_EQ(c.method->GetFactor(), c.factor);
        const auto builder = c.method->CreateAutomatonBuilder();
        const auto guide = c.method->CreateInputStringBuilder();
        const auto custom = c.method->CreateInputCustom();
        const auto settings = c.method->CreateInputMethodCustom();
        // typeid on a dereferenced pointer gives the exact dynamic type. A derived class would not
        // pass for its base, so a RomanCustom where a plain InputCustom is expected fails.
        EXPECT_EQ(typeid(*builder), c.builder) << c.id;
        EXPECT_EQ(typeid(*guide), c.guide) << c.id;
        EXPECT_EQ(typeid(*custom), c.custom) << c.id;
        EXPECT_EQ(typeid(*settings), c.settings) << c.id;
        EXPECT_EQ(settings->HasConfig(), c.hasConfig) << c.id;
        // A new builder is empty until Init.
        EXPECT_EQ(builder->GetKeyText(0x1E), u"") << c.id;
        // Every call makes a new, independent object.
        EXPECT_NE(c.method->CreateInputCustom().get(), custom.get());
    }
}

TEST(InputMethod, BaseTranslation) {
    // An empty out means the event is swallowed, as Shift keys and all releases are here.
    struct Step {
        KeyEvent event;
        std::vector<KeyCode> out;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    // Shift adds 0x100 to the code: with 0x2A held, 0x1E gives 0x11E, and it lasts until both
    // Shift keys are up. Without Shift, keypad keys are mapped to other keys, 0x47 to 0x08, and
    // some results carry the Shift bit themselves, as 0x4E gives 0x127. With Shift held the keypad
    // mapping is not applied: 0x47 gives 0x147, not 0x108.
    const Case cases[] = {
        {"letter", {{Press(0x1E), {0x1E}}, {Release(0x1E), {}}}},
        {"left Shift",
         {{Press(0x2A), {}},
          {Press(0x1E), {0x11E}},
          {Release(0x1E), {}},
          {Release(0x2A), {}},
          {Press(0x1E), {0x1E}}}},
        {"both Shifts, one released",
         {{Press(0x2A), {}},
          {Press(0x36), {}},
          {Release(0x2A), {}},
          {Press(0x1F), {0x11F}},
          {Release(0x36), {}},
          {Press(0x1F), {0x1F}}}},
        {"keypad",
         {{Press(0x47), {0x08}},
          {Press(0x9C), {0x1C}},
          {Press(0x4E), {0x127}},
          {Press(0x37), {0x192}},
          {Press(0x52), {0x0B}},
          {Press(0x4F), {0x02}},
          {Press(0x4A), {0x0C}},
          {Press(0xB5), {0x35}},
          {Press(0x53), {0x34}}}},
        {"keypad with Shift", {{Press(0x36), {}}, {Press(0x47), {0x147}}, {Press(0x9C), {0x19C}}}},
        {"unknown key passes", {{Press(0xC8), {0xC8}}, {Press(0x2A), {}}, {Press(0xC8), {0x1C8}}}},
        {"Shift releases alone", {{Release(0x2A), {}}, {Press(0x10), {0x10}}}},
    };
    for (const Case& c : cases) {
        // Each case gets new methods, so no Shift state carries over from the case before.
        // Elements of an initializer_list cannot be moved out, hence raw pointers that the
        // unique_ptr takes over inside the loop.
        for (InputMethod* method : std::initializer_list<InputMethod*>{
                 new InputMethodQwerty, new InputMethodJISKana, new InputMethod50, new InputMethodDvorak}) {
            std::unique_ptr<InputMethod> owned(method);
            // The steps share one method and depend on order, since each may change the Shift
            // state the next one sees.
            for (const Step& s : c.steps) {
                EXPECT_EQ(Keys(method->Translate(nullptr, s.event)), s.out)
                    << c.name << " method " << method->GetId();
            }
        }
    }
}

TEST(InputMethod, OutputRecordsKeepTheOtherFields) {
    InputMethodQwerty method;
    const KeyEvent in{0x47, 0x80, 123456, 99, 0xABCDEF};
    const std::vector<KeyEvent> out = method.Translate(nullptr, in);
    ASSERT_EQ(out.size(), 1u);
    // Only the key changes, from 0x47 to 0x08; state, time and the two remaining fields pass
    // through.
    EXPECT_EQ(out[0], (KeyEvent{0x08, 0x80, 123456, 99, 0xABCDEF}));
}

TEST(InputMethod, ResetForgetsAShiftWhoseReleaseWasLost) {
    InputMethodDvorak method;
    method.Translate(nullptr, Press(0x2A));
    // Shows that the Shift really is held before the reset, so the last check cannot pass by
    // accident.
    EXPECT_EQ(Keys(method.Translate(nullptr, Press(0x1E))), std::vector<KeyCode>{0x11E});
    method.ResetKeyState(); // the keyboard was acquired again; the Shift release never came
    EXPECT_EQ(Keys(method.Translate(nullptr, Press(0x1E))), std::vector<KeyCode>{0x1E});
}

class InputMethodManagerTest : public ::testing::Test {
protected:
    // The manager is a singleton, so factories registered by an earlier test would still be found.
    // Releasing it before and after each test gives every test an empty one.
    void SetUp() override {
        manager = InputMethodManager::GetInstance();
        manager->Release();
    }
    void TearDown() override { manager->Release(); }
    // The order of registration matches the ids 0 to 4; FindFactoryByIdAndRefusals relies on that
    // when it compares GetFactory(id) with FindFactory(id).
    void RegisterStandard() {
        manager->Register(std::make_unique<InputMethodFactoryQwerty>());
        manager->Register(std::make_unique<InputMethodFactoryJISKana>());
        manager->Register(std::make_unique<InputMethodFactoryNICOLA>());
        manager->Register(std::make_unique<InputMethodFactory50>());
        manager->Register(std::make_unique<InputMethodFactoryDvorak>());
    }
    InputMethodManager* manager = nullptr;
};

// A factory that counts its Create calls.
class CountingFactory final : public InputMethodFactory {
public:
    // Only references are kept, so the real factory and the counter must outlive this object,
    // which the manager owns once it is registered.
    CountingFactory(InputMethodFactory& real, int& calls) : real_(real), calls_(calls) {}
    InputMethod* Create() override {
        ++calls_;
        return real_.Create();
    }
    // Passed on so that destroying through the wrapper reaches the instance behind the real
    // factory.
    void DestroyInstance() override { real_.DestroyInstance(); }

private:
    InputMethodFactory& real_;
    int& calls_;
};

TEST_F(InputMethodManagerTest, FindFactoryByIdAndRefusals) {
    EXPECT_EQ(manager, InputMethodManager::GetInstance());
    EXPECT_EQ(manager->FindFactory(0), nullptr); // nothing registered yet
    RegisterStandard();
    ASSERT_EQ(manager->GetCount(), 5u);
    for (int id = 0; id < 5; ++id) {
        InputMethodFactory* factory = manager->FindFactory(id);
        ASSERT_NE(factory, nullptr) << id;
        EXPECT_EQ(factory, manager->GetFactory(static_cast<std::size_t>(id)));
        EXPECT_EQ(factory->Create()->GetId(), id);
        EXPECT_TRUE(InputMethodManager::IsValidId(id));
        EXPECT_EQ(manager->FindFactoryOrDefault(id), factory);
    }
    // The last value is the smallest int. It is written as a subtraction because 2147483648 does
    // not fit an int literal.
    for (int id : {5, -1, 1000, -2147483647 - 1}) {
        EXPECT_EQ(manager->FindFactory(id), nullptr) << id;
        EXPECT_FALSE(InputMethodManager::IsValidId(id)) << id;
        // An unknown id falls back to the factory with id 0.
        EXPECT_EQ(manager->FindFactoryOrDefault(id), manager->FindFactory(0)) << id;
    }
}

TEST_F(InputMethodManagerTest, FindCreatesTheMethodsItPasses) {
    InputMethodFactoryQwerty qwerty;
    InputMethodFactoryJISKana jis;
    InputMethodFactoryNICOLA nicola;
    InputMethodFactory50 fifty;
    InputMethodFactoryDvorak dvorak;
    int calls[5] = {};
    InputMethodFactory* real[5] = {&qwerty, &jis, &nicola, &fifty, &dvorak};
    for (int i = 0; i < 5; ++i) {
        manager->Register(std::make_unique<CountingFactory>(*real[i], calls[i]));
    }
    // The search asks each factory's method for its id, in order of registration, and stops at the
    // match. Finding id 2 thus calls Create on the first three factories only.
    ASSERT_NE(manager->FindFactory(2), nullptr);
    EXPECT_EQ(std::vector<int>(calls, calls + 5), (std::vector<int>{1, 1, 1, 0, 0}));
    EXPECT_EQ(manager->FindFactory(5), nullptr);
    // An id that no method has runs through all five, adding one to each count: {1,1,1,0,0}
    // becomes {2,2,2,1,1}.
    EXPECT_EQ(std::vector<int>(calls, calls + 5), (std::vector<int>{2, 2, 2, 1, 1}));
    EXPECT_EQ(manager->FindFactory(-1), nullptr);
    EXPECT_EQ(std::vector<int>(calls, calls + 5), (std::vector<int>{3, 3, 3, 2, 2}));
    // TearDown would be too late, as it runs after the locals of this body are destroyed, while
    // the registered wrappers still refer to them.
    manager->Release(); // before the real factories above go
}

TEST_F(InputMethodManagerTest, OneInstancePerKindUntilReleased) {
    InputMethodFactoryNICOLA a;
    InputMethodFactoryNICOLA b;
    InputMethod* first = a.Create();
    EXPECT_EQ(first, a.Create());
    // The instance belongs to the kind, not to the factory object, so two NICOLA factories hand
    // out the same pointer.
    EXPECT_EQ(first, b.Create());
    EXPECT_NE(static_cast<void*>(first), static_cast<void*>(InputMethodFactoryQwerty().Create()));
    RegisterStandard();
    EXPECT_EQ(manager->FindFactory(2)->Create(), first);
    // This also ends the shared instance, so first must not be used after this line.
    manager->Release();
    EXPECT_EQ(manager->GetCount(), 0u);
    EXPECT_EQ(manager->FindFactory(2), nullptr);
    a.DestroyInstance(); // a second release of the same kind is harmless
    // Checked against null only: comparing with first would prove nothing, as a new object may get
    // the old address.
    EXPECT_NE(a.Create(), nullptr);
    // The manager has no factories left at this point, so the Release in TearDown would not reach
    // the instance just created.
    a.DestroyInstance();
}

} // namespace
