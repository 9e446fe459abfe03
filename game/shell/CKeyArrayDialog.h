// The keyboard chart "キー配列": what each key of a Japanese keyboard types in the local player's
// input method, in a small tool window beside the game window.
#pragma once

#include "common/foundation/Image.h"
#include "common/foundation/Point.h"
#include "common/foundation/Rect.h"
#include "game/shell/KeyArrayChip.h"
#include "input/KeyCode.h"

#include <QDialog>

#include <map>
#include <memory>
#include <optional>
#include <vector>

class InputAutomatonBuilder;
class ResourceModule;

// The 49 character keys of a JIS keyboard, each cap 45 x 45 pixels at a fixed place in the client
// area (674 x 209), labelled from the method's automaton builder: the key alone at the bottom
// right, with Shift at the bottom left, with the right thumb key at the top right and with the
// left thumb key at the top left. Keys are keyboard scan codes (KeyCode without flag bits).
//
// A tool window of its parent (the game window). Key presses and releases that reach it are
// dropped, Esc included: the game reads the keyboard itself. The user closes it from its title
// bar; it is then hidden, and shown again by the next Show.
//
// GUI thread only. The owner keeps one chart for the whole run:
//   chart.Show(*localPlayer->GetAutomatonBuilder(), Point(config.keyArrayWindowX, config.keyArrayWindowY));
//   ...
//   if (const auto at = chart.GetWindowPosition()) { config.keyArrayWindowX = at->x; ... }
//   chart.hide();
class CKeyArrayDialog final : public QDialog {
    Q_OBJECT

public:
    static constexpr int kTemplateId = 152;
    // The built-in "IMAGE" resource holding the cap picture (46 x 46: the cap and its gap).
    static constexpr int kKeyPictureId = 202;
    static constexpr int kClientWidth = 674;
    static constexpr int kClientHeight = 209;
    static constexpr int kCapSize = 45;
    // The background, RGB(198, 194, 237).
    static constexpr unsigned int kBackground = 0xC6C2ED;

    // Loads the cap picture from the game's built-in pictures (GameImages). A picture that cannot
    // be read or decoded is logged (kLogFailure) and the caps are drawn without it.
    explicit CKeyArrayDialog(QWidget* parent = nullptr);
    // The same with the picture taken from `module`.
    CKeyArrayDialog(QWidget* parent, const ResourceModule& module);
    ~CKeyArrayDialog() override;

    // The place of every cap, by key code, in ascending code order.
    static const std::map<KeyCode, Rect>& KeyPositions();

    // Lays the caps out and labels them from `builder` (see the class comment), replacing any
    // earlier layout. Only non-empty labels are kept.
    void CreateKeyArray(const InputAutomatonBuilder& builder);

    // CreateKeyArray, then places the window with its top-left corner at `position` (screen
    // pixels), shows it without taking the keyboard focus and puts the parent's window back in
    // front with the focus.
    void Show(const InputAutomatonBuilder& builder, Point position);

    // Where the window's top-left corner is while it is shown, or where it was when it was last
    // hidden or closed; nothing before it was first shown.
    std::optional<Point> GetWindowPosition() const;

    // The caps in key-code order.
    const std::vector<std::unique_ptr<KeyArrayChip>>& GetChips() const { return chips_; }
    // The cap picture (without pixels when it could not be loaded).
    const Image& GetKeyPicture() const { return keyPicture_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void LoadKeyPicture(const ResourceModule& module);

    Image keyPicture_;
    std::map<KeyCode, Rect> keyMap_;
    std::vector<std::unique_ptr<KeyArrayChip>> chips_;
    std::optional<Point> lastPosition_;
};
