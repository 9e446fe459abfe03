// The lobby program's own texts by number, in Japanese and English.
#include "lobby/LoadResourceText.h"

#include "resource/TextTable.h"

namespace {

// The texts as the program shows them, typing slips of the English table included (users and
// servers have seen them so).
constexpr TextEntry kTexts[] = {
    // The document template: window title, document name, new-file name, filter name, filter
    // extension, file type id, file type name, one a line.
    {128, u"lobby\n\nLobby\n\n\nLobby.Document\nLobby Document",
     u"lobby\n\nLobby\n\n\nLobby.Document\nLobby Document"},
    {129, u"部屋名", u"Room Name"},
    {130, u"人数", u"Members"},
    {131, u"ハンドル", u"Handle"},
    {132, u"状態", u"Status"},
    {133, u"ゲーム情報", u"Game Information"},
    {134, u"ゲームバージョン", u"Game Version"},
    {135, u"ハンドル", u"Handle"},
    {136, u"情報", u"Information"},
    {137, u"全て", u"All"},
    {138, u"Qwerty", u"Qwerty"},
    {139, u"JISかな", u"JIS Kana"},
    {140, u"NICOLA", u"NICOLA"},
    {141, u"50音かな", u"50 Kana"},
    {142, u"Dvorak", u"Dvorak"},
    {143, u"ＭＳ ゴシック", u"MS Sans Serif"},
    {144, u"無視中", u"Ingore"},
    {145, u"対戦中", u"Playing"},
    {146, u"ホスト", u"Host"},
    {147, u"接続中", u"Connecting"},
    {148, u"人", u" players"},
    {149, u"フォルダの選択", u"Choose Folder"},
    {150, u"ホストを作成しますか？", u"Do you want to create a host?"},
    {151, u"ホストに接続しますか？", u"Do you want to connect to the host?"},
    {152, u"が", u" quits from "},
    {153, u"から退席しました", u"."},
    {154, u"カスタマイズ", u"Customize"},
    {155, u"緊急待避中", u"Hiding the application"},
    {156, u"接続数 ", u"Members: "},
    {157, u"人", u" players"},
    {158, u"ロビーサーバが見つかりません。", u"Failed to connect the server."},
    {159, u"メンバが見つかりません。", u"Failed to find the member."},
    {160, u"部屋が見つかりません。", u"Failed to fiind the room."},
    {161, u"ログインに失敗しました。", u"Failed to login to the server."},
    {162, u"退席中", u"Away"},
    {163, u"がセッションを作成しました", u" created a session."},
    {164, u"が", u" connected to the seccion \""},
    {165, u"のセッションに接続しました", u"\"."},
    {166, u"が", u" joined"},
    {167, u" ", u" to "},
    {168, u" に", u" "},
    {169, u"参加しました", u"."},
    {170, u"が ", u" quits from "},
    {171, u" から退席しました", u"."},
    {172, u"ロビーサーバから切断されました。もう一度ログインしてください。",
     u"Disconnected from the server.  Please login again."},
    {173, u"006j", u"006e"},
    {200, u"接続数", u"Members"},
    {57344, u"lobby", u"lobby"},
};

} // namespace

std::u16string LoadResourceText(unsigned int number) {
    const char16_t* text = FindText(kTexts, number);
    return text != nullptr ? text : u"Can't find message.";
}
