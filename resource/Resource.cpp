// The message tables of libResource.so and the two lookups over them.
#include "resource/Resource.h"

#include "resource/TextTable.h"

#include <iconv.h>

#include <cstring>
#include <string>

namespace {

// Numbers 101 to 170; a number missing here has no text in either language.
constexpr TextEntry kMessages[] = {
    {101, u"設定の書き込みに失敗しました。", u"Failed to write configuration."},
    {102, u"コマンドの実行に失敗しました。", u"Failed to execute command."},
    {103, u"ログファイルが指定されていません。", u"Log file error."},
    {104, u"文字列形式が不正です。", u"Invalid format string."},
    {105, u"ソケットエラー", u"Socket Error."},
    {106, u"受信に失敗しました。", u"Failed to receive data."},
    {107, u"ホストへ接続できません。", u"Failed to connect to host."},
    {108, u"ホストを作成できません。", u"Failed to start server."},
    {109, u"送信に失敗しました。", u"Failed to send data."},
    {110, u"XMLドキュメントのロードに失敗しました。", u"Failed to load a XML document."},
    {111, u"XML処理中にエラーが発生しました。", u"Failed to parse a XML document."},
    {112, u"行:", u"Line:"},
    {113, u" 桁:", u" Column:"},
    {114, u" エラーコード:", u" Error code:"},
    {115, u"フォントの作成に失敗しました。", u"Failed to create font.  "},
    {116, u"ファイルの読み込みに失敗しました。", u"Failed to load.  "},
    {117, u"Direct3D が初期化できません。", u"Failed to init Direct3D.  "},
    {118, u"DirectAudio の初期化に失敗しました。", u"Failed to init DirectAudio.  "},
    {119, u"DirectSound の初期化に失敗しました。", u"Failed to init DirectSound.  "},
    {120, u"ファイルのロードに失敗しました。", u"Failed to load.  "},
    {121, u"DirectAudio の設定に失敗しました。", u"Failed to configure DirectAudio.  "},
    {122, u"オーディオデータの再生に失敗しました。", u"Failed to play audio.  "},
    {123, u"オーディオデータの停止に失敗しました。", u"Failed to stop playing audio.  "},
    {124, u"サウンドデータの初期化に失敗しました。", u"Failed to init sound data.  "},
    {125, u"DirectInput の初期化に失敗しました。", u"Failed to init DirectInput.  "},
    {126, u"サポートされていないファイル形式です。", u"The format is not supported."},
    {127, u"サポートされていないファイル形式です。", u"The format is not supported."},
    {128, u"ログインに失敗しました。", u"Failed to login."},
    {129, u"ネットワークが利用できません。", u"Failed to init network."},
    {130, u"ホスト名の取得に失敗しました。", u"Failed to get host name."},
    {131, u"ホスト情報の取得に失敗しました。", u"Failed to get host information."},
    {132, u"文字コード変換に失敗しました。", u"Failed to convert string."},
    {133, u"画面描画に失敗しました。", u"Failed to draw.  "},
    {134, u"DirectDraw が初期化できません。", u"Failed to init DirectDraw.  "},
    {135, u"画面モードが変更できません。", u"Failed to set screen mode.  "},
    {136, u"パラメータ不正", u"Invalid parameter."},
    {137, u"入力ファイルを開けません。", u"Failed to open input file."},
    {138, u"出力ファイルを開けません。", u"Failed to open output file."},
    {139, u"ファイル名には次の文字は使えません。", u"A file name can't not contain following characters."},
    {140, u" が存在しません。", u" is not exist."},
    {141, u"対応していない動作です。", u"Not supported."},
    {142, u"DirectPlay の初期化に失敗しました。", u"Failed to init DirectPlay.  "},
    {143, u"ゲームが作成できません。", u"Failed to create game.  "},
    {144, u"セッションを作成できません。ネットワーク設定を確認してください。",
     u"Failed to create session.  Confirm network settings.  "},
    {145, u"接続がタイムアウトしました。", u"Connection timeout.  "},
    {146, u"ゲームに参加できません。すでにゲームが始まっているか，人数が多すぎる可能性があります。",
     u"Failed to join session.  "},
    {147, u"ゲームに参加できません。", u"Failed to join session.  "},
    {148, u"セッションに参加できません。ネットワーク設定を確認してください。",
     u"Failed to join session.  Confirm network settings.  "},
    {149, u"HTTPデータを受信できませんでした。", u"Failed to receive HTTP data.  "},
    {150, u"ホストとの通信に失敗しました。", u"Network error."},
    {151, u"認証に失敗しました。", u"Authorization failed."},
    {152, u"バンドパスフィルタ", u"Bandpass filter"},
    {153, u"色数変更", u"Change color mode"},
    {154, u"RGB 結合", u"From RGB"},
    {155, u"グレースケール", u"Grayscale"},
    {156, u"ヒストグラム伸張", u"Histgram expansion"},
    {157, u"マスク処理", u"Mask"},
    {158, u"平均値フィルタ", u"Mean filter"},
    {159, u"メディアンフィルタ", u"Median filter"},
    {160, u"2 値化", u"Monochrome"},
    {161, u"ネガ", u"Nega"},
    {162, u"ノイズ", u"Noise"},
    {163, u"RDS", u"RDS"},
    {164, u"サイズ変更", u"Change size"},
    {165, u"回転", u"Rotation"},
    {166, u"スペクトル", u"Spectrum"},
    {167, u"振幅スペクトル", u"Amplitude spectrum"},
    {168, u"位相スペクトル", u"Phase spectrum"},
    {169, u"RGB 分割", u"To RGB"},
    {170, u"トリミング", u"Trimming"},
};

constexpr char16_t kFallbackW[] = u"Can't find message.";
constexpr char kFallbackA[] = "Can't find message.";

// The message's text in the user's language; null for a number without one.
const char16_t* MessageText(unsigned int number) {
    const char16_t* text = FindText(kMessages, number);
    // An entry with an empty text counts as missing, so a non-null result has at least one
    // character; GetCommonMessageA relies on this.
    return text != nullptr && text[0] != u'\0' ? text : nullptr;
}

// UTF-16 to Shift-JIS through a converter of this call's own (descriptors are not shared).
std::string ToShiftJis(const char16_t* text) {
    // iconv takes its input through a non-const pointer, so it works on a copy.
    std::u16string wide(text);
    // The target comes first, then the source. Naming the byte order fits char16_t as a
    // little-endian processor stores it, with no byte order mark expected.
    iconv_t cd = iconv_open("CP932", "UTF-16LE");
    // iconv_open reports failure with -1, not with null.
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return {};
    }
    // A UTF-16 unit becomes at most two bytes here, so the output cannot run out of room. "行:" has
    // two units and gets 5 bytes.
    std::string out(wide.size() * 2 + 1, '\0');
    char* in = reinterpret_cast<char*>(wide.data());
    size_t inLeft = wide.size() * sizeof(char16_t);
    char* dst = out.data();
    size_t outLeft = out.size();
    // Moves both pointers on and counts both remainders down; outLeft is what tells the length of
    // the result below.
    size_t rc = iconv(cd, &in, &inLeft, &dst, &outLeft);
    // Closed before the result is looked at, so the failure path releases the converter too.
    iconv_close(cd);
    // One character without a Shift-JIS form fails the whole text; the part converted so far is
    // dropped and the caller gets an empty string.
    if (rc == static_cast<size_t>(-1)) {
        return {};
    }
    // Cuts off the unused end: for "行:" 3 of the 5 bytes are used, outLeft is 2 and the length
    // becomes 3.
    out.resize(out.size() - outLeft);
    return out;
}

} // namespace

// Callers must use the returned pointer and not their buffer: for an unknown number it is the
// constant fallback and the buffer stays untouched. `size` counts UTF-16 units, including the
// closing zero.
extern "C" const char16_t* GetCommonMessageW(unsigned int number, char16_t* buffer, int size) {
    const char16_t* text = MessageText(number);
    if (text == nullptr) {
        return kFallbackW;
    }
    if (buffer == nullptr || size <= 0) {
        // No room to copy into: the constant table text itself lives as long as the library.
        return text;
    }
    int i = 0;
    // Stops one unit early to keep room for the zero: "Socket Error." with size 4 becomes "Soc",
    // and size 1 gives an empty string.
    for (; i < size - 1 && text[i] != u'\0'; ++i) {
        buffer[i] = text[i];
    }
    buffer[i] = u'\0';
    return buffer;
}

// The Shift-JIS counterpart, with `size` in bytes. Without a usable buffer it returns the fallback
// and not the message, because the converted text exists only in a local string that ends with the
// call.
extern "C" const char* GetCommonMessageA(unsigned int number, char* buffer, int size) {
    const char16_t* text = MessageText(number);
    if (text == nullptr || buffer == nullptr || size <= 0) {
        return kFallbackA;
    }
    const std::string narrow = ToShiftJis(text);
    // MessageText never gives an empty text, so an empty result can only mean that the conversion
    // failed.
    if (narrow.empty()) {
        return kFallbackA;
    }
    // The size was checked to be at least 1, so size - 1 cannot go negative and turn huge in the
    // cast.
    size_t n = narrow.size() < static_cast<size_t>(size - 1) ? narrow.size() : static_cast<size_t>(size - 1);
    // Never cut a two-byte Shift-JIS character in half.
    size_t i = 0;
    // Scans from the start because a second byte can have the same value as a lead byte, so the
    // last byte alone does not show where a character begins. "行:" is 8D 73 3A: with size 2, n is
    // 1, the lead byte has no partner and the result is empty; with size 3 the character fits
    // whole.
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(narrow[i]);
        // The gap between the two ranges matters: A1 to DF are half-width katakana of one byte
        // each.
        bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
        if (lead && i + 1 >= n) {
            break;
        }
        i += lead ? 2 : 1;
    }
    // i is at most size - 1, so the closing zero still fits.
    std::memcpy(buffer, narrow.data(), i);
    buffer[i] = '\0';
    return buffer;
}
