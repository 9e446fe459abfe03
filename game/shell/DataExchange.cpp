// Moves values between a dialog's controls and its members, checking what the user typed.
#include "game/shell/DataExchange.h"

#include "game/shell/ShellMessage.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// A number as "%.15g" writes it: "0", "-9", "1.5".
QString FormatNumber(double value) {
    // Fifteen significant digits with sign, point and exponent take well under 64 characters, so
    // the text is never cut.
    char text[64];
    std::snprintf(text, sizeof text, "%.15g", value);
    return QString::fromLatin1(text);
}

// Replaces the first occurrence of the mark only; a text without it comes back unchanged. The
// range messages nest two calls, the inner one filling %1 and the outer one %2.
std::u16string Replace(std::u16string text, const std::u16string& mark, const std::u16string& value) {
    const size_t at = text.find(mark);
    if (at != std::u16string::npos) {
        text.replace(at, mark.size(), value);
    }
    return text;
}

} // namespace

// One callback serves both directions, because the exchange calls in it branch on save_. Refuse
// leaves the callback by throwing Refused, which becomes false here; exceptions of other types
// pass on to the caller.
bool DataExchange::Run(QWidget* owner, bool save, const std::function<void(DataExchange&)>& exchange) {
    DataExchange dx(owner, save);
    try {
        exchange(dx);
        return true;
    } catch (const Refused&) {
        return false;
    }
}

std::u16string DataExchange::IntegerRangeMessage(int minimum, int maximum) {
    return Replace(Replace(u"%1 から %2 までの整数を入力してください。", u"%1",
                           QString::number(minimum).toStdU16String()),
                   u"%2", QString::number(maximum).toStdU16String());
}

std::u16string DataExchange::NumberRangeMessage(double minimum, double maximum) {
    return Replace(
        Replace(u"%1 から %2 までの数値を入力してください。", u"%1", FormatNumber(minimum).toStdU16String()),
        u"%2", FormatNumber(maximum).toStdU16String());
}

std::u16string DataExchange::LengthMessage(int maximum) {
    return Replace(u"%1 文字以内で入力してください。", u"%1", QString::number(maximum).toStdU16String());
}

// Never returns, so a caller can assign its value after the checks without an else branch, and the
// refused member keeps its old value.
void DataExchange::Refuse(QWidget* control, const std::u16string& message) {
    ShowShellMessage(owner_, message);
    control->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        // With the whole text selected, the next key typed replaces the refused value.
        edit->selectAll();
    }
    throw Refused{};
}

void DataExchange::EditText(QLineEdit* edit, QString& value, int maxChars) {
    if (!save_) {
        // The limit must be set before the text, because a QLineEdit cuts its text to the maximum
        // length. With maxChars 10, a stored text of 8 characters sets the limit to 10; one of 12
        // sets 32767, Qt's default, so it shows whole and is refused on saving until it is
        // shortened.
        edit->setMaxLength(maxChars >= 0 && value.size() <= maxChars ? maxChars : 32767);
        edit->setText(value);
        return;
    }
    const QString text = edit->text();
    if (maxChars >= 0 && text.size() > maxChars) {
        Refuse(edit, LengthMessage(maxChars));
    }
    value = text;
}

void DataExchange::Text(QLineEdit* edit, QString& value, int maxChars) {
    EditText(edit, value, maxChars);
}

void DataExchange::ComboText(QComboBox* combo, QString& value, int maxChars) {
    // A combo box has a line edit only while it is editable. On a fixed list, setCurrentText
    // selects the entry with that text and changes nothing when there is none.
    if (QLineEdit* edit = combo->lineEdit()) {
        EditText(edit, value, maxChars);
    } else if (save_) {
        value = combo->currentText();
    } else {
        combo->setCurrentText(value);
    }
}

void DataExchange::Text(QLineEdit* edit, int& value, int minimum, int maximum) {
    if (!save_) {
        edit->setText(QString::number(value));
        return;
    }
    const std::string text = edit->text().trimmed().toStdString();
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would
    // refuse a good number.
    errno = 0;
    const long parsed = text.empty() ? 0 : std::strtol(text.c_str(), &end, 10);
    // Only an optional sign and digits: strtol alone would also take leading blanks and "0x".
    const bool digitsOnly = !text.empty() && text.find_first_not_of("+-0123456789") == std::string::npos;
    // The empty test comes first because end is still null then. "12-3" passes the character test
    // but leaves "-3" unread, so *end refuses it. Where long has 64 bits, 3000000000 parses
    // without ERANGE, and only the INT32 bounds keep it from being cut by the cast.
    if (text.empty() || !digitsOnly || *end != '\0' || errno == ERANGE || parsed < INT32_MIN ||
        parsed > INT32_MAX) {
        Refuse(edit, kIntegerMessage);
    }
    if (parsed < minimum || parsed > maximum) {
        Refuse(edit, IntegerRangeMessage(minimum, maximum));
    }
    value = static_cast<int>(parsed);
}

void DataExchange::Text(QLineEdit* edit, double& value, double minimum, double maximum) {
    if (!save_) {
        edit->setText(FormatNumber(value));
        return;
    }
    const std::string text = edit->text().trimmed().toStdString();
    char* end = nullptr;
    const double parsed = text.empty() ? 0.0 : std::strtod(text.c_str(), &end);
    // Plain decimal notation only: strtod would also take "inf", "nan" and hexadecimal.
    const bool decimal = text.find_first_not_of("+-0123456789.eE") == std::string::npos;
    // "1.5.2" leaves ".2" unread and is refused through *end; "1e999" overflows to infinity and is
    // refused by isfinite.
    if (text.empty() || !decimal || *end != '\0' || !std::isfinite(parsed)) {
        Refuse(edit, kNumberMessage);
    }
    if (parsed < minimum || parsed > maximum) {
        Refuse(edit, NumberRangeMessage(minimum, maximum));
    }
    value = parsed;
}

void DataExchange::ComboIndex(QComboBox* combo, int& value) {
    if (save_) {
        value = combo->currentIndex();
    } else {
        // The list must be filled before loading: an index outside it, such as 5 with three
        // entries, clears the selection, and the next save then stores -1.
        combo->setCurrentIndex(value >= 0 && value < combo->count() ? value : -1);
    }
}

void DataExchange::Check(QAbstractButton* box, int& value) {
    if (save_) {
        value = box->isChecked() ? 1 : 0;
    } else {
        // A stored 5 loads as checked and is saved back as 1.
        box->setChecked(value != 0);
    }
}

void DataExchange::Radio(QButtonGroup* group, int& value) {
    if (save_) {
        value = group->checkedId();
        return;
    }
    // No button is checked for a value without one.
    const bool exclusive = group->exclusive();
    // An exclusive group does not let its checked button be unchecked, so a value without a button
    // would leave the old choice standing. Exclusiveness is lifted for the loop and then put back
    // as it was.
    group->setExclusive(false);
    for (QAbstractButton* button : group->buttons()) {
        button->setChecked(group->id(button) == value);
    }
    group->setExclusive(exclusive);
}
