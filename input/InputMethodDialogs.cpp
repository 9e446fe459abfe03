// The process-wide hook to the input methods' settings dialogs.
#include "input/InputMethodDialogs.h"

#include <atomic>

namespace {
std::atomic<InputMethodDialogs*> g_dialogs{nullptr};
} // namespace

void InputMethodDialogs::Install(InputMethodDialogs* dialogs) {
    g_dialogs.store(dialogs);
}

InputMethodDialogs* InputMethodDialogs::Get() {
    return g_dialogs.load();
}
