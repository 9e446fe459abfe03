// Sorts the rows of a report-style list (a QTreeWidget of top-level rows) by a clicked column.
#pragma once

#include <functional>
#include <map>
#include <string>

class QTreeWidget;

// Lives beside its list and remembers the last column and direction between clicks. The owner binds
// the list (SetList), may give columns their own comparison (SetCompare) and calls Sort from its
// header's click handler (toggle true) or after refilling the list (toggle false). The list must
// not sort itself (QTreeWidget::setSortingEnabled(false), the default).
// User-interface thread only.
class SortColumn final {
public:
    // What a comparison is told besides the two rows.
    struct SortParameters {
        QTreeWidget* list;
        int column;
        bool ascending;
    };
    // Compares two rows of `parameters.list`, given by their row numbers as they were when the sort
    // started (the list is not changed while the comparisons run, so topLevelItem(row) reads them):
    // negative when the first sorts before the second, 0 when equal, positive after. The direction
    // is the comparison's business (the given ones swap their operands when descending). It must
    // order the rows consistently: equal rows keep their order.
    using CompareFunction = std::function<int(int rowA, int rowB, const SortParameters& parameters)>;

    SortColumn() = default;
    ~SortColumn() = default;
    SortColumn(const SortColumn&) = delete;
    SortColumn& operator=(const SortColumn&) = delete;

    // The list to sort; not owned, and it must outlive its use here. Null: Sort does nothing.
    void SetList(QTreeWidget* list) { list_ = list; }
    QTreeWidget* GetList() const { return list_; }

    // Compares `column` with `compare` from now on; an empty function puts back CompareText.
    void SetCompare(int column, CompareFunction compare);

    // Sorts the list by `column`. A column other than the current one sorts ascending and becomes
    // current; the current column again flips the direction when `toggle` is set and keeps it
    // otherwise. Selected rows stay selected and the current row stays current. The first sort
    // with `toggle` of column 0 therefore sorts descending (column 0, ascending at construction).
    void Sort(int column, bool toggle);

    int GetColumn() const { return column_; }
    bool IsAscending() const { return ascending_; }

    // The default comparison: the two rows' texts in the column, each folded character by character
    // (hiragana to katakana, full-width letters and digits to ASCII, then upper case) and compared
    // as UTF-16 code units, a prefix first.
    static int CompareText(int rowA, int rowB, const SortParameters& parameters);
    // The whole numbers at the start of the two rows' texts in the column (leading blanks and a
    // sign allowed, no digits counting as 0), as the replay list's size and time columns need.
    static int CompareNumber(int rowA, int rowB, const SortParameters& parameters);
    // CompareText's order on two texts, for comparisons that fall back to it: negative, 0, positive.
    static int CompareFoldedText(const std::u16string& a, const std::u16string& b);

private:
    QTreeWidget* list_ = nullptr;
    std::map<int, CompareFunction> compare_;
    int column_ = 0;
    bool ascending_ = true;
};
