// Sorting a report list by column: the default text comparison, the numeric one, the direction
// toggle sequence, stable order and the selection kept across a sort.
#include "common/desktop/SortColumn.h"

#include "platform/Utf8.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <string>
#include <vector>

namespace {

// A list of rows, each given as its column texts.
void Fill(QTreeWidget& list, const std::vector<std::vector<std::u16string>>& rows) {
    list.clear();
    list.setColumnCount(3);
    for (const auto& row : rows) {
        auto* item = new QTreeWidgetItem(&list);
        for (size_t column = 0; column < row.size(); ++column) {
            item->setText(static_cast<int>(column), QString::fromStdU16String(row[column]));
        }
    }
}

// Column `column` of every row, top to bottom, joined by blanks.
std::string Column(const QTreeWidget& list, int column) {
    std::string texts;
    for (int row = 0; row < list.topLevelItemCount(); ++row) {
        if (row > 0) {
            texts += ' ';
        }
        texts += list.topLevelItem(row)->text(column).toStdString();
    }
    return texts;
}

int Sign(int value) {
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

struct CompareCase {
    std::u16string a;
    std::u16string b;
    int text;   // sign of the default text comparison, ascending
    int number; // sign of the numeric comparison, ascending
};

TEST(SortColumn, ComparisonsFoldKanaWidthAndCaseAndReadLeadingNumbers) {
    const CompareCase cases[] = {
        {u"ｂ", u"B", 0, 0},
        {u"B", u"b", 0, 0},
        {u"ｂ", u"b", 0, 0},
        {u"あ", u"ア", 0, 0},
        {u"ゔぁ", u"ヴァ", 0, 0},
        {u"ＡＢｃ１２", u"abC12", 0, 0},
        {u"é", u"É", 0, 0},
        {u"ab", u"abc", -1, 0}, // a prefix sorts first
        {u"abc", u"ab", 1, 0},
        {u"", u"a", -1, 0},
        {u"ア", u"イ", -1, 0},
        {u"Z", u"a", 1, 0},  // both upper case: Z after A
        {u"ｱ", u"ア", 1, 0}, // half-width katakana is not folded
        {u"！", u"!", 1, 0}, // full-width symbols are not folded
        {u"漢字", u"漢字", 0, 0},
        {u"9 KB", u"10 KB", 1, -1},
        {u"100 秒", u"20 秒", -1, 1},
        {u" 7 秒", u"7", -1, 0},
        {u"-3", u"2", -1, -1},
        {u"abc", u"0", 1, 0}, // no number counts as 0
        {u"99999999999", u"-99999999999", 1, 1},
    };
    QTreeWidget list;
    for (const CompareCase& c : cases) {
        SCOPED_TRACE(ToUtf8(c.a) + " | " + ToUtf8(c.b));
        Fill(list, {{u"x", c.a}, {u"x", c.b}});
        for (bool ascending : {true, false}) {
            const SortColumn::SortParameters parameters{&list, 1, ascending};
            const int direction = ascending ? 1 : -1;
            EXPECT_EQ(Sign(SortColumn::CompareText(0, 1, parameters)), direction * c.text);
            EXPECT_EQ(Sign(SortColumn::CompareNumber(0, 1, parameters)), direction * c.number);
        }
        EXPECT_EQ(Sign(SortColumn::CompareFoldedText(c.a, c.b)), c.text);
    }
}

TEST(SortColumn, ANewColumnSortsAscendingAndTheToggleFlipsTheCurrentOne) {
    QTreeWidget list;
    Fill(list, {{u"b", u"10", u"い"}, {u"a", u"9", u"ア"}, {u"c", u"100", u"う"}});
    SortColumn sorter;
    sorter.SetList(&list);
    sorter.SetCompare(1, SortColumn::CompareNumber);
    struct Step {
        int column;
        bool toggle;
        bool ascending;
        std::string order; // column 0 afterwards
    };
    const Step steps[] = {
        {0, true, false, "c b a"}, // column 0 is current at the start: the toggle flips it
        {0, false, false, "c b a"}, {1, true, true, "a b c"}, // numeric: 9 10 100
        {1, true, false, "c b a"},  {1, false, false, "c b a"},
        {2, false, true, "a b c"}, // ア before い before う
        {0, false, true, "a b c"},  {0, true, false, "c b a"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::to_string(step.column) + (step.toggle ? " toggle" : " keep"));
        sorter.Sort(step.column, step.toggle);
        EXPECT_EQ(sorter.GetColumn(), step.column);
        EXPECT_EQ(sorter.IsAscending(), step.ascending);
        EXPECT_EQ(Column(list, 0), step.order);
    }
    // Without its own comparison the column compares as text again: "10" < "100" < "9".
    sorter.SetCompare(1, nullptr);
    sorter.Sort(1, false);
    EXPECT_EQ(Column(list, 1), "10 100 9");
}

TEST(SortColumn, RowsThatCompareEqualKeepTheirOrderInBothDirections) {
    QTreeWidget list;
    Fill(list, {{u"ア", u"1"}, {u"b", u"2"}, {u"あ", u"3"}, {u"a", u"4"}, {u"B", u"5"}, {u"A", u"6"}});
    SortColumn sorter;
    sorter.SetList(&list);
    sorter.Sort(0, false);
    EXPECT_EQ(Column(list, 1), "4 6 2 5 1 3");
    sorter.Sort(0, true);
    EXPECT_EQ(Column(list, 1), "1 3 2 5 4 6");
}

TEST(SortColumn, SelectedAndCurrentRowsStayWithoutSelectionSignals) {
    QTreeWidget list;
    list.setSelectionMode(QAbstractItemView::ExtendedSelection);
    Fill(list, {{u"c"}, {u"a"}, {u"d"}, {u"b"}});
    QTreeWidgetItem* c = list.topLevelItem(0);
    QTreeWidgetItem* d = list.topLevelItem(2);
    list.setCurrentItem(d);
    c->setSelected(true);
    const QSignalSpy selection(&list, &QTreeWidget::itemSelectionChanged);
    const QSignalSpy current(&list, &QTreeWidget::currentItemChanged);

    SortColumn sorter;
    sorter.SetList(&list);
    sorter.Sort(0, false);
    EXPECT_EQ(Column(list, 0), "a b c d");
    EXPECT_EQ(list.currentItem(), d);
    const QList<QTreeWidgetItem*> selected = list.selectedItems();
    EXPECT_EQ(selected.size(), 2);
    EXPECT_TRUE(c->isSelected());
    EXPECT_TRUE(d->isSelected());
    EXPECT_EQ(selection.count(), 0);
    EXPECT_EQ(current.count(), 0);
}

TEST(SortColumn, WithoutAListSortingDoesNothing) {
    SortColumn sorter;
    sorter.Sort(2, true);
    EXPECT_EQ(sorter.GetColumn(), 0);
    EXPECT_TRUE(sorter.IsAscending());
}

} // namespace
