// Sorts the rows of a report-style list (a QTreeWidget of top-level rows) by a clicked column.
#include "common/desktop/SortColumn.h"

#include "common/foundation/KanaFolding.h"
#include "common/foundation/StringHelper.h"

#include <QList>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

// -1, 0 or 1 as the two values compare.
template <typename T> int Order(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// The text of `row` in `column`; empty for a row or column the list does not have.
std::u16string CellText(const SortColumn::SortParameters& parameters, int row) {
    const QTreeWidgetItem* item = parameters.list->topLevelItem(row);
    return item != nullptr ? item->text(parameters.column).toStdU16String() : std::u16string();
}

// The text with each character folded the way the default comparison ignores differences.
std::u16string Fold(const std::u16string& text) {
    std::u16string folded;
    folded.reserve(text.size());
    for (char16_t c : text) {
        const std::u16string one =
            FullWidthToAscii(FullWidthLowerToUpper(HiraganaToKatakana(std::u16string(1, c))));
        folded += one;
    }
    return ToUpper(folded);
}

} // namespace

void SortColumn::SetCompare(int column, CompareFunction compare) {
    if (compare) {
        compare_[column] = std::move(compare);
    } else {
        compare_.erase(column);
    }
}

void SortColumn::Sort(int column, bool toggle) {
    if (list_ == nullptr) {
        return;
    }
    if (column != column_) {
        ascending_ = true;
        column_ = column;
    } else if (toggle) {
        ascending_ = !ascending_;
    }
    const SortParameters parameters{list_, column_, ascending_};
    const auto found = compare_.find(column_);
    const CompareFunction compare = found != compare_.end() ? found->second : CompareFunction(CompareText);

    std::vector<int> order(static_cast<size_t>(list_->topLevelItemCount()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return compare(a, b, parameters) < 0; });

    // Rows are taken out and put back in the new order; the owner sees no selection signals, since
    // the same rows end up selected and current.
    const QSignalBlocker blocker(list_);
    QTreeWidgetItem* current = list_->currentItem();
    const int currentColumn = list_->currentColumn();
    const QList<QTreeWidgetItem*> selected = list_->selectedItems();
    const QList<QTreeWidgetItem*> rows = list_->invisibleRootItem()->takeChildren();
    QList<QTreeWidgetItem*> sorted;
    sorted.reserve(rows.size());
    for (int row : order) {
        sorted.append(rows[row]);
    }
    list_->invisibleRootItem()->addChildren(sorted);
    if (current != nullptr) {
        list_->setCurrentItem(current, std::max(currentColumn, 0), QItemSelectionModel::NoUpdate);
    }
    for (QTreeWidgetItem* item : selected) {
        item->setSelected(true);
    }
}

int SortColumn::CompareText(int rowA, int rowB, const SortParameters& parameters) {
    const std::u16string a = CellText(parameters, rowA);
    const std::u16string b = CellText(parameters, rowB);
    return parameters.ascending ? CompareFoldedText(a, b) : CompareFoldedText(b, a);
}

int SortColumn::CompareNumber(int rowA, int rowB, const SortParameters& parameters) {
    const int a = StringToInt(CellText(parameters, rowA));
    const int b = StringToInt(CellText(parameters, rowB));
    return parameters.ascending ? Order(a, b) : Order(b, a);
}

int SortColumn::CompareFoldedText(const std::u16string& a, const std::u16string& b) {
    return Order(Fold(a), Fold(b));
}
