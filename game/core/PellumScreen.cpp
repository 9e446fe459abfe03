// The game screen's frame: background, frame-rate line, player panels, the state's text and
// pictures, and the pictures loaded from the program's resources.
#include "game/core/PellumScreen.h"

#include "assets/GameImages.h"
#include "common/foundation/FilePath.h"
#include "common/foundation/Image.h"
#include "common/foundation/ImageReaderPNG.h"
#include "common/foundation/NamedLockGuard.h"
#include "common/foundation/ResourceReader.h"
#include "common/foundation/StringHelper.h"
#include "common/foundation/SystemPath.h"
#include "common/foundation/basic_imemorystream.h"
#include "game/core/DrawInfo.h"
#include "game/core/GameStateCount.h"
#include "game/core/GameStateGame.h"
#include "game/core/GameStateNotStart.h"
#include "game/core/GameStateRanking.h"
#include "game/core/GameStateResult.h"
#include "game/core/GameStateRetire.h"
#include "game/core/GameStateTitle.h"
#include "game/core/GameStateWaitStart.h"
#include "game/core/GameStateWaitWord.h"
#include "game/core/GameStateWaiting.h"
#include "game/core/PellumApplication.h"
#include "game/core/PellumConfig.h"
#include "game/core/Player.h"
#include "input/InputMethod.h"
#include "platform/LogWriter.h"
#include "platform/myexception.h"
#include "platform/qt/QtWindow.h"
#include "platform/qt/Surface.h"
#include "platform/qt/SurfaceDC.h"

#include <QFontMetrics>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <vector>

// Draws one frame at a time onto the back surface and presents it. Draw moves the scroll on and
// restores the display; DrawFrame then asks the application for the current state and paints
// background, text layer and state pictures, in that order. Player values are copied or used under
// the draw lock, which is let go between the steps, so the local player is looked up again each
// time. A redraw request makes the next drawn frame reload the pictures first. Fonts and states
// are created with the screen, before drawing starts.
const Color PellumScreen::kShadow(60, 60, 60);
const Color PellumScreen::kGrey(120, 120, 120);
const Color PellumScreen::kTableRow(200, 200, 255);
const Color PellumScreen::kFrameRate(192, 192, 192);
const Color PellumScreen::kBarEmpty(12, 24, 203);
const Color PellumScreen::kBarFilled(200, 12, 50);

namespace {

// The named surfaces and the IMAGE resources that fill them.
struct SurfacePicture {
    const char16_t* name;
    int id;
};
// The names must match those passed to DrawPicture, including Player1 to Player5, which
// DrawPanelFrames puts together from a number. A name without a surface is skipped during loading.
constexpr SurfacePicture kPictures[] = {
    {u"GameName", 173},     {u"CopyRight", 175},      {u"StartMenu", 176},     {u"RankingMenu", 178},
    {u"ExitMenu", 179},     {u"MenuBar", 180},        {u"Player1", 181},       {u"Player2", 182},
    {u"Player3", 183},      {u"Player4", 184},        {u"Player5", 185},       {u"TitleRanking", 186},
    {u"TitleResult", 187},  {u"RankRanking", 188},    {u"RankRate", 190},      {u"RankResult", 191},
    {u"RankModeLine", 192}, {u"RankModeSingle", 193}, {u"RankModeMulti", 194}, {u"Count1", 195},
    {u"Count2", 196},       {u"Count3", 197},         {u"Wait", 199},
};

// The panels: frames 120 x 115 every 125 pixels from x = 10 at y = 330; the text 7 pixels inside.
constexpr int kPanelCount = 5;
constexpr int kPanelFrameX = 10;
// The step is 5 pixels more than the frame's width, which leaves a gap between panels. The fifth
// frame starts at 10 + 4 * 125 = 510 and ends at 630.
constexpr int kPanelStep = 125;
constexpr int kPanelY = 330;
constexpr int kPanelFrameWidth = 120;
constexpr int kPanelFrameHeight = 115;
constexpr int kPanelInset = 7;
// The right edge of a panel's text, relative to the text's x: the frame's inner part ends at 111.
constexpr int kPanelTextWidth = 111 - kPanelInset;

const Color kWhite(255, 255, 255);

QColor ToQColor(const Color& colour) {
    return QColor(colour.GetRed(), colour.GetGreen(), colour.GetBlue());
}

QString ToQString(const std::u16string& text) {
    return QString::fromStdU16String(text);
}

// What one panel shows, copied under "Draw".
struct PanelValues {
    int x = 0;
    std::u16string name;
    Color colour;
    std::u16string stateName;
    // Decides which of the two groups of fields below was filled in; the other group keeps its
    // defaults.
    bool playing = false;
    // Playing.
    int points = 0;
    int target = 0;
    int speed = 0;
    int accuracy = 0;
    int total = 0;
    // Not playing.
    std::u16string typeName;
    bool hasMethod = false;
    std::u16string methodName;
    int level = 0;
    double handicap = 0.0;
    bool showWinLose = false;
    int wins = 0;
    int losses = 0;
};

// Copies what a panel shows, so that the painting can go on after the lock is released. The caller
// holds the draw lock, and the player must have a state, because its name is read without a check.
PanelValues ReadPanel(const Player& player, int x, int target, bool winLose) {
    PanelValues values;
    values.x = x;
    values.name = player.GetName();
    values.colour = player.GetColor();
    values.stateName = player.GetState()->name();
    values.playing = player.IsPlaying();
    // A playing player shows points and speed instead of settings, so the copy ends early here.
    if (values.playing) {
        values.points = player.GetPoint();
        values.target = target;
        values.speed = player.GetSpeed();
        values.accuracy = player.GetAccuracy();
        values.total = player.GetTotalPoint();
        return values;
    }
    values.typeName = player.GetTypeName();
    // A player may have no input method yet; the panel then leaves out the line with method and
    // level.
    if (const InputMethod* method = player.GetInputMethod()) {
        values.hasMethod = true;
        values.methodName = method->GetName();
    }
    values.level = player.GetLevel();
    values.handicap = player.GetHandicap();
    values.showWinLose = winLose;
    values.wins = player.GetWin();
    values.losses = player.GetLose();
    return values;
}

} // namespace

// Formats as printf does and widens the result byte by byte, which gives the right characters for
// ASCII alone. Text in other scripts has to be drawn from its own UTF-16 string.
std::u16string FormatText(const char* format, ...) {
    char buffer[256];
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    if (length <= 0) {
        return {};
    }
    // vsnprintf returns the length the whole text would have had, which can exceed the buffer. A
    // text of 300 characters is cut to the 255 that were stored; without the limit the copy would
    // read past the end.
    const std::size_t kept = std::min<std::size_t>(static_cast<std::size_t>(length), sizeof buffer - 1);
    return std::u16string(buffer, buffer + kept);
}

// ---------------------------------------------------------------------------------------------
// Text helpers

PellumScreen::FontScope::FontScope(platform::SurfaceDC& dc, PellumFont::Face face)
    : dc_(dc), previous_(dc.Painter().font()) {
    dc_.Painter().setFont(PellumFont::GetInstance()->Get(face));
}

// Puts back the font found on construction. Scopes that are nested end in reverse order, so each
// one restores the font of the one around it.
PellumScreen::FontScope::~FontScope() {
    dc_.Painter().setFont(previous_);
}

// Draws text with its top left corner at x, y. A clipRight above 0 is the right edge the text may
// reach but not pass; 0 means no limit.
void PellumScreen::DrawPlainText(platform::SurfaceDC& dc, const Color& colour, int x, int y,
                                 const std::u16string& text, int clipRight) {
    if (text.empty()) {
        return;
    }
    QPainter& painter = dc.Painter();
    const QFontMetrics metrics(painter.font());
    QString shown = ToQString(text);
    // A text that would run past its field loses whole characters from its end.
    if (clipRight > 0) {
        while (!shown.isEmpty() && x + metrics.horizontalAdvance(shown) > clipRight) {
            // A character stored as a surrogate pair loses both halves at once, since half a pair
            // is not a valid character. A letter followed by such a character has size 3 and
            // shrinks to 1.
            shown.chop(shown.size() >= 2 && shown.back().isLowSurrogate() ? 2 : 1);
        }
    }
    painter.setPen(ToQColor(colour));
    // Qt places text by its baseline, so the ascent is added to turn the top edge into one.
    painter.drawText(x, y + metrics.ascent(), shown);
}

void PellumScreen::DrawShadowText(platform::SurfaceDC& dc, const Color& colour, int x, int y,
                                  const std::u16string& text, int clipRight) {
    // The shadow goes first, so that the text lies over it. Its limit moves by one pixel along
    // with its position, so both are cut at the same character: at x = 17 with limit 121, and at
    // 18 with 122, there are 104 pixels either way. A limit of 0 stays 0, meaning none.
    DrawPlainText(dc, kShadow, x + 1, y + 1, text, clipRight > 0 ? clipRight + 1 : 0);
    DrawPlainText(dc, colour, x, y, text, clipRight);
}

// Measures with the font set at the moment, so it has to be called inside the same FontScope as
// the drawing.
int PellumScreen::TextWidth(platform::SurfaceDC& dc, const std::u16string& text) {
    return QFontMetrics(dc.Painter().font()).horizontalAdvance(ToQString(text));
}

void PellumScreen::FillRect(platform::SurfaceDC& dc, const QRect& rect, const Color& colour) {
    dc.Painter().fillRect(rect, ToQColor(colour));
}

// Scales points to the bar's length and keeps the result between 0 and kBarFull, so points past
// the target do not run over the bar and negative points give an empty one. 50 of 200 points fill
// a quarter.
int PellumScreen::PointsBarWidth(int points, int target) {
    // A target of 0 or less cannot be divided by sensibly. The bar is then either full or empty: 0
    // points of 0 count as reached.
    if (target <= 0) {
        return points >= target ? kBarFull : 0;
    }
    // The product is formed in 64 bits, because points times length could overflow an int.
    const long long width = static_cast<long long>(points) * kBarFull / target;
    return static_cast<int>(std::clamp<long long>(width, 0, kBarFull));
}

void PellumScreen::DrawPointsBar(platform::SurfaceDC& dc, int x, int y, int points, int target) {
    FillRect(dc, QRect(x, y, kBarWidth, kBarHeight), kBarEmpty);
    const int filled = PointsBarWidth(points, target);
    if (filled > 0) {
        // The filled part starts one pixel in and is two pixels lower in height, so the empty
        // colour stays visible as a border.
        FillRect(dc, QRect(x + 1, y + 1, filled, kBarHeight - 2), kBarFilled);
    }
}

// ---------------------------------------------------------------------------------------------
// The frame

PellumScreen::PellumScreen(PellumApplication& application) : application_(application) {
    PellumFont::GetInstance();
    // Every state exists before the draw and exec threads look one up.
    GameStateNotStart::GetInstance();
    GameStateWaitStart::GetInstance();
    GameStateWaitWord::GetInstance();
    GameStateWaiting::GetInstance();
    GameStateTitle::GetInstance();
    GameStateCount::GetInstance();
    GameStateGame::GetInstance();
    GameStateRetire::GetInstance();
    GameStateResult::GetInstance();
    GameStateRanking::GetInstance();
}

// The counterpart of the creation in the constructor. A FontScope needs the font instance, so none
// may be opened after this.
PellumScreen::~PellumScreen() {
    PellumFont::DeleteInstance();
}

// DrawFrame reads and clears the flag under the same lock. A request made while the pictures are
// being loaded is therefore kept for the next frame.
void PellumScreen::RequestRedraw() {
    NamedLockGuard draw(application_.GetDrawLock(), __FILE__);
    redraw_ = true;
}

// Makes one frame: moves the scroll, restores the display, draws and presents.
void PellumScreen::Draw(std::int32_t frames) {
    // The scroll moves on even when the window is minimized and nothing is drawn. Negative counts
    // are taken as 0, the sum is made in 64 bits so it cannot overflow, and the remainder keeps it
    // below kScrollFrames.
    scroll_ =
        static_cast<int>((static_cast<long long>(scroll_.load()) + std::max(frames, 0)) % kScrollFrames);
    if (const platform::QtWindow* window = platform::QtWindow::From(application_.GetHWnd());
        window != nullptr && window->IsMinimized()) {
        return;
    }
    DirectDraw& display = application_;
    // A false result means that the program is quitting, so there is no point in drawing.
    if (!RetryUntilQuit([&display] { display.Restore(); })) {
        return;
    }
    DrawFrame();
    RetryUntilQuit([&display] { display.Present(); });
}

// Repeats the step while it throws exec_error; other exceptions go on to the caller. Quitting is
// checked before each attempt, so the step may not run at all, and a display that stays lost
// cannot hold up the exit.
bool PellumScreen::RetryUntilQuit(const std::function<void()>& step) {
    for (;;) {
        if (application_.IsQuitting()) {
            return false;
        }
        try {
            step();
            return true;
        } catch (const DirectX::exec_error&) {
            // A lost display: tried again until it is back or the program quits.
        }
    }
}

// Draws nothing without a back surface, while quitting, or when the application has no state to
// show.
void PellumScreen::DrawFrame() {
    DirectDraw& display = application_;
    if (display.GetBackSurface() == nullptr || application_.IsQuitting()) {
        return;
    }
    DrawInfo info;
    info.screen = this;
    GameState* state = nullptr;
    {
        NamedLockGuard draw(application_.GetDrawLock(), __FILE__);
        state = application_.BuildDrawInfo(info);
        // Leaving here comes before the flag is taken, so a pending redraw request survives until
        // a frame is really drawn.
        if (state == nullptr) {
            return;
        }
        info.redraw = redraw_;
        redraw_ = false;
    }
    // The pictures are loaded after the lock is released, so reading files does not hold up the
    // other threads.
    if (info.redraw) {
        RestoreImages();
    }
    DrawBackground();
    // The text layer must have given its drawing context back before the state copies its pictures
    // to the same surface. Pictures therefore lie over text where they meet.
    DrawTextLayer(state, info);
    NamedLockGuard draw(application_.GetDrawLock(), __FILE__);
    // The lock was free since the state was fetched, so the local player may have been removed
    // meanwhile and is checked again.
    if (application_.GetLocalPlayer() != nullptr) {
        state->drawImages(application_, info);
    }
}

// Opens a drawing context on the back surface and draws the frame rate, the panels and the state's
// text. It returns false when no context could be had; DrawFrame goes on with the pictures all the
// same.
bool PellumScreen::DrawTextLayer(GameState* state, DrawInfo& info) {
    platform::Surface* back = static_cast<DirectDraw&>(application_).GetBackSurface();
    platform::SurfaceDC* dc = nullptr;
    if (platform::Failed(back->GetDC(dc)) || dc == nullptr) {
        LOG_LINE(kLogFailure, u"Application: DC 取得に失敗しました。");
        return false;
    }
    // The context goes back to the surface on every path, also when drawing throws.
    struct Release {
        platform::Surface* surface;
        platform::SurfaceDC* dc;
        DrawInfo& info;
        ~Release() {
            // The pointer in info is cleared before the context is released, so later steps such
            // as drawImages cannot pick up one that is gone.
            info.dc = nullptr;
            surface->ReleaseDC(dc);
        }
    } release{back, dc, info};
    QPainter& painter = dc->Painter();
    // These are the settings the state's text starts from: no filled box behind the letters, white
    // pen, smoothed text.
    painter.setBackground(QColor(0, 0, 0));
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setPen(QColor(255, 255, 255));
    painter.setRenderHint(QPainter::TextAntialiasing);
    DrawFrameRate(*dc);
    // DrawPanels takes the draw lock by itself, so it is called before this method takes it for
    // the state's text.
    DrawPanels(*dc);
    info.dc = dc;
    NamedLockGuard draw(application_.GetDrawLock(), __FILE__);
    if (application_.GetLocalPlayer() != nullptr) {
        state->drawText(application_, info);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Pictures

void PellumScreen::RestoreImages() {
    DirectDraw& display = application_;
    const PellumConfig& config = *PellumConfig::GetInstance();
    platform::Surface* background = application_.GetBackgroundSurface();
    const std::u16string path = config.GetBackImage();
    // Stays false if the picture is switched off, has no path or surface, does not open or cannot
    // be read; each of these leads to the plain fill below.
    bool drawn = false;
    if (config.bgImage && !path.empty() && background != nullptr) {
        std::ifstream file(ToSystemPath(path), std::ios::binary);
        if (file.is_open()) {
            try {
                Image image;
                // Lower case lets PNG and png choose the same reader.
                const std::u16string extension = ToLower(FilePath(path).GetExtension());
                application_.GetImageReaders().GetFactory(extension).Create()->Read(image, file);
                display.DrawImage(background, image, kWidth, kHeight, false, true);
                drawn = true;
            } catch (const myexception& error) {
                // A picture that cannot be read leaves the plain background, as a missing file does.
                LOG_LINE(kLogFailure, u"Application: 背景画像を読めません[" + path + u"] " + error.what());
            }
        }
    }
    if (!drawn) {
        display.Fill(display.GetBackSurface(), BackgroundFill());
    }
    for (const SurfacePicture& picture : kPictures) {
        LoadSurfaceImage(application_.GetSurface(picture.name), picture.id);
    }
}

// Reads a PNG from the program's resources onto a surface and makes black its transparent colour.
// A missing surface or resource is skipped, and what the surface held before stays.
void PellumScreen::LoadSurfaceImage(platform::Surface* surface, int id) {
    if (surface == nullptr) {
        return;
    }
    imemorystream stream;
    ResourceReader().Read(id, GameImages(), stream);
    if (!stream) {
        return;
    }
    Image image;
    ImageReaderPNG().Read(image, stream);
    DirectDraw& display = application_;
    // The area is cleared first, so that nothing of an earlier picture shows through where the new
    // one does not cover it.
    surface->FillRect(QRect(0, 0, image.GetWidth(), image.GetHeight()), 0);
    display.DrawImage(surface, image, 0, 0, false, false);
    // The key is the value that black has in this surface's own format, so every pixel of that
    // value is left out when the picture is copied with its key.
    const std::uint32_t key = display.ColorMatch(surface, platform::MakeColorRef(0, 0, 0));
    if (platform::Failed(surface->SetColorKey(key, key))) {
        LOG_LINE(kLogFailure, u"DirectDraw: SetColorKey に失敗");
        throw DirectX::exec_error(u"描画に失敗しました。");
    }
}

// Copies the top left part of a named surface, unscaled and with its colour key, to the back
// surface. Nothing happens when either surface is missing.
void PellumScreen::DrawPicture(const std::u16string& name, int x, int y, int width, int height) {
    platform::Surface* picture = application_.GetSurface(name);
    platform::Surface* back = static_cast<DirectDraw&>(application_).GetBackSurface();
    if (picture == nullptr || back == nullptr) {
        return;
    }
    // A surface without its key yet (before the first load) or a lost one is skipped this frame.
    back->BltFast(x, y, *picture, QRect(0, 0, width, height), true);
}

void PellumScreen::DrawPanelFrames() {
    for (int i = 0; i < kPanelCount; ++i) {
        // Names count from 1 and positions from 0: the third frame is Player3 at x = 10 + 125 * 2
        // = 260.
        DrawPicture(u"Player" + IntToString(i + 1), kPanelFrameX + kPanelStep * i, kPanelY, kPanelFrameWidth,
                    kPanelFrameHeight);
    }
}

void PellumScreen::DrawWaitPicture() {
    DrawPicture(u"Wait", 270, 163, 105, 47);
    DrawPanelFrames();
}

// Matches the colour to the back surface's format on first use and keeps the value for later
// calls, so a back surface must exist by then. With a background picture switched on, the fill is
// black instead of the configured colour.
std::uint32_t PellumScreen::BackgroundFill() {
    if (!backgroundFill_) {
        const PellumConfig& config = *PellumConfig::GetInstance();
        const Color colour = config.bgImage ? Color(0, 0, 0) : config.GetBGColor();
        DirectDraw& display = application_;
        backgroundFill_ = display.ColorMatch(display.GetBackSurface(), colour.ToColorRef());
    }
    return *backgroundFill_;
}

// Covers the whole frame, so nothing of the previous one remains. DrawFrame has already made sure
// that there is a back surface.
void PellumScreen::DrawBackground() {
    DirectDraw& display = application_;
    platform::Surface* back = display.GetBackSurface();
    platform::Surface* background = application_.GetBackgroundSurface();
    if (background == nullptr) {
        back->FillRect(QRect(0, 0, kWidth, kHeight), BackgroundFill());
        return;
    }
    if (PellumConfig::GetInstance()->bgScroll) {
        // Half the counter gives one pixel for every two frames. The strip that leaves on the
        // right comes back on the left: at scroll 101, s is 50, the last 50 columns go to x = 0
        // and the rest starts at x = 50.
        const int s = scroll_.load() / 2;
        // At 0 there is no strip to bring round, and a copy of zero width is avoided.
        if (s > 0) {
            back->BltFast(0, 0, *background, QRect(kWidth - s, 0, s, kHeight), false);
        }
        back->BltFast(s, 0, *background, QRect(0, 0, kWidth - s, kHeight), false);
        return;
    }
    back->BltFast(0, 0, *background, QRect(0, 0, kWidth, kHeight), false);
}

// ---------------------------------------------------------------------------------------------
// Text layer

void PellumScreen::DrawFrameRate(platform::SurfaceDC& dc) {
    if (!PellumConfig::GetInstance()->displayFPS) {
        return;
    }
    FontScope font(dc, PellumFont::kFrameRate);
    // The elapsed time is in milliseconds and is shown in seconds, padded with zeros to seven
    // characters: 12345 becomes 00012.3.
    const std::u16string text = FormatText(
        "Time(%07.1f):Draw(%02d):Exec(%02d)", application_.GetLocalElapsedTime() / 1000.0,
        static_cast<int>(application_.GetDrawRate()), static_cast<int>(application_.GetExecRate()));
    DrawPlainText(dc, kFrameRate, 380, 5, text);
}

// Works in two passes: the values are copied under the draw lock, then painted without it, so slow
// text drawing does not keep the game waiting.
void PellumScreen::DrawPanels(platform::SurfaceDC& dc) {
    std::vector<PanelValues> panels;
    {
        NamedLockGuard draw(application_.GetDrawLock(), __FILE__);
        const Player* local = application_.GetLocalPlayer();
        const int target = PellumConfig::GetInstance()->rule.targetScore;
        const bool replay = application_.IsReplayMode();
        const int firstX = kPanelFrameX + kPanelInset;
        // The local player always takes the first panel, wherever the roster has it, and shows no
        // wins and losses.
        if (local != nullptr) {
            panels.push_back(ReadPanel(*local, firstX, target, false));
        }
        for (const Player* player : application_.GetRoster()) {
            // The local player already has its panel, and players beyond the fifth get none.
            if (player == local || static_cast<int>(panels.size()) >= kPanelCount) {
                continue;
            }
            // The number of panels so far gives the position, so no gap appears where the local
            // player was passed over. After a local player at x = 17, the next two stand at 142
            // and 267.
            const int x = firstX + kPanelStep * static_cast<int>(panels.size());
            panels.push_back(ReadPanel(*player, x, target, !replay));
        }
    }
    for (const PanelValues& panel : panels) {
        const int x = panel.x;
        const int right = x + kPanelTextWidth;
        {
            // The inner block ends this scope, so the name's font is put back before the font for
            // the other lines is set.
            FontScope font(dc, PellumFont::kPanelName);
            DrawShadowText(dc, panel.colour, x, 337, panel.name, right);
        }
        FontScope font(dc, PellumFont::kPanel);
        DrawShadowText(dc, kWhite, x, 356, panel.stateName, right);
        if (panel.playing) {
            // The bar goes first because the points are written over it at the same height.
            DrawPointsBar(dc, x, 370, panel.points, panel.target);
            DrawShadowText(dc, kWhite, x, 370, FormatText("    %4d/%4d", panel.points, panel.target), right);
            DrawShadowText(dc, kWhite, x, 384, FormatText("Speed    %4d", panel.speed), right);
            DrawShadowText(dc, kWhite, x, 398, FormatText("Accuracy %4d", panel.accuracy), right);
            DrawShadowText(dc, kWhite, x, 412, FormatText("Total  %6d", panel.total), right);
            continue;
        }
        DrawShadowText(dc, kWhite, x, 370, panel.typeName, right);
        if (panel.hasMethod) {
            // The empty string fills eight columns, which puts the level to the right of the
            // method's name. The name is drawn by itself at the same place, because FormatText can
            // carry only ASCII.
            DrawShadowText(dc, kWhite, x, 384, FormatText("%-8s Lv%2d", "", panel.level), right);
            DrawShadowText(dc, kWhite, x, 384, panel.methodName, right);
        }
        DrawShadowText(dc, kWhite, x, 398, FormatText("Handicap %4.1f", panel.handicap), right);
        if (panel.showWinLose) {
            DrawShadowText(dc, kWhite, x, 412, FormatText("Win      %4d", panel.wins), right);
            DrawShadowText(dc, kWhite, x, 426, FormatText("Lose     %4d", panel.losses), right);
        }
    }
}
