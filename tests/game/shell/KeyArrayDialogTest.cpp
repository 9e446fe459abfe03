// The keyboard chart: where the caps stand, what each cap says for every input method, how the
// chart paints and how its window behaves.
#include "assets/GameImages.h"
#include "common/foundation/ResourceModule.h"
#include "game/shell/CKeyArrayDialog.h"
#include "input/InputAutomatonBuilder.h"
#include "input/InputMethod50.h"
#include "input/InputMethodDvorak.h"
#include "input/InputMethodJISKana.h"
#include "input/InputMethodNICOLA.h"
#include "input/InputMethodQwerty.h"
#include "platform/Utf8.h"
#include "tests/support/LogCapture.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace {

// Answers the chart's questions from a table of key codes (flag bits included).
class TableBuilder final : public InputAutomatonBuilder {
public:
    // Takes the table by value and moves it in, so a test can write it inline as a temporary and
    // the builder keeps its own copy for as long as the chart reads from it.
    explicit TableBuilder(std::map<KeyCode, std::u16string> texts) : texts_(std::move(texts)) {}
    // A code missing from the table answers with an empty string, which the chart treats as
    // nothing to label. A test therefore lists just the keys it cares about.
    std::u16string GetKeyText(KeyCode code) const override {
        const auto found = texts_.find(code);
        return found == texts_.end() ? u"" : found->second;
    }

private:
    std::map<KeyCode, std::u16string> texts_;
};

// Finds a chip by the top left corner of its rectangle, since the chart's chips are matched here
// by place and not by code. A code that is no cap makes at() throw. The result is null until
// CreateKeyArray or Show has laid the chart out, and callers dereference it directly. The chart
// owns the chip, so look it up again after each new layout.
const KeyArrayChip* ChipAt(const CKeyArrayDialog& chart, KeyCode code) {
    const Rect& rect = CKeyArrayDialog::KeyPositions().at(code);
    for (const auto& chip : chart.GetChips()) {
        if (chip->GetRect().left == rect.left && chip->GetRect().top == rect.top) {
            return chip.get();
        }
    }
    return nullptr;
}

using Labels = std::map<int, std::u16string>;

// Caps are 45 pixels square on a 46-pixel pitch, with 5 more pixels where each row splits in the
// middle: in the top row 0x06 stands at 240 and 0x07 at 291, which is 240 + 46 + 5. The rows start
// at 10, 79, 102 and 125.
TEST(KeyArrayChart, TheFortyNineCapsStandWhereTheJisLayoutPutsThem) {
    struct Cap {
        KeyCode code;
        int left;
        int top;
    };
    // Every cap written out: left edges and rows as a JIS keyboard has them.
    const Cap caps[] = {
        {0x94, 10, 10},   {0x02, 56, 10},   {0x03, 102, 10},  {0x04, 148, 10},  {0x05, 194, 10},
        {0x06, 240, 10},  {0x07, 291, 10},  {0x08, 337, 10},  {0x09, 383, 10},  {0x0A, 429, 10},
        {0x0B, 475, 10},  {0x0C, 521, 10},  {0x90, 567, 10},  {0x7D, 613, 10},  {0x10, 79, 56},
        {0x11, 125, 56},  {0x12, 171, 56},  {0x13, 217, 56},  {0x14, 263, 56},  {0x15, 314, 56},
        {0x16, 360, 56},  {0x17, 406, 56},  {0x18, 452, 56},  {0x19, 498, 56},  {0x91, 544, 56},
        {0x1A, 590, 56},  {0x1E, 102, 102}, {0x1F, 148, 102}, {0x20, 194, 102}, {0x21, 240, 102},
        {0x22, 286, 102}, {0x23, 337, 102}, {0x24, 383, 102}, {0x25, 429, 102}, {0x26, 475, 102},
        {0x27, 521, 102}, {0x92, 567, 102}, {0x1B, 613, 102}, {0x2C, 125, 148}, {0x2D, 171, 148},
        {0x2E, 217, 148}, {0x2F, 263, 148}, {0x30, 309, 148}, {0x31, 360, 148}, {0x32, 406, 148},
        {0x33, 452, 148}, {0x34, 498, 148}, {0x35, 544, 148}, {0x2B, 590, 148},
    };
    // Being sorted by key code, this map also supplies the order in which the chips are expected
    // further down.
    std::map<KeyCode, Rect> expected;
    for (const Cap& cap : caps) {
        expected.emplace(cap.code, Rect(cap.left, cap.top, cap.left + 45, cap.top + 45));
    }
    const std::map<KeyCode, Rect>& positions = CKeyArrayDialog::KeyPositions();
    // With equal sizes, finding every expected code below also proves that the chart has no
    // additional caps.
    ASSERT_EQ(positions.size(), expected.size());
    for (const auto& [code, rect] : expected) {
        const auto found = positions.find(code);
        ASSERT_NE(found, positions.end()) << code;
        EXPECT_EQ(found->second.left, rect.left) << code;
        EXPECT_EQ(found->second.top, rect.top) << code;
        EXPECT_EQ(found->second.right, rect.right) << code;
        EXPECT_EQ(found->second.bottom, rect.bottom) << code;
    }

    // The chart lays its caps out in ascending key-code order, each with the shared picture's place.
    CKeyArrayDialog chart;
    // An empty table still yields a chip for every cap, so the layout does not depend on what the
    // input method types.
    chart.CreateKeyArray(TableBuilder({}));
    // The sizes must match before the loop, because it advances the expected iterator in step with
    // the chips and would otherwise run past the end.
    ASSERT_EQ(chart.GetChips().size(), expected.size());
    auto next = expected.begin();
    for (const auto& chip : chart.GetChips()) {
        EXPECT_EQ(chip->GetRect().left, next->second.left) << next->first;
        EXPECT_EQ(chip->GetRect().top, next->second.top) << next->first;
        ++next;
    }
}

TEST(KeyArrayChart, EachLabelGoesToTheQuarterOfItsModifierAndOnlyTheFortyNineKeysShow) {
    CKeyArrayDialog chart;
    // The high digit of a code is the modifier and the low byte is the key: 0x110 is key 0x10 with
    // Shift, 0x210 with the left thumb and 0x410 with the right thumb. The last four entries are
    // keys outside the chart, and their texts must vanish.
    chart.CreateKeyArray(TableBuilder({
        {0x10, u"p"},
        {0x110, u"s"},
        {0x410, u"r"},
        {0x210, u"l"},
        {0x1E, u"a"},
        {0x22A, u"x"}, // a flag on the left Shift key: not a cap
        {0x39, u"space"},
        {0x7B, u"thumb"},
        {0x1C, u"enter"},
    }));
    // Positions run 0 top left, 1 top right, 2 bottom left, 3 bottom right. So 0x210 fills 0,
    // 0x410 fills 1, 0x110 fills 2 and the bare 0x10 fills 3.
    EXPECT_EQ(ChipAt(chart, 0x10)->GetLabels(), (Labels{{0, u"l"}, {1, u"r"}, {2, u"s"}, {3, u"p"}}));
    EXPECT_EQ(ChipAt(chart, 0x1E)->GetLabels(), (Labels{{3, u"a"}}));
    // A key the method types nothing on keeps no label at all.
    EXPECT_TRUE(ChipAt(chart, 0x02)->GetLabels().empty());
    // Looks through every chip, so a text from a key outside the chart is caught wherever it might
    // land.
    for (const auto& chip : chart.GetChips()) {
        for (const auto& [position, text] : chip->GetLabels()) {
            EXPECT_TRUE(text == u"p" || text == u"s" || text == u"r" || text == u"l" || text == u"a")
                << ToUtf8(text);
        }
    }

    // A second layout replaces the first.
    chart.CreateKeyArray(TableBuilder({{0x1E, u"b"}}));
    EXPECT_EQ(chart.GetChips().size(), CKeyArrayDialog::KeyPositions().size());
    EXPECT_EQ(ChipAt(chart, 0x1E)->GetLabels(), (Labels{{3, u"b"}}));
    EXPECT_TRUE(ChipAt(chart, 0x10)->GetLabels().empty());
}

TEST(KeyArrayChart, LabelsOfEveryInputMethod) {
    struct Case {
        const char* method;
        std::unique_ptr<InputMethod> input;
        std::map<KeyCode, Labels> caps;
        bool thumbLabels;
    };
    // Each method lists a few telling caps rather than its full layout. The final flag says
    // whether any label may stand in the two top quarters, which belong to the thumb keys; NICOLA
    // is the one method here that sets it.
    Case cases[] = {
        {"Qwerty",
         std::make_unique<InputMethodQwerty>(),
         {{0x1E, {{2, u"A"}, {3, u"a"}}}, {0x02, {{3, u"1"}}}, {0x0C, {{3, u"ー"}}}, {0x91, {{3, u"＠"}}}},
         false},
        {"JIS kana",
         std::make_unique<InputMethodJISKana>(),
         {{0x14, {{3, u"か"}}}, {0x04, {{2, u"ぁ"}, {3, u"あ"}}}, {0x90, {{3, u"へ"}}}, {0x7D, {{3, u"ー"}}}},
         false},
        {"NICOLA",
         std::make_unique<InputMethodNICOLA>(),
         {{0x11, {{0, u"え"}, {1, u"が"}, {3, u"か"}}}, {0x19, {{3, u"、"}}}, {0x27, {{3, u"ん"}}}},
         true},
        {"50-on kana",
         std::make_unique<InputMethod50>(),
         {{0x02, {{2, u"ぁ"}, {3, u"あ"}}}, {0x92, {{2, u"ー"}, {3, u"゛"}}}, {0x1B, {{3, u"゜"}}}},
         false},
        {"Dvorak", std::make_unique<InputMethodDvorak>(), {{0x22, {{3, u"i"}}}, {0x92, {{3, u"ー"}}}}, false},
    };
    for (const Case& c : cases) {
        const auto builder = c.input->CreateAutomatonBuilder();
        // Init receives a bare pointer, so the settings stay in a local that lives until the chart
        // has been filled from the builder.
        const auto settings = c.input->CreateInputMethodCustom();
        builder->Init(settings.get());
        CKeyArrayDialog chart;
        chart.CreateKeyArray(*builder);
        for (const auto& [code, labels] : c.caps) {
            const Labels& shown = ChipAt(chart, code)->GetLabels();
            // Checks that the listed labels are present but tolerates others on the same cap. For
            // NICOLA's 0x19, for instance, just position 3 is compared.
            for (const auto& [position, text] : labels) {
                const auto found = shown.find(position);
                // Must stop the test here, because the next line dereferences the iterator.
                ASSERT_NE(found, shown.end()) << c.method << " " << code << " " << position;
                EXPECT_EQ(found->second, text) << c.method << " " << code << " " << position;
            }
        }
        // Gathered over all chips, so one stray thumb label anywhere fails a method that has none.
        bool anyThumb = false;
        for (const auto& chip : chart.GetChips()) {
            const Labels& shown = chip->GetLabels();
            anyThumb =
                anyThumb || shown.count(KeyArrayChip::kTopLeft) || shown.count(KeyArrayChip::kTopRight);
            for (const auto& [position, text] : shown) {
                // A position without text has to be absent from the map, not present with an empty
                // string.
                EXPECT_FALSE(text.empty()) << c.method;
            }
        }
        EXPECT_EQ(anyThumb, c.thumbLabels) << c.method;
    }
}

// The key picture as an independent decoder reads the built-in PNG.
QImage KeyPicture() {
    const ResourceEntry* entry = GameImages().Find(u"IMAGE", CKeyArrayDialog::kKeyPictureId);
    EXPECT_NE(entry, nullptr);
    QImage picture;
    picture.loadFromData(entry->data, static_cast<int>(entry->size), "PNG");
    // The grabbed chart is converted to the same format, which lets pixels be compared as plain
    // numbers.
    return picture.convertToFormat(QImage::Format_RGB32);
}

// The pixels of `area` in the painted chart that differ from the cap picture drawn at its corner.
std::vector<QPoint> Changed(const QImage& painted, const QImage& picture, const Rect& cap) {
    std::vector<QPoint> changed;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (painted.pixel(cap.left + x, cap.top + y) != picture.pixel(x, y)) {
                changed.emplace_back(x, y);
            }
        }
    }
    return changed;
}

TEST(KeyArrayChart, PaintsTheBackgroundTheCapsAndEachLabelInItsQuarter) {
    CKeyArrayDialog chart;
    ASSERT_TRUE(chart.GetKeyPicture().IsValid());
    // Each of these caps gets a single label with a different modifier, so any changed pixel can
    // be traced to one quarter.
    chart.CreateKeyArray(TableBuilder({{0x10, u"あ"}, {0x211, u"い"}, {0x412, u"う"}, {0x113, u"え"}}));
    const QImage painted = chart.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The last cap in a row starts at 613 and the lowest row at 148. Adding the 46-pixel picture
    // leaves 15 pixels free at the right and at the bottom.
    ASSERT_EQ(painted.size(), QSize(674, 209));
    const QImage picture = KeyPicture();
    ASSERT_EQ(picture.size(), QSize(46, 46));

    // Two points lie in the outer margins and the third left of the bottom row, which starts at
    // 125. The mask drops the alpha byte.
    for (const QPoint at : {QPoint(2, 2), QPoint(670, 205), QPoint(60, 150)}) {
        EXPECT_EQ(painted.pixel(at) & 0xFFFFFF, CKeyArrayDialog::kBackground) << at.x() << "," << at.y();
    }
    // A cap without labels is the bare picture.
    EXPECT_TRUE(Changed(painted, picture, CKeyArrayDialog::KeyPositions().at(0x02)).empty());

    // Each label changes only pixels of its own quarter, and darkens some of them.
    struct Case {
        KeyCode code;
        QRect quarter; // within the cap
    };
    // A QRect built from two points includes both corners, so 22 to 45 reaches the picture's last
    // pixel. The top and left quarters start at 5, which means the picture's edge there must stay
    // untouched.
    const Case cases[] = {
        {0x10, QRect(QPoint(22, 22), QPoint(45, 45))}, // alone: bottom right
        {0x11, QRect(QPoint(5, 5), QPoint(21, 21))},   // left thumb: top left
        {0x12, QRect(QPoint(22, 5), QPoint(45, 21))},  // right thumb: top right
        {0x13, QRect(QPoint(5, 22), QPoint(21, 45))},  // Shift: bottom left
    };
    for (const Case& c : cases) {
        const Rect& cap = CKeyArrayDialog::KeyPositions().at(c.code);
        const std::vector<QPoint> changed = Changed(painted, picture, cap);
        ASSERT_FALSE(changed.empty()) << c.code;
        bool dark = false;
        for (const QPoint& at : changed) {
            EXPECT_TRUE(c.quarter.contains(at)) << c.code << " at " << at.x() << "," << at.y();
            // A grey value below 64 demands real strokes; faint smoothing at the edge of a glyph
            // would not be enough.
            dark = dark || qGray(painted.pixel(cap.left + at.x(), cap.top + at.y())) < 64;
        }
        EXPECT_TRUE(dark) << c.code;
    }
}

TEST(KeyArrayChart, WithoutItsPictureTheChartStillShowsTheLabels) {
    const ResourceModule empty(nullptr, 0);
    // Has to exist before the chart, because the missing picture is reported while the chart is
    // being constructed.
    LogCapture log;
    CKeyArrayDialog chart(nullptr, empty);
    EXPECT_FALSE(chart.GetKeyPicture().IsValid());
    EXPECT_EQ(log.Texts(kLogFailure, "CKeyArrayDialog: ").size(), 1u);
    chart.CreateKeyArray(TableBuilder({{0x10, u"あ"}}));
    const QImage painted = chart.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const Rect& cap = CKeyArrayDialog::KeyPositions().at(0x10);
    bool dark = false;
    for (int y = cap.top; y < cap.bottom; ++y) {
        for (int x = cap.left; x < cap.right; ++x) {
            dark = dark || qGray(painted.pixel(x, y)) < 64;
        }
    }
    EXPECT_TRUE(dark);
    // Just inside the cap's corner, away from the label, the plain background shows: nothing is
    // drawn in place of the picture.
    EXPECT_EQ(painted.pixel(cap.left + 1, cap.top + 1) & 0xFFFFFF, CKeyArrayDialog::kBackground);
}

TEST(KeyArrayChart, AToolWindowAtItsPlaceThatIgnoresKeysAndRemembersWhereItWas) {
    QWidget game;
    game.setWindowTitle(QStringLiteral("Quellan"));
    game.resize(640, 480);
    game.show();
    // Declared after its parent so that it is destroyed first. In the opposite order the parent
    // would try to delete a child that lives on the stack.
    CKeyArrayDialog chart(&game);
    EXPECT_FALSE(chart.GetWindowPosition().has_value()) << "never shown";

    // Show does the labelling itself, so no call to CreateKeyArray comes before it.
    chart.Show(TableBuilder({{0x1E, u"a"}}), Point(150, 600));
    EXPECT_TRUE(chart.isVisible());
    EXPECT_EQ(chart.windowTitle(), QStringLiteral("キー配列"));
    // The flags also carry window hints, so the mask isolates the window type.
    EXPECT_EQ(chart.windowFlags() & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_EQ(chart.size(), QSize(674, 209));
    EXPECT_EQ(chart.pos(), QPoint(150, 600));
    EXPECT_EQ(ChipAt(chart, 0x1E)->GetLabels(), (Labels{{3, u"a"}}));

    // Keys typed at the chart do nothing there; Esc does not close it.
    QTest::keyClick(&chart, Qt::Key_Escape);
    QTest::keyClick(&chart, Qt::Key_A);
    EXPECT_TRUE(chart.isVisible());

    // Stands in for the user dragging the window; the position reported afterwards must be the new
    // one, not the one given to Show.
    chart.move(200, 610);
    ASSERT_TRUE(chart.GetWindowPosition().has_value());
    EXPECT_EQ(chart.GetWindowPosition()->x, 200);
    EXPECT_EQ(chart.GetWindowPosition()->y, 610);
    // Closed by the user: the last place stays known for the settings.
    chart.close();
    EXPECT_FALSE(chart.isVisible());
    ASSERT_TRUE(chart.GetWindowPosition().has_value());
    EXPECT_EQ(chart.GetWindowPosition()->x, 200);
    EXPECT_EQ(chart.GetWindowPosition()->y, 610);

    // The next round shows it again, relabelled, at the place it is given.
    chart.Show(TableBuilder({{0x1E, u"b"}}), Point(120, 580));
    EXPECT_TRUE(chart.isVisible());
    EXPECT_EQ(chart.pos(), QPoint(120, 580));
    EXPECT_EQ(ChipAt(chart, 0x1E)->GetLabels(), (Labels{{3, u"b"}}));
}

} // namespace
