// The abstract base of every device part, its three exception kinds and its failure texts.
#pragma once

#include "common/framework/DirectXConfig.h"
#include "platform/Clock.h"
#include "platform/LogWriter.h"
#include "platform/ResultCode.h"
#include "platform/SourceLocation.h"
#include "platform/Window.h"
#include "platform/myexception.h"

#include <string>

// Every device part (display, Direct3D, input, peer session, audio) derives from DirectX. A part
// implements Init and Release; the class that combines the parts for one window (Application)
// answers GetHWnd, GetInstance, GetClock and RestoreTimerResolution for all of them.
class DirectX {
public:
    // Creating a device, object or interface failed (thrown during Init).
    class init_error : public myexception {
    public:
        explicit init_error(std::u16string message) : myexception(std::move(message)) {}
    };
    // A device call failed while the program runs.
    class exec_error : public myexception {
    public:
        explicit exec_error(std::u16string message) : myexception(std::move(message)) {}
    };
    // The user abandoned the start-up; Application::CreateApplication passes it on unlogged.
    class exec_cancel : public myexception {
    public:
        explicit exec_cancel(std::u16string message) : myexception(std::move(message)) {}
    };

    DirectX() = default;
    virtual ~DirectX() = default;
    DirectX(const DirectX&) = delete;
    DirectX& operator=(const DirectX&) = delete;

    // Starts the part from its own kind of record (any other kind throws init_error with common
    // message 136). Failures throw init_error. User-interface thread.
    virtual void Init(const DirectXConfig& config) = 0;

    // Releases whatever the part holds; also on a part never initialised. Never throws.
    virtual void Release() = 0;

    // The main window (not owned; may be null in tests) and the module instance.
    virtual platform::Window* GetHWnd() = 0;
    virtual platform::InstanceHandle GetInstance() = 0;

    // The millisecond clock the part times itself with: the system clock unless the owner gives
    // another (tests run on virtual time). Any thread.
    virtual platform::Clock& GetClock() { return platform::SystemClock(); }

    // Gives back the 1 ms timer resolution that the owning application asked for, at most once
    // however many threads call it; a part on its own holds none and does nothing. Any thread.
    virtual void RestoreTimerResolution() {}

    // The text of a failed call: common message `message`, "[", the call's name, "(", the name of
    // `result` in the error-name table, ")]". For example message 133 and CreateSurface.
    static std::u16string FailureText(unsigned int message, const std::u16string& call,
                                      platform::Result result);
    // The text of a failed call that gives no result code: the message, "[", the call's name, "]".
    static std::u16string FailureText(unsigned int message, const std::u16string& call);
    // A result code in lower-case hexadecimal without leading zeros, as log lines show it after "0x".
    static std::u16string ResultHex(platform::Result result);

    // A failed call: logs `logText` + "[0x" + ResultHex(result) + "]" at the failure level as a
    // line of the caller's place, then throws Error (init_error, exec_error...) with
    // FailureText(message, call, result). Failures without a result code use LogAndThrow.
    template <class Error>
    [[noreturn]] static void
    FailCall(const std::u16string& logText, unsigned int message, const std::u16string& call,
             platform::Result result,
             const platform::SourceLocation& where = platform::SourceLocation::current()) {
        LogAndThrow(logText + u"[0x" + ResultHex(result) + u"]", Error(FailureText(message, call, result)),
                    kLogFailure, where);
    }

protected:
    // The record of kind `Record` inside `config`; throws init_error (common message 136 and
    // "[" + part + "::Init]") when the record is of another kind.
    template <class Record>
    static const Record& ConfigRecord(const DirectXConfig& config, const char16_t* part) {
        if (const Record* record = std::get_if<Record>(&config)) {
            return *record;
        }
        throw init_error(FailureText(136, std::u16string(part) + u"::Init"));
    }
};
