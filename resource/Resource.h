// The two exports of libResource.so: a common message text by its number.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// Copies the text of message `number` into `buffer` (at most `size` characters including the
// terminating NUL, cut when longer) and returns `buffer`. A number without a text returns the
// library's constant "Can't find message." instead; the buffer then is not the text to show,
// so callers use the returned pointer. Safe from any thread.
__attribute__((visibility("default"))) const char16_t* GetCommonMessageW(unsigned int number,
                                                                         char16_t* buffer, int size);

// The narrow twin: the text in Shift-JIS (code page 932), or the narrow fallback text.
__attribute__((visibility("default"))) const char* GetCommonMessageA(unsigned int number, char* buffer,
                                                                     int size);

#ifdef __cplusplus
}
#endif
