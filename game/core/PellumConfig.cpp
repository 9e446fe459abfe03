// The game's settings: reading with defaults and ranges, writing back with the write flags.
#include "game/core/PellumConfig.h"

#include "common/foundation/ApplicationConfig.h"
#include "common/foundation/StringHelper.h"
#include "common/foundation/exec_error.h"
#include "common/version/GameFixedValues.h"
#include "input/InputMethodFactory50.h"
#include "input/InputMethodFactoryDvorak.h"
#include "input/InputMethodFactoryJISKana.h"
#include "input/InputMethodFactoryNICOLA.h"
#include "input/InputMethodFactoryQwerty.h"
#include "input/InputMethodManager.h"
#include "platform/LogWriter.h"

#include <cstdlib>
#include <map>
#include <mutex>
#include <vector>

// Keeps the game's settings in one process-wide object and moves them between its fields and a
// sectioned settings store. GetInstance builds the object under a mutex, and its constructor
// registers the input methods, so method ids can be looked up before anything is read. Read and
// Write open the store and hand it to ReadFrom and WriteTo, which go through the same sections in
// the same order. Settings that belong to one input method travel as hex text and live in two maps
// keyed by method id, filled by ReadFrom or on demand by the two getters. The rank count sits
// outside the object, so it outlives DeleteInstance.
std::atomic<int> g_rankCount{PellumConfig::kDefaultRankCount};

namespace {

const std::u16string kBaseName = u"Quellan";

// The mutex is a function-local static, so it is made on first use. GetInstance calls this before
// it registers its exit handler, so at exit the handler runs while the mutex still exists and can
// be locked.
std::mutex& InstanceMutex() {
    static std::mutex mutex;
    return mutex;
}

// Holds the owning pointer, empty before the first GetInstance and again after DeleteInstance. The
// reference gives direct access to the slot, so callers hold InstanceMutex while they use it.
std::unique_ptr<PellumConfig>& Instance() {
    static std::unique_ptr<PellumConfig> instance;
    return instance;
}

// The stored value when it lies within [low, high], else the default.
int InRange(int value, int low, int high, int defaultValue) {
    // Both ends count as inside: with a range of 0 to 2048 and a default of 70, 2048 is kept while
    // 2049 and -1 both give 70. An outside value is replaced by the default, not moved to the
    // nearest end.
    return value >= low && value <= high ? value : defaultValue;
}

// BGColor: red x 65536 + green x 256 + blue; red is the value shifted right arithmetically and
// held to 0 to 255, green and blue the bytes below it.
Color ColorFromSetting(int value) {
    // For example, 1193046 splits into red 18, green 52 and blue 86. The mask on green drops the
    // red bits that the shift by 8 leaves above it.
    return Color(value >> 16, (value >> 8) & 0xFF, value & 0xFF);
}

int ColorToSetting(const Color& color) {
    // The inverse of ColorFromSetting for components from 0 to 255: 18, 52 and 86 give 1179648 +
    // 13312 + 86 = 1193046.
    return color.GetRed() * 65536 + color.GetGreen() * 256 + color.GetBlue();
}

// The saved bytes of a method settings or spelling-preference object as lower-case hex; empty
// for an object without bytes.
template <class Settings> std::u16string SavedHex(const Settings* settings) {
    if (settings == nullptr || settings->GetSize() <= 0) {
        // A null object and one without bytes both give empty text, which ReadFrom takes as
        // nothing to load.
        return std::u16string();
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(settings->GetSize()));
    int length = 0;
    // GetSize only sizes the buffer. The length that Save reports decides how many bytes become
    // hex, so Save must never write or report more than GetSize announced.
    settings->Save(bytes.data(), length);
    return BytesToHex(length, bytes.data());
}

// The object of method `id` in `objects`, made by `make` from the method when absent; null for an
// id that names no registered method.
template <class Object, class Make>
Object* FindOrMake(std::map<int, std::unique_ptr<Object>>& objects, int id, Make make) {
    // The id is checked before the map is touched, because operator[] below inserts an entry; an
    // unknown id therefore leaves no empty slot behind.
    InputMethodFactory* factory = InputMethodManager::GetInstance()->FindFactory(id);
    if (factory == nullptr) {
        return nullptr;
    }
    // The slot is taken by reference, so a new object lands straight in the map and later calls
    // return the same pointer. An entry that exists but holds null is filled in the same way.
    std::unique_ptr<Object>& slot = objects[id];
    if (!slot) {
        slot = make(*factory->Create());
    }
    return slot.get();
}

} // namespace

PellumConfig* PellumConfig::GetInstance() {
    // The lock is held through the whole construction, so two first callers can't build two
    // objects. The mutex isn't recursive, so nothing the constructor runs may call GetInstance or
    // DeleteInstance.
    std::lock_guard lock(InstanceMutex());
    std::unique_ptr<PellumConfig>& instance = Instance();
    if (!instance) {
        instance.reset(new PellumConfig());
        // A run that never deletes the object frees it at exit, while the input methods it
        // releases still exist: a handler registered after they were made runs before they go
        // (static objects and exit handlers end in the reverse order of their making).
        static const bool registered = std::atexit([] { DeleteInstance(); }) == 0;
        (void)registered;
    }
    return instance.get();
}

void PellumConfig::DeleteInstance() {
    // Declared outside the locked block so that the destructor runs after the mutex is released.
    // Moving the pointer out empties the slot, so a second call, such as the exit handler's after
    // an explicit delete, destroys nothing.
    std::unique_ptr<PellumConfig> gone;
    {
        std::lock_guard lock(InstanceMutex());
        gone = std::move(Instance());
    }
}

PellumConfig::PellumConfig() : http_(std::make_unique<HTTP>()) {
    // The manager is shared by the whole process, and each construction registers all five
    // factories again. The destructor's Release is the counterpart that lets a later GetInstance
    // start over.
    InputMethodManager* manager = InputMethodManager::GetInstance();
    manager->Register(std::make_unique<InputMethodFactoryQwerty>());
    manager->Register(std::make_unique<InputMethodFactoryJISKana>());
    manager->Register(std::make_unique<InputMethodFactoryNICOLA>());
    manager->Register(std::make_unique<InputMethodFactory50>());
    manager->Register(std::make_unique<InputMethodFactoryDvorak>());
    // Every method is made now (an id no method has passes them all), before the exit handler of
    // GetInstance is registered. Method 0 until Read says otherwise, so that no reader ever meets
    // a missing method.
    (void)manager->FindFactory(-1);
    inputMethod = manager->FindFactoryOrDefault(0)->Create();
    // Both players start on the same method object; ReadFrom then picks each one from its own key.
    inputMethodCPU = inputMethod;
}

PellumConfig::~PellumConfig() {
    // The settings objects first, while the methods that made them still exist.
    inputCustoms.clear();
    inputMethodCustoms.clear();
    inputCustomCPU.reset();
    inputMethodCustomCPU.reset();
    // These two pointers don't own their methods. They are cleared before Release so that neither
    // is left pointing at a method the manager has freed.
    inputMethod = nullptr;
    inputMethodCPU = nullptr;
    InputMethodManager::GetInstance()->Release();
}

InputCustom* PellumConfig::GetInputCustom(int id) {
    // The lambda is called only when the map has no object for this id, so preferences already
    // loaded or edited are returned untouched.
    return FindOrMake(inputCustoms, id, [](const InputMethod& method) { return method.CreateInputCustom(); });
}

InputMethodCustom* PellumConfig::GetInputMethodCustom(int id) {
    return FindOrMake(inputMethodCustoms, id,
                      [](const InputMethod& method) { return method.CreateInputMethodCustom(); });
}

void PellumConfig::Read() {
    try {
        std::unique_ptr<ApplicationConfig> store = OpenApplicationConfig(kBaseName);
        // ReadFrom assigns the fields one by one, so if the store throws halfway, the later fields
        // keep the values they had before the call.
        ReadFrom(*store);
    } catch (const exec_error& e) {
        LOG_LINE(kLogFailure, u"PellumConfig: 設定の読み込みに失敗[" + std::u16string(e.what()) + u"]");
    }
}

void PellumConfig::Write() {
    try {
        std::unique_ptr<ApplicationConfig> store = OpenApplicationConfigWritable(kBaseName);
        // The rule and replay keys depend on writeRule and writeReplay, which both start as false;
        // the caller has to set them before this call or those keys are skipped.
        WriteTo(*store);
    } catch (const exec_error& e) {
        LOG_LINE(kLogFailure, u"PellumConfig: 設定の書き込みに失敗[" + std::u16string(e.what()) + u"]");
    }
}

void PellumConfig::ReadFrom(ApplicationConfig& store) {
    InputMethodManager* manager = InputMethodManager::GetInstance();
    // The section must be selected before any key is read, since a key name alone isn't unique:
    // InputMethod occurs both here and under Uploader.
    store.SetSection(u"Settings");
    port = store.GetInt(u"Port", kDefaultPort);
    portFix = store.GetBool(u"PortFix", true);
    http_->proxyServer = store.GetString(u"ProxyServer", u"");
    http_->proxyPort = store.GetInt(u"ProxyPort", 8080);
    word_ = store.GetString(u"Word", u"word\\word.txt");
    scoreName_ = store.GetString(u"ScoreName", u"score.qk");
    historyName_ = store.GetString(u"HistoryName", u"history.qk");
    recordSingle = store.GetBool(u"RecordSingle", true);
    recordMulti = store.GetBool(u"RecordMulti", true);
    cpu = store.GetBool(u"CPU", false);
    cpuSpeed = store.GetInt(u"CPUSpeed", 300);
    // 0 or less would empty the score file at its next save.
    const int rankCount = store.GetInt(u"RankCount", kDefaultRankCount);
    // The check is made on a local first, so other threads reading the atomic never see a count of
    // 0 or less from here. A stored 0 or -5 gives 1000.
    g_rankCount = rankCount > 0 ? rankCount : kDefaultRankCount;
    rule.targetScore = store.GetInt(u"WinPoint", 3000);
    rule.placePoints[0] = store.GetInt(u"CompleteWordPoint", 100);
    rule.missPenalty = store.GetInt(u"MissPoint", 0);
    const int winAll = store.GetInt(u"WinAll", 0);
    // Unlike the window positions, a value other than 0 or 1 doesn't fall back to a default: the
    // rule keeps the mode it had before the read. WinOne below works the same way.
    if (winAll == 0 || winAll == 1) {
        rule.winnerMode = winAll;
    }
    const int winOne = store.GetInt(u"WinOne", 0);
    if (winOne == 0 || winOne == 1) {
        rule.perWordMode = winOne;
    }
    rule.noMissBonus = store.GetInt(u"NoMiss", 0);
    rule.partialPoints = store.GetBool(u"Ratio", false);
    // The place points are spread over two kinds of key: index 0 comes from CompleteWordPoint
    // above, and indices 1 to 3 from RankPoint1 to RankPoint3. WriteTo uses the same mapping.
    rule.placePoints[1] = store.GetInt(u"RankPoint1", 0);
    rule.placePoints[2] = store.GetInt(u"RankPoint2", 0);
    rule.placePoints[3] = store.GetInt(u"RankPoint3", 0);
    windowX = InRange(store.GetInt(u"WindowX", kDefaultWindowX), 0, kMaxWindowX, kDefaultWindowX);
    windowY = InRange(store.GetInt(u"WindowY", kDefaultWindowY), 0, kMaxWindowY, kDefaultWindowY);
    fullScreen = store.GetBool(u"FullScreen", false);
    displayFPS = store.GetBool(u"DisplayFPS", false);
    bgImage = store.GetBool(u"BGImage", true);
    displayKeyArray = store.GetBool(u"DisplayKeyArray", false);
    bgColor_ = ColorFromSetting(store.GetInt(u"BGColor", 0));
    backImage_ = store.GetString(u"BackImage2", u"image\\back_sky.png");
    bgScroll = store.GetBool(u"BGScroll", true);
    keyArrayWindowX = InRange(store.GetInt(u"KeyArrayWindowX", kDefaultKeyArrayWindowX), 0, kMaxWindowX,
                              kDefaultKeyArrayWindowX);
    keyArrayWindowY = InRange(store.GetInt(u"KeyArrayWindowY", kDefaultKeyArrayWindowY), 0, kMaxWindowY,
                              kDefaultKeyArrayWindowY);
    sound = store.GetBool(u"Sound", true);
    backSound_ = store.GetString(u"BackSound", u"");
    saveReplay = store.GetBool(u"SaveReplay", true);
    replayName_ = store.GetString(u"ReplayName", u"replay\\replay.qp");
    // 0 or less would make the replay's exec rate 0, by which the loops divide.
    const int turbo = store.GetInt(u"TurboFPS", kDefaultTurboFPS);
    turboFPS = turbo > 0 ? turbo : kDefaultTurboFPS;
    replayTimeStanp = store.GetBool(u"ReplayTimeStanp", false);
    replayLocal = store.GetBool(u"ReplayLocal", false);
    // An id that names no method gives method 0 (Qwerty).
    inputMethod = manager->FindFactoryOrDefault(store.GetInt(u"InputMethod", 0))->Create();
    inputMethodCPU = manager->FindFactoryOrDefault(store.GetInt(u"InputMethodCPU", 0))->Create();
    // Each registered method has two keys, its name for the method settings and its name plus
    // "Input" for the spelling preferences. Renaming a method would therefore cut it off from what
    // was stored under the old name.
    for (std::size_t i = 0; i < manager->GetCount(); ++i) {
        InputMethod* method = manager->GetFactory(i)->Create();
        const std::u16string name = method->GetName();
        const std::vector<unsigned char> settingsBytes = HexToBytes(store.GetString(name, u""));
        const std::vector<unsigned char> preferenceBytes = HexToBytes(store.GetString(name + u"Input", u""));
        std::unique_ptr<InputMethodCustom> settings = method->CreateInputMethodCustom();
        std::unique_ptr<InputCustom> preferences = method->CreateInputCustom();
        // The object already carries what its method created it with, so when no bytes are stored,
        // Load is skipped and that state stands.
        if (!settingsBytes.empty()) {
            settings->Load(settingsBytes.data(), static_cast<int>(settingsBytes.size()));
        }
        if (!preferenceBytes.empty()) {
            preferences->Load(preferenceBytes.data(), static_cast<int>(preferenceBytes.size()));
        }
        // The assignment frees any object the map held for this id, so a pointer obtained earlier
        // from GetInputMethodCustom or GetInputCustom must not be used after a read.
        inputMethodCustoms[method->GetId()] = std::move(settings);
        inputCustoms[method->GetId()] = std::move(preferences);
    }
    sameInputMethod = store.GetBool(u"SameInputMethod", true);
    wordLocationUrl = store.GetString(std::u16string(GameFixedValues::kWordLocationKey),
                                      std::u16string(GameFixedValues::kWordLocationUrl));
    rankingLocationUrl = store.GetString(std::u16string(GameFixedValues::kRankingLocationKey),
                                         std::u16string(GameFixedValues::kRankingLocationUrl));

    store.SetSection(u"DirectPlay");
    playerName_ = store.GetString(u"PlayerName", u"Player");
    gameName_ = store.GetString(u"GameName", u"Quellan");

    store.SetSection(u"Uploader");
    uploaderId = store.GetString(u"id", u"");
    uploaderKind = store.GetInt(u"Kind", 0);
    uploaderComment = store.GetString(u"Comment", u"");
    uploaderUrl = store.GetString(u"URL", u"");
    // Kept as a plain number and not looked up in the manager, unlike the InputMethod key of
    // Settings.
    uploaderInputMethod = store.GetInt(u"InputMethod", 0);
}

void PellumConfig::WriteTo(ApplicationConfig& store) {
    InputMethodManager* manager = InputMethodManager::GetInstance();
    store.SetSection(u"Settings");
    store.SetInt(u"Port", port);
    store.SetBool(u"PortFix", portFix);
    store.SetString(u"ProxyServer", http_->proxyServer);
    store.SetInt(u"ProxyPort", http_->proxyPort);
    store.SetString(u"Word", word_);
    store.SetString(u"ScoreName", scoreName_);
    store.SetString(u"HistoryName", historyName_);
    store.SetBool(u"RecordSingle", recordSingle);
    store.SetBool(u"RecordMulti", recordMulti);
    store.SetBool(u"CPU", cpu);
    store.SetInt(u"CPUSpeed", cpuSpeed);
    store.SetInt(u"RankCount", g_rankCount);
    // Without the flag, none of these keys is set, so this call doesn't replace the stored rule
    // with the one used in this run.
    if (writeRule) {
        store.SetInt(u"WinPoint", rule.targetScore);
        store.SetInt(u"CompleteWordPoint", rule.placePoints[0]);
        store.SetInt(u"MissPoint", rule.missPenalty);
        // Mirrors the check in ReadFrom: a mode other than 0 or 1 isn't written, while the rest of
        // the rule still is.
        if (rule.winnerMode == 0 || rule.winnerMode == 1) {
            store.SetInt(u"WinAll", rule.winnerMode);
        }
        if (rule.perWordMode == 0 || rule.perWordMode == 1) {
            store.SetInt(u"WinOne", rule.perWordMode);
        }
        store.SetInt(u"NoMiss", rule.noMissBonus);
        store.SetBool(u"Ratio", rule.partialPoints);
        store.SetInt(u"RankPoint1", rule.placePoints[1]);
        store.SetInt(u"RankPoint2", rule.placePoints[2]);
        store.SetInt(u"RankPoint3", rule.placePoints[3]);
    }
    // Positions are written as they stand; the range is applied on the next read, so a window left
    // at -5 comes back at 70.
    store.SetInt(u"WindowX", windowX);
    store.SetInt(u"WindowY", windowY);
    // Written as the number 1 or 0 but read with GetBool, so that reader has to keep accepting the
    // numeric form. DisplayFPS, DisplayKeyArray and ReplayLocal are stored in the same way.
    store.SetInt(u"FullScreen", fullScreen ? 1 : 0);
    store.SetInt(u"DisplayFPS", displayFPS ? 1 : 0);
    store.SetBool(u"BGImage", bgImage);
    store.SetInt(u"DisplayKeyArray", displayKeyArray ? 1 : 0);
    store.SetInt(u"BGColor", ColorToSetting(bgColor_));
    store.SetString(u"BackImage2", backImage_);
    store.SetBool(u"BGScroll", bgScroll);
    store.SetInt(u"KeyArrayWindowX", keyArrayWindowX);
    store.SetInt(u"KeyArrayWindowY", keyArrayWindowY);
    store.SetBool(u"Sound", sound);
    store.SetString(u"BackSound", backSound_);
    if (writeReplay) {
        store.SetBool(u"SaveReplay", saveReplay);
        store.SetString(u"ReplayName", replayName_);
    }
    store.SetInt(u"TurboFPS", turboFPS);
    store.SetBool(u"ReplayTimeStanp", replayTimeStanp);
    store.SetInt(u"ReplayLocal", replayLocal ? 1 : 0);
    // A null pointer is stored as 0, the same method ReadFrom uses when the key is absent.
    store.SetInt(u"InputMethod", inputMethod != nullptr ? inputMethod->GetId() : 0);
    store.SetInt(u"InputMethodCPU", inputMethodCPU != nullptr ? inputMethodCPU->GetId() : 0);
    for (std::size_t i = 0; i < manager->GetCount(); ++i) {
        InputMethod* method = manager->GetFactory(i)->Create();
        const std::u16string name = method->GetName();
        // The getter creates a missing object on the way, so a method that was never read or
        // configured is stored with its method's defaults, and the maps may grow during a write.
        store.SetString(name, SavedHex(GetInputMethodCustom(method->GetId())));
        store.SetString(name + u"Input", SavedHex(GetInputCustom(method->GetId())));
    }
    store.SetBool(u"SameInputMethod", sameInputMethod);

    store.SetSection(u"DirectPlay");
    store.SetString(u"PlayerName", playerName_);
    store.SetString(u"GameName", gameName_);

    // The section has to change before the keys below, or the InputMethod written last would
    // overwrite the local player's method under Settings.
    store.SetSection(u"Uploader");
    store.SetString(u"id", uploaderId);
    store.SetInt(u"Kind", uploaderKind);
    store.SetString(u"Comment", uploaderComment);
    store.SetString(u"URL", uploaderUrl);
    store.SetInt(u"InputMethod", uploaderInputMethod);
}
