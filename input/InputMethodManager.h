// The process-wide list of input method factories, found by method id.
#pragma once

#include "input/InputMethodFactory.h"

#include <cstddef>
#include <memory>
#include <vector>

// The game's settings register one factory of each method in id order (Qwerty, JIS kana, NICOLA,
// 50-on, Dvorak) at start-up, on the main thread, before other threads look methods up; after
// that the list only is read until Release at shut-down. The manager owns the factories.
class InputMethodManager final {
public:
    // The ids of the five methods: 0 to 4.
    static constexpr int kMethodCount = 5;

    // The manager, made with an empty list at the first call.
    static InputMethodManager* GetInstance();

    InputMethodManager(const InputMethodManager&) = delete;
    InputMethodManager& operator=(const InputMethodManager&) = delete;

    // Appends a factory; its position is the id of its method under the standard registration.
    void Register(std::unique_ptr<InputMethodFactory> factory);

    // The first factory in list order whose method has id `id`, or null when none has (any id
    // outside 0 to 4). Creates the method instances of every factory it passes.
    InputMethodFactory* FindFactory(int id);

    // Whether `id` names an input method (0 to 4). Ids from settings, peers and files are checked
    // with it before use.
    static bool IsValidId(int id) { return id >= 0 && id < kMethodCount; }
    // The factory of `id`, or of method 0 (Qwerty) when `id` names none: never null while the
    // standard factories are registered.
    InputMethodFactory* FindFactoryOrDefault(int id);

    // The registered factories in order (a dialog lists their methods' names by position).
    std::size_t GetCount() const { return factories_.size(); }
    InputMethodFactory* GetFactory(std::size_t index) const { return factories_.at(index).get(); }

    // Shut-down: frees every factory's method instance, then the factories; the list is empty
    // afterwards. No thread may use a method any more.
    void Release();

private:
    InputMethodManager() = default;

    std::vector<std::unique_ptr<InputMethodFactory>> factories_;
};
