// The factory of one input method kind, kept in InputMethodManager and found by method id.
#pragma once

class InputMethod;

// Create gives the process-wide instance of the factory's method kind, made at the first call of
// any factory of that kind; the caller never frees it. DestroyInstance frees that instance (at
// shut-down, once no thread translates keys any more); a later Create makes a new one.
class InputMethodFactory {
public:
    InputMethodFactory() = default;
    InputMethodFactory(const InputMethodFactory&) = delete;
    InputMethodFactory& operator=(const InputMethodFactory&) = delete;
    virtual ~InputMethodFactory() = default;

    virtual InputMethod* Create() = 0;
    virtual void DestroyInstance() = 0;
};
