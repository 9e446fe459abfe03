// The process-wide list of input method factories.
#include "input/InputMethodManager.h"

#include "input/InputMethod.h"

// Keeps factories in registration order and finds one by asking its method for the id, so a lookup
// may create method instances on the way.
InputMethodManager* InputMethodManager::GetInstance() {
    static InputMethodManager manager;
    return &manager;
}

void InputMethodManager::Register(std::unique_ptr<InputMethodFactory> factory) {
    if (factory) {
        factories_.push_back(std::move(factory));
    }
}

InputMethodFactory* InputMethodManager::FindFactory(int id) {
    for (const std::unique_ptr<InputMethodFactory>& factory : factories_) {
        if (factory->Create()->GetId() == id) {
            return factory.get();
        }
    }
    return nullptr;
}

InputMethodFactory* InputMethodManager::FindFactoryOrDefault(int id) {
    if (IsValidId(id)) {
        if (InputMethodFactory* factory = FindFactory(id)) {
            return factory;
        }
    }
    // Still null if no registered factory has a method with id 0.
    return FindFactory(0);
}

void InputMethodManager::Release() {
    // The instances live in static storage of InputMethodFactoryOf, so clearing the list alone
    // would leave them alive.
    for (const std::unique_ptr<InputMethodFactory>& factory : factories_) {
        factory->DestroyInstance();
    }
    factories_.clear();
}
