// paint_pictures: draws the game's pictures and writes them as PNG files under the assets folder.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <cstdio>
#include <functional>
#include <vector>

#include "assets/painter/PaintKit.h"
#include "assets/painter/PicturePainter.h"
#include "assets/painter/ToolbarPainter.h"
#include "common/foundation/file_error.h"
#include "platform/Utf8.h"

namespace {

// Pairs each output file with a function that paints it, then runs through the pairs and saves the
// results as PNG. Pictures only builds the list; the painting happens in main, one picture at a
// time, after the application object exists and the fonts are loaded. To add a picture, add an
// entry to that list. The first file that cannot be saved ends the run, and files written before
// it stay in place.
struct Picture {
    QString file; // relative to the assets folder
    std::function<QImage()> paint;
};

std::vector<Picture> Pictures() {
    using P = PicturePainter;
    std::vector<Picture> pictures = {
        {"resource/GameName.png", P::GameName},
        {"resource/CopyRight.png", P::CopyRight},
        {"resource/StartMenu.png", [] { return P::MenuEntry("ゲーム開始", "GAME START"); }},
        {"resource/RankingMenu.png", [] { return P::MenuEntry("ランキング", "RANKING"); }},
        {"resource/ExitMenu.png", [] { return P::MenuEntry("終了", "EXIT"); }},
        {"resource/MenuBar.png", P::MenuBar},
        {"resource/TitleRanking.png", [] { return P::Heading("ランキング", "RANKING"); }},
        {"resource/TitleResult.png", [] { return P::Heading("リザルト", "RESULT"); }},
        // Single-play ranking rows: "%4d %-19s %-8s %5d %5d    %5d %5d" (rank, date, input method,
        // completed words, speed, accuracy, total).
        {"resource/RankRanking.png",
         [] {
             // The two numbers are the first and last character cell of the field in the row
             // format, counted from 0, and the flag is true for right-justified fields. Here "%4d"
             // fills cells 0 to 3, a blank follows, and "%-19s" fills 5 to 23. A change to the row
             // format has to be repeated here, or headings and values drift apart.
             return P::ColumnHeadings({{"順位", 0, 3, true},
                                       {"日時", 5, 23, false},
                                       {"入力方式", 25, 32, false},
                                       {"完了", 34, 38, true},
                                       {"速度", 40, 44, true},
                                       {"正確率", 49, 53, true},
                                       {"得点", 55, 59, true}});
         }},
        // Multi-play table rows: " %-25s  %4d %4d %4d      %5.1f" (opponent and input method, level,
        // wins, losses, win ratio).
        {"resource/RankRate.png",
         [] {
             // The level field itself is cells 28 to 31; its heading also takes the two blanks
             // before it and keeps the same right end.
             return P::ColumnHeadings({{"対戦相手", 1, 25, false},
                                       {"レベル", 26, 31, true},
                                       {"勝ち", 33, 36, true},
                                       {"負け", 38, 41, true},
                                       {"勝率", 48, 52, true}});
         }},
        // Result rows: "%4d  %-12s  %8d  %5d  %8d  %5d" (rank, name, completed words, speed,
        // accuracy, total).
        {"resource/RankResult.png",
         [] {
             return P::ColumnHeadings({{"順位", 0, 3, true},
                                       {"名前", 6, 17, false},
                                       {"完了", 20, 27, true},
                                       {"速度", 30, 34, true},
                                       {"正確率", 37, 44, true},
                                       {"得点", 47, 51, true}});
         }},
        {"resource/RankModeSingle.png", [] { return P::ModeLabel("シングル"); }},
        {"resource/RankModeMulti.png", [] { return P::ModeLabel("対戦成績"); }},
        {"resource/RankModeLine.png", P::ModeLine},
        {"resource/Wait.png", P::Wait},
        {"resource/KeyCap.png", P::KeyCap},
        {"image/title.png", P::Title},
        {"image/back_sky.png", P::Sky},
    };
    for (int i = 1; i <= 5; ++i) {
        // The index is captured by value because the function runs long after this loop has ended.
        pictures.push_back({QString("resource/Player%1.png").arg(i), [i] { return P::PlayerFrame(i); }});
    }
    for (int i = 1; i <= 3; ++i) {
        pictures.push_back({QString("resource/Count%1.png").arg(i), [i] { return P::CountDigit(i); }});
    }
    for (int size : {16, 32, 48, 256}) {
        pictures.push_back({QString("icon/Quellan-%1.png").arg(size), [size] { return P::Icon(size); }});
    }
    // The word list maker's tool bar buttons.
    for (const QString& name : ToolbarPainter::Names()) {
        for (int size : {24, 48}) {
            // Each name gives two files, such as toolbar/new-24.png and toolbar/new-48.png. The
            // name is copied into the function since the list it comes from is gone once the loop
            // ends.
            pictures.push_back({QString("toolbar/%1-%2.png").arg(name.toLower()).arg(size),
                                [name, size] { return ToolbarPainter::Button(name, size); }});
        }
    }
    return pictures;
}

} // namespace

int main(int argc, char** argv) {
    // Comes before the argument check because Qt takes the options it recognises out of argc and
    // argv, leaving the program's own.
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: paint_pictures <assets folder>\n");
        return 2;
    }
    const QDir root(QString::fromLocal8Bit(argv[1]));
    try {
        // Has to precede the loop, as painters that draw text ask PaintKit for fonts.
        PaintKit::LoadFonts();
        for (const Picture& picture : Pictures()) {
            const QString path = root.filePath(picture.file);
            root.mkpath(QFileInfo(path).path());
            if (!picture.paint().save(path, "PNG")) {
                throw file_error(path.toStdU16String() + u" に書き込めません。");
            }
        }
    } catch (const myexception& e) {
        std::fprintf(stderr, "paint_pictures: %s\n", ToUtf8(e.what()).c_str());
        // Status 1 marks a failed run, as opposed to 2 for a wrong command line.
        return 1;
    }
    return 0;
}
