// Building blocks of the shell's dialogs: controls named by their ids, radio buttons in a group,
// the "..." browse button and the OK and cancel buttons.
#pragma once

#include <QString>

#include <string_view>
#include <utility>

class QBoxLayout;
class QButtonGroup;
class QDialog;
class QLabel;
class QPushButton;
class QRadioButton;
class QWidget;

// A new control of type T made with `arguments` and then `parent`, named by its dialog id (the
// name tests find it by): Named<QCheckBox>("1091", page, QStringLiteral("ポートを固定する(&N)")).
template <class T, class... Arguments> T* Named(const char* id, QWidget* parent, Arguments&&... arguments) {
    auto* control = new T(std::forward<Arguments>(arguments)..., parent);
    control->setObjectName(QString::fromLatin1(id));
    return control;
}

// The open dialog's filter for word lists: description and pattern, each ended by a NUL, and a
// closing NUL.
inline constexpr std::u16string_view kWordFileFilter{u"Word Files(*.txt)\0*.txt\0\0", 25};

// A label for `buddy` (its "&" mnemonic moves the focus there), named `id` when one is given.
QLabel* BuddyLabel(const QString& text, QWidget* buddy, QWidget* parent, const char* id = nullptr);

// A radio button that stands for `value` in `group`.
QRadioButton* NamedRadio(const char* id, const QString& text, QButtonGroup* group, int value,
                         QWidget* parent);

// The narrow "..." button beside a path.
QPushButton* BrowseButton(const char* id, QWidget* parent);

// Appends "OK" (id 1, the default button, accepting `dialog`) and "キャンセル" (id 2, rejecting it)
// to `row`, after a stretch.
void AddOkCancel(QDialog* dialog, QBoxLayout* row);
