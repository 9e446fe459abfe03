// Result codes of the device layer, with the one table that gives their names.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// A result as the original platform's calls give it: 0 or above is success, below 0 a failure.
// Our layer reports failures with the same numbers, so that logs and messages read the same.
using Result = int32_t;

// Tests only the sign, so it is wider than a comparison with S_OK: S_FALSE is 1 and passes as
// well. E_FAIL, 0x80004005, is -2147467259 as a signed 32-bit number and does not pass. Code that
// must tell S_OK from S_FALSE has to compare with the constant.
constexpr bool Succeeded(Result result) {
    return result >= 0;
}
// The exact opposite of Succeeded, and it needs no entry in the table: an unlisted code with its
// top bit set is a failure too. Do not replace it by a test for nonzero, which would take S_FALSE
// for a failure. DDERR_WASSTILLDRAWING, 0x8876021C, is negative and so counts as failed here; a
// caller that wants to try again must compare with that code before it gives up.
constexpr bool Failed(Result result) {
    return result < 0;
}

// The table: every result code the device parts and our platform layer give, by name. A code that
// several interfaces share (E_FAIL is also the generic DirectDraw, DirectInput and DirectPlay
// failure) has one entry, under its general name. Add a row here when a layer gives a new code.
#define QUELLAN_RESULT_CODES(X)                                                                              \
    /* general */                                                                                            \
    X(S_OK, 0x00000000)                                                                                      \
    X(S_FALSE, 0x00000001)                                                                                   \
    X(E_NOTIMPL, 0x80004001)                                                                                 \
    X(E_NOINTERFACE, 0x80004002)                                                                             \
    X(E_POINTER, 0x80004003)                                                                                 \
    X(E_ABORT, 0x80004004)                                                                                   \
    X(E_FAIL, 0x80004005)                                                                                    \
    X(E_PENDING, 0x8000000A)                                                                                 \
    X(E_UNEXPECTED, 0x8000FFFF)                                                                              \
    X(E_ACCESSDENIED, 0x80070005)                                                                            \
    X(E_HANDLE, 0x80070006)                                                                                  \
    X(E_OUTOFMEMORY, 0x8007000E)                                                                             \
    X(E_INVALIDARG, 0x80070057)                                                                              \
    X(CLASS_E_NOAGGREGATION, 0x80040110)                                                                     \
    X(REGDB_E_CLASSNOTREG, 0x80040154)                                                                       \
    X(CO_E_NOTINITIALIZED, 0x800401F0)                                                                       \
    /* display */                                                                                            \
    X(DDERR_INVALIDCAPS, 0x88760064)                                                                         \
    X(DDERR_INVALIDMODE, 0x88760078)                                                                         \
    X(DDERR_INVALIDOBJECT, 0x88760082)                                                                       \
    X(DDERR_INVALIDPIXELFORMAT, 0x88760091)                                                                  \
    X(DDERR_INVALIDRECT, 0x88760096)                                                                         \
    X(DDERR_NOCOOPERATIVELEVELSET, 0x887600D4)                                                               \
    X(DDERR_NOCOLORKEY, 0x887600D7)                                                                          \
    X(DDERR_NOEXCLUSIVEMODE, 0x887600E1)                                                                     \
    X(DDERR_NOTFOUND, 0x887600FF)                                                                            \
    X(DDERR_OUTOFVIDEOMEMORY, 0x8876017C)                                                                    \
    X(DDERR_SURFACEBUSY, 0x887601AE)                                                                         \
    X(DDERR_CANTLOCKSURFACE, 0x887601B3)                                                                     \
    X(DDERR_SURFACELOST, 0x887601C2)                                                                         \
    X(DDERR_WASSTILLDRAWING, 0x8876021C)                                                                     \
    X(DDERR_INVALIDDIRECTDRAWGUID, 0x88760231)                                                               \
    X(DDERR_NODIRECTDRAWHW, 0x88760233)                                                                      \
    X(DDERR_PRIMARYSURFACEALREADYEXISTS, 0x88760234)                                                         \
    X(DDERR_CLIPPERISUSINGHWND, 0x88760237)                                                                  \
    X(DDERR_NOCLIPPERATTACHED, 0x88760238)                                                                   \
    X(DDERR_NOHWND, 0x88760239)                                                                              \
    X(DDERR_HWNDALREADYSET, 0x8876023B)                                                                      \
    X(DDERR_EXCLUSIVEMODEALREADYSET, 0x88760245)                                                             \
    X(DDERR_NOTLOCKED, 0x88760248)                                                                           \
    X(DDERR_CANTCREATEDC, 0x88760249)                                                                        \
    X(DDERR_NODC, 0x8876024A)                                                                                \
    X(DDERR_UNSUPPORTEDMODE, 0x8876024E)                                                                     \
    X(DDERR_DCALREADYCREATED, 0x8876026C)                                                                    \
    /* Direct3D */                                                                                           \
    X(D3DERR_WRONGTEXTUREFORMAT, 0x88760818)                                                                 \
    X(D3DERR_DRIVERINTERNALERROR, 0x88760827)                                                                \
    X(D3DERR_NOTFOUND, 0x88760866)                                                                           \
    X(D3DERR_MOREDATA, 0x88760867)                                                                           \
    X(D3DERR_DEVICELOST, 0x88760868)                                                                         \
    X(D3DERR_DEVICENOTRESET, 0x88760869)                                                                     \
    X(D3DERR_NOTAVAILABLE, 0x8876086A)                                                                       \
    X(D3DERR_INVALIDDEVICE, 0x8876086B)                                                                      \
    X(D3DERR_INVALIDCALL, 0x8876086C)                                                                        \
    X(D3DERR_DRIVERINVALIDCALL, 0x8876086D)                                                                  \
    /* keyboard and mouse */                                                                                 \
    X(DIERR_NOTFOUND, 0x80070002)                                                                            \
    X(DIERR_NOTACQUIRED, 0x8007000C)                                                                         \
    X(DIERR_NOTINITIALIZED, 0x80070015)                                                                      \
    X(DIERR_INPUTLOST, 0x8007001E)                                                                           \
    X(DIERR_BADDRIVERVER, 0x80070077)                                                                        \
    X(DIERR_ACQUIRED, 0x800700AA)                                                                            \
    X(DIERR_OLDDIRECTINPUTVERSION, 0x8007047E)                                                               \
    X(DIERR_NOTBUFFERED, 0x80040207)                                                                         \
    X(DIERR_UNPLUGGED, 0x80040209)                                                                           \
    /* music */                                                                                              \
    X(DMUS_E_NOTADLSCOL, 0x88781108)                                                                         \
    X(DMUS_E_WAVEFORMATNOTSUPPORTED, 0x8878113C)                                                             \
    X(DMUS_E_UNSUPPORTED_STREAM, 0x88781150)                                                                 \
    X(DMUS_E_LOADER_FAILEDOPEN, 0x88781182)                                                                  \
    X(DMUS_E_INVALIDFILE, 0x88781200)                                                                        \
    /* sound buffers */                                                                                      \
    X(DSERR_ALLOCATED, 0x8878000A)                                                                           \
    X(DSERR_CONTROLUNAVAIL, 0x8878001E)                                                                      \
    X(DSERR_INVALIDCALL, 0x88780032)                                                                         \
    X(DSERR_PRIOLEVELNEEDED, 0x88780046)                                                                     \
    X(DSERR_BADFORMAT, 0x88780064)                                                                           \
    X(DSERR_NODRIVER, 0x88780078)                                                                            \
    X(DSERR_ALREADYINITIALIZED, 0x88780082)                                                                  \
    X(DSERR_BUFFERLOST, 0x88780096)                                                                          \
    X(DSERR_OTHERAPPHASPRIO, 0x887800A0)                                                                     \
    X(DSERR_UNINITIALIZED, 0x887800AA)                                                                       \
    /* peer sessions */                                                                                      \
    X(DPNERR_ABORTED, 0x80158030)                                                                            \
    X(DPNERR_ADDRESSING, 0x80158040)                                                                         \
    X(DPNERR_ALREADYCLOSING, 0x80158050)                                                                     \
    X(DPNERR_ALREADYCONNECTED, 0x80158060)                                                                   \
    X(DPNERR_ALREADYDISCONNECTING, 0x80158070)                                                               \
    X(DPNERR_ALREADYINITIALIZED, 0x80158080)                                                                 \
    X(DPNERR_ALREADYREGISTERED, 0x80158090)                                                                  \
    X(DPNERR_BUFFERTOOSMALL, 0x80158100)                                                                     \
    X(DPNERR_CANNOTCANCEL, 0x80158110)                                                                       \
    X(DPNERR_CANTCREATEGROUP, 0x80158120)                                                                    \
    X(DPNERR_CANTCREATEPLAYER, 0x80158130)                                                                   \
    X(DPNERR_CANTLAUNCHAPPLICATION, 0x80158140)                                                              \
    X(DPNERR_CONNECTING, 0x80158150)                                                                         \
    X(DPNERR_CONNECTIONLOST, 0x80158160)                                                                     \
    X(DPNERR_CONVERSION, 0x80158170)                                                                         \
    X(DPNERR_DATATOOLARGE, 0x80158175)                                                                       \
    X(DPNERR_DOESNOTEXIST, 0x80158180)                                                                       \
    X(DPNERR_DUPLICATECOMMAND, 0x80158190)                                                                   \
    X(DPNERR_ENDPOINTNOTRECEIVING, 0x80158200)                                                               \
    X(DPNERR_ENUMQUERYTOOLARGE, 0x80158210)                                                                  \
    X(DPNERR_ENUMRESPONSETOOLARGE, 0x80158220)                                                               \
    X(DPNERR_EXCEPTION, 0x80158230)                                                                          \
    X(DPNERR_GROUPNOTEMPTY, 0x80158240)                                                                      \
    X(DPNERR_HOSTING, 0x80158250)                                                                            \
    X(DPNERR_HOSTREJECTEDCONNECTION, 0x80158260)                                                             \
    X(DPNERR_HOSTTERMINATEDSESSION, 0x80158270)                                                              \
    X(DPNERR_INCOMPLETEADDRESS, 0x80158280)                                                                  \
    X(DPNERR_INVALIDADDRESSFORMAT, 0x80158290)                                                               \
    X(DPNERR_INVALIDAPPLICATION, 0x80158300)                                                                 \
    X(DPNERR_INVALIDCOMMAND, 0x80158310)                                                                     \
    X(DPNERR_INVALIDDEVICEADDRESS, 0x80158320)                                                               \
    X(DPNERR_INVALIDENDPOINT, 0x80158330)                                                                    \
    X(DPNERR_INVALIDFLAGS, 0x80158340)                                                                       \
    X(DPNERR_INVALIDGROUP, 0x80158350)                                                                       \
    X(DPNERR_INVALIDHANDLE, 0x80158360)                                                                      \
    X(DPNERR_INVALIDHOSTADDRESS, 0x80158370)                                                                 \
    X(DPNERR_INVALIDINSTANCE, 0x80158380)                                                                    \
    X(DPNERR_INVALIDINTERFACE, 0x80158390)                                                                   \
    X(DPNERR_INVALIDOBJECT, 0x80158400)                                                                      \
    X(DPNERR_INVALIDPASSWORD, 0x80158410)                                                                    \
    X(DPNERR_INVALIDPLAYER, 0x80158420)                                                                      \
    X(DPNERR_INVALIDPRIORITY, 0x80158430)                                                                    \
    X(DPNERR_INVALIDSTRING, 0x80158440)                                                                      \
    X(DPNERR_INVALIDURL, 0x80158450)                                                                         \
    X(DPNERR_INVALIDVERSION, 0x80158460)                                                                     \
    X(DPNERR_NOCAPS, 0x80158470)                                                                             \
    X(DPNERR_NOCONNECTION, 0x80158480)                                                                       \
    X(DPNERR_NOHOSTPLAYER, 0x80158490)                                                                       \
    X(DPNERR_NOMOREADDRESSCOMPONENTS, 0x80158500)                                                            \
    X(DPNERR_NORESPONSE, 0x80158510)                                                                         \
    X(DPNERR_NOTALLOWED, 0x80158520)                                                                         \
    X(DPNERR_NOTHOST, 0x80158530)                                                                            \
    X(DPNERR_NOTREADY, 0x80158540)                                                                           \
    X(DPNERR_NOTREGISTERED, 0x80158550)                                                                      \
    X(DPNERR_PLAYERALREADYINGROUP, 0x80158560)                                                               \
    X(DPNERR_PLAYERLOST, 0x80158570)                                                                         \
    X(DPNERR_PLAYERNOTINGROUP, 0x80158580)                                                                   \
    X(DPNERR_PLAYERNOTREACHABLE, 0x80158590)                                                                 \
    X(DPNERR_SENDTOOLARGE, 0x80158600)                                                                       \
    X(DPNERR_SESSIONFULL, 0x80158610)                                                                        \
    X(DPNERR_TABLEFULL, 0x80158620)                                                                          \
    X(DPNERR_TIMEDOUT, 0x80158630)                                                                           \
    X(DPNERR_UNINITIALIZED, 0x80158640)                                                                      \
    X(DPNERR_USERCANCEL, 0x80158650)

// Turns one row into one constant: X(E_FAIL, 0x80004005) becomes a Result named E_FAIL with the
// value static_cast<Result>(0x80004005u). The `u` is pasted onto the number, so a row must hold a
// bare literal; an expression or a number in parentheses would not paste into a valid token. The
// cast spells out the step from unsigned to signed, which makes codes from 0x80000000 up negative,
// as Failed expects. `inline` lets all sources that include this header share one definition.
#define QUELLAN_RESULT_CONSTANT(name, code) inline constexpr Result name = static_cast<Result>(code##u);
// Expands the whole table here; ResultCode.cpp expands the same table again for the names, so a
// new row gets its constant and its text together. A name used twice stops the compilation, but a
// code used twice does not: ErrorName then gives the name of the earlier row. A macro that already
// has the name of a row would be expanded before the constant is declared, so headers that define
// such macros cannot be included ahead of this one. The shared names below are initialised from
// these constants and must stay after this line.
QUELLAN_RESULT_CODES(QUELLAN_RESULT_CONSTANT)
#undef QUELLAN_RESULT_CONSTANT

// The names that the original platform's calls share with a general code.
inline constexpr Result DDERR_GENERIC = E_FAIL;
// The shared names are not rows of the table, so ErrorName does not know them:
// ErrorName(DDERR_INVALIDPARAMS) gives "E_INVALIDARG". Adding a row for one would define the
// constant twice. This name ends in S, unlike its DirectInput, DirectSound and DirectPlay
// counterparts.
inline constexpr Result DDERR_INVALIDPARAMS = E_INVALIDARG;
// Equal to E_OUTOFMEMORY, 0x8007000E, and not to DDERR_OUTOFVIDEOMEMORY, which has its own row
// with 0x8876017C. A check for one does not catch the other.
inline constexpr Result DDERR_OUTOFMEMORY = E_OUTOFMEMORY;
// The value is 0x80004001. DDERR_UNSUPPORTEDMODE looks alike but is a separate code, 0x8876024E.
inline constexpr Result DDERR_UNSUPPORTED = E_NOTIMPL;
// The same number as DDERR_GENERIC, DSERR_GENERIC and DPNERR_GENERIC. A switch can hold only one
// of them, or E_FAIL itself, since two case labels of equal value do not compile.
inline constexpr Result DIERR_GENERIC = E_FAIL;
// Printed as a decimal number this is -2147024809, the signed reading of 0x80070057; ErrorName
// gives the more readable "E_INVALIDARG".
inline constexpr Result DIERR_INVALIDPARAM = E_INVALIDARG;
// Set from the general constant rather than from a number of its own, so the table stays the one
// place where the value is written.
inline constexpr Result DIERR_OUTOFMEMORY = E_OUTOFMEMORY;
// Only the DirectInput name is shared with E_ACCESSDENIED, 0x80070005. DSERR_OTHERAPPHASPRIO has
// its own row and the value 0x887800A0, so the two do not compare equal, and the DirectInput one
// appears in messages as "E_ACCESSDENIED".
inline constexpr Result DIERR_OTHERAPPHASPRIO = E_ACCESSDENIED;
// Once stored in a Result, nothing shows that the failure came from the sound layer: the name
// comes back as "E_FAIL". A log line has to name the failed call itself if the reader is to know
// the layer.
inline constexpr Result DSERR_GENERIC = E_FAIL;
// Not the same as DSERR_INVALIDCALL, which is 0x88780032 in the table; code that handles both must
// test both.
inline constexpr Result DSERR_INVALIDPARAM = E_INVALIDARG;
// The upper half is 0x8007, not the 0x8878 of the sound buffer rows, so the layer cannot be told
// from the upper half of a code. The music rows use 0x8878 as well.
inline constexpr Result DSERR_OUTOFMEMORY = E_OUTOFMEMORY;
// The rows for peer sessions have the upper half 0x8015, but this code is 0x80004005. A range test
// for 0x8015 would miss it and the other general codes that DirectPlay shares.
inline constexpr Result DPNERR_GENERIC = E_FAIL;
// Covers none of the more specific rows: DPNERR_INVALIDFLAGS, 0x80158340, and
// DPNERR_INVALIDHANDLE, 0x80158360, for example, are different values and need tests of their own.
inline constexpr Result DPNERR_INVALIDPARAM = E_INVALIDARG;
// Equal to E_POINTER, 0x80004003, and so different from DPNERR_INVALIDPARAM, 0x80070057. A caller
// that treats both as bad arguments has to list both.
inline constexpr Result DPNERR_INVALIDPOINTER = E_POINTER;
inline constexpr Result DPNERR_OUTOFMEMORY = E_OUTOFMEMORY;
// Equal to DDERR_UNSUPPORTED as well, as both stand for E_NOTIMPL; ErrorName gives "E_NOTIMPL" for
// either.
inline constexpr Result DPNERR_UNSUPPORTED = E_NOTIMPL;
inline constexpr Result DPNSUCCESS_PENDING = E_PENDING;
// Zero, like S_OK. Comparing with it is stricter than Succeeded: a result of 1 succeeds but is not
// DPN_OK.
inline constexpr Result DPN_OK = S_OK;

// The name of `result` in the table; a code the table does not hold gives "0x" and its eight
// hexadecimal digits in lower case (so a message always shows which failure it was).
std::u16string ErrorName(Result result);

} // namespace platform
