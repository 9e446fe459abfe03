// A pair of arrow buttons that step the whole number in the edit beside them.
#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

// Up and down step the number in the buddy edit by one, held within the range; the Up and Down
// keys in the edit do the same. A buddy text that is no number steps from the last value the
// buttons wrote (the minimum at first). What the user types is not checked here: the dialog's
// data exchange checks it. GUI thread only.
class SpinButton final : public QWidget {
    Q_OBJECT

public:
    SpinButton(QLineEdit* buddy, int minimum, int maximum, QWidget* parent);

    void SetRange(int minimum, int maximum);
    int Minimum() const { return minimum_; }
    int Maximum() const { return maximum_; }

    // Adds `steps` to the buddy's number (rounded to a whole number) and writes the result.
    void StepBy(int steps);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* buddy_;
    QToolButton* up_;
    QToolButton* down_;
    int minimum_;
    int maximum_;
    int position_;
};
