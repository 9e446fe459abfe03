// The factory of one input method class, with that class's process-wide instance.
#pragma once

#include "input/InputMethodFactory.h"

#include <memory>
#include <mutex>

// Every factory of the same Method shares one instance. Creation is guarded, so first use from
// two threads at once still makes one instance.
template <class Method> class InputMethodFactoryOf : public InputMethodFactory {
public:
    InputMethod* Create() override {
        std::lock_guard<std::mutex> lock(Mutex());
        std::unique_ptr<Method>& instance = Instance();
        if (!instance) {
            instance = std::make_unique<Method>();
        }
        return instance.get();
    }

    void DestroyInstance() override {
        std::lock_guard<std::mutex> lock(Mutex());
        Instance().reset();
    }

private:
    static std::unique_ptr<Method>& Instance() {
        static std::unique_ptr<Method> instance;
        return instance;
    }
    static std::mutex& Mutex() {
        static std::mutex mutex;
        return mutex;
    }
};
