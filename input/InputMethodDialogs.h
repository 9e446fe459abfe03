// The settings dialogs of the input methods as the engine sees them; the UI library implements it.
#pragma once

// The engine has no windowing code: the program installs an implementation (the Qt dialogs of
// input/ui) at start-up, and the method settings' ShowConfigDialog runs them through it.
// Without one installed, ShowConfigDialog does nothing. User-interface thread only.
class InputMethodDialogs {
public:
    static constexpr int kOk = 1;
    static constexpr int kCancel = 2;

    InputMethodDialogs() = default;
    InputMethodDialogs(const InputMethodDialogs&) = delete;
    InputMethodDialogs& operator=(const InputMethodDialogs&) = delete;
    virtual ~InputMethodDialogs() = default;

    // The keyboard-language dialog, modal, with radio index `language` (0 Japanese, 1 English)
    // selected. Returns kOk or kCancel; `language` holds the chosen index only after kOk.
    virtual int RunLanguageDialog(int& language) = 0;
    // The thumb-key dialog, modal, showing `left` and `right` (key codes) and capturing new ones.
    // Returns kOk or kCancel; the two codes are changed only after kOk.
    virtual int RunThumbKeyDialog(int& left, int& right) = 0;

    // Installs the process-wide implementation (null removes it); the caller keeps ownership and
    // keeps it alive while installed.
    static void Install(InputMethodDialogs* dialogs);
    static InputMethodDialogs* Get();
};
