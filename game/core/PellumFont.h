// The six fonts of the game screen: frame-rate line, tables, the word, progress lines and panels.
#pragma once

#include <QFont>

#include <array>
#include <memory>

// One instance for the process, made by GetInstance (the screen makes it on the main window's
// thread before the draw thread starts; a QGuiApplication must exist) and freed by
// DeleteInstance. The fonts never change after creation, so the draw thread reads them without
// a lock.
//
// Every face is bold at a pixel height (the height of a character cell). The Gothic faces are
// IPAGothic and the Mincho faces IPAMincho: fixed pitch, a half-width character half the height
// wide and a full-width one the whole height, which the tables' columns rely on (IPAMincho 18:
// 9 pixels a half-width cell). Hinting is off so that advances stay exactly those widths.
class PellumFont final {
public:
    enum Face {
        kFrameRate = 0, // Gothic 12: the frame-rate line
        kTable = 1,     // Mincho 18: the result table and the ranking screen
        kWord = 2,      // Gothic 22: the word on the play screen
        kProgress = 3,  // Gothic 20: the progress lines
        kPanelName = 4, // Mincho 16 italic: player names in the panels
        kPanel = 5,     // Gothic 14: the other panel lines
    };
    static constexpr int kFaceCount = 6;

    static constexpr const char* kGothic = "IPAGothic";
    static constexpr const char* kMincho = "IPAMincho";

    static PellumFont* GetInstance();
    static void DeleteInstance();

    const QFont& Get(Face face) const { return fonts_[face]; }

private:
    PellumFont();

    std::array<QFont, kFaceCount> fonts_;
};
