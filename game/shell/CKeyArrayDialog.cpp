// The keyboard chart "キー配列": what each key of a Japanese keyboard types in the local player's
// input method, in a small tool window beside the game window.
#include "game/shell/CKeyArrayDialog.h"

#include "assets/GameImages.h"
#include "common/foundation/ImageReaderPNG.h"
#include "common/foundation/ResourceReader.h"
#include "common/foundation/basic_imemorystream.h"
#include "input/InputAutomatonBuilder.h"
#include "platform/LogWriter.h"

#include <QFont>
#include <QHideEvent>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>

namespace {

// Caps in a run stand 46 pixels apart (45 and a one-pixel gap).
constexpr int kPitch = 46;

// One run of neighbouring keys with consecutive codes: the first code, how many, the first
// cap's left edge and the row's top edge.
struct KeyRun {
    KeyCode first;
    int count;
    int left;
    int top;
};

// The JIS layout: the halves of each row stand 5 pixels further apart than the pitch.
constexpr KeyRun kKeyRuns[] = {
    // Hankaku/Zenkaku, 1 to 5, 6 to -, ^, Yen
    {0x94, 1, 10, 10},
    {0x02, 5, 56, 10},
    {0x07, 6, 291, 10},
    {0x90, 1, 567, 10},
    {0x7D, 1, 613, 10},
    // Q to T, Y to P, @, [
    {0x10, 5, 79, 56},
    {0x15, 5, 314, 56},
    {0x91, 1, 544, 56},
    {0x1A, 1, 590, 56},
    // A to F, G, H to ;, :, ]
    {0x1E, 4, 102, 102},
    {0x22, 1, 286, 102},
    {0x23, 5, 337, 102},
    {0x92, 1, 567, 102},
    {0x1B, 1, 613, 102},
    // Z to B, N to /, backslash (Ro)
    {0x2C, 5, 125, 148},
    {0x31, 5, 360, 148},
    {0x2B, 1, 590, 148},
};

// The label positions and the flag bits of the code each shows.
struct LabelSource {
    int position;
    KeyCode flags;
};
constexpr LabelSource kLabelSources[] = {
    {KeyArrayChip::kBottomRight, 0},
    {KeyArrayChip::kBottomLeft, kKeyShift},
    {KeyArrayChip::kTopRight, kKeyRightThumb},
    {KeyArrayChip::kTopLeft, kKeyLeftThumb},
};

} // namespace

CKeyArrayDialog::CKeyArrayDialog(QWidget* parent) : CKeyArrayDialog(parent, GameImages()) {}

CKeyArrayDialog::CKeyArrayDialog(QWidget* parent, const ResourceModule& module)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("152"));
    setWindowTitle(QStringLiteral("キー配列"));
    setFixedSize(kClientWidth, kClientHeight);
    // Showing the chart must not take the keyboard from the game window.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    QFont font(QStringLiteral("IPAGothic"));
    font.setPixelSize(13);
    setFont(font);
    LoadKeyPicture(module);
}

CKeyArrayDialog::~CKeyArrayDialog() = default;

void CKeyArrayDialog::LoadKeyPicture(const ResourceModule& module) {
    imemorystream stream;
    try {
        ResourceReader().Read(kKeyPictureId, module, stream);
    } catch (const ResourceReader::bad_resource& e) {
        LOG_LINE(kLogFailure, u"CKeyArrayDialog: キーの画像がありません[" + std::u16string(e.what()) + u"]");
        return;
    }
    try {
        ImageReaderPNG().Read(keyPicture_, stream);
    } catch (const myexception& e) {
        keyPicture_.Release();
        LOG_LINE(kLogFailure, u"CKeyArrayDialog: キーの画像を読めません[" + std::u16string(e.what()) + u"]");
    }
}

const std::map<KeyCode, Rect>& CKeyArrayDialog::KeyPositions() {
    static const std::map<KeyCode, Rect> positions = [] {
        std::map<KeyCode, Rect> map;
        for (const KeyRun& run : kKeyRuns) {
            for (int i = 0; i < run.count; ++i) {
                const int left = run.left + i * kPitch;
                map.emplace(run.first + i, Rect(left, run.top, left + kCapSize, run.top + kCapSize));
            }
        }
        return map;
    }();
    return positions;
}

void CKeyArrayDialog::CreateKeyArray(const InputAutomatonBuilder& builder) {
    keyMap_ = KeyPositions();
    chips_.clear();
    for (const auto& [code, rect] : keyMap_) {
        auto chip = std::make_unique<KeyArrayChip>(rect, &keyPicture_);
        for (const LabelSource& source : kLabelSources) {
            chip->SetLabel(source.position, builder.GetKeyText(code | source.flags));
        }
        chips_.push_back(std::move(chip));
    }
    update();
}

void CKeyArrayDialog::Show(const InputAutomatonBuilder& builder, Point position) {
    CreateKeyArray(builder);
    move(position.x, position.y);
    show();
    // The game window goes back in front of the chart and keeps the keyboard.
    if (QWidget* owner = parentWidget()) {
        QWidget* window = owner->window();
        window->raise();
        window->activateWindow();
    }
}

std::optional<Point> CKeyArrayDialog::GetWindowPosition() const {
    if (isVisible()) {
        return Point(pos().x(), pos().y());
    }
    return lastPosition_;
}

void CKeyArrayDialog::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), QColor::fromRgb(kBackground));
    for (const auto& chip : chips_) {
        chip->Draw(painter);
    }
}

void CKeyArrayDialog::keyPressEvent(QKeyEvent* event) {
    event->accept();
}

void CKeyArrayDialog::keyReleaseEvent(QKeyEvent* event) {
    event->accept();
}

void CKeyArrayDialog::hideEvent(QHideEvent* event) {
    lastPosition_ = Point(pos().x(), pos().y());
    QDialog::hideEvent(event);
}
