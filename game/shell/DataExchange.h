// Moves values between a dialog's controls and its members, checking what the user typed.
#pragma once

#include <QString>

#include <functional>
#include <string>

class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QLineEdit;
class QWidget;

// One exchange in one direction: loading puts members into controls, saving reads the controls
// into the members and checks them. A saved value that cannot be read or lies outside its range
// shows the standard message over the owner, puts the focus on the control and stops the
// exchange (the members exchanged before it keep their new values, the rest keep theirs).
//
//   DataExchange::Run(dialog, true, [&](DataExchange& dx) {
//       dx.Text(portEdit, port, 0, 65535);
//       dx.Check(fixBox, fixedPort);
//   });
//
// GUI thread only.
class DataExchange final {
public:
    // The standard messages.
    static constexpr char16_t kIntegerMessage[] = u"整数を入力してください。";
    static constexpr char16_t kNumberMessage[] = u"数値を入力してください。";

    // Runs `exchange` in the direction given; false when a saved value was refused.
    static bool Run(QWidget* owner, bool save, const std::function<void(DataExchange&)>& exchange);

    // "%1 から %2 までの整数を入力してください。" and the same for numbers; "%1 文字以内で入力し
    // てください。".
    static std::u16string IntegerRangeMessage(int minimum, int maximum);
    static std::u16string NumberRangeMessage(double minimum, double maximum);
    static std::u16string LengthMessage(int maximum);

    bool Saving() const { return save_; }

    // Text of an edit; with `maxChars` at 0 or above a longer text is refused when saved. The
    // edit is limited to `maxChars` while the loaded text fits, so a longer stored text is never
    // cut by the control.
    void Text(QLineEdit* edit, QString& value, int maxChars = -1);
    // A whole number in an edit (blanks around it allowed), within `minimum` to `maximum`.
    void Text(QLineEdit* edit, int& value, int minimum, int maximum);
    // A number in an edit (blanks around it allowed), within `minimum` to `maximum`; loaded as the
    // shortest text that reads back to the same value.
    void Text(QLineEdit* edit, double& value, double minimum, double maximum);
    // The text of an editable combo box, as Text for an edit.
    void ComboText(QComboBox* combo, QString& value, int maxChars = -1);
    // The index of a combo box's selection; -1 for none.
    void ComboIndex(QComboBox* combo, int& value);
    // A check box: 1 checked, 0 not.
    void Check(QAbstractButton* box, int& value);
    // A group of radio buttons: the id of the checked one, -1 when none is.
    void Radio(QButtonGroup* group, int& value);

private:
    struct Refused {};

    DataExchange(QWidget* owner, bool save) : owner_(owner), save_(save) {}
    [[noreturn]] void Refuse(QWidget* control, const std::u16string& message);
    void EditText(QLineEdit* edit, QString& value, int maxChars);

    QWidget* owner_;
    bool save_;
};
