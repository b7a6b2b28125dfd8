#pragma once

#include <QAbstractSpinBox>

namespace gd {

// A read-only number field with up/down arrows: its text changes only by a
// step of the arrows (or the arrow keys and the wheel, which press them), the
// result held within the range. A text set from outside (a loaded project) is
// shown as it is, even out of range or empty; the next step starts from it,
// brought into the range first (an empty or non-numeric text counts as the
// minimum).
class NumberField : public QAbstractSpinBox {
    Q_OBJECT
public:
    NumberField(int minimum, int maximum, int step, QWidget* parent = nullptr);

    QString text() const;
    // Shows the text without emitting textEdited().
    void setText(const QString& text);

    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }
    int singleStep() const { return m_step; }

    void stepBy(int steps) override;

signals:
    // The user stepped the value: the new text.
    void textEdited(const QString& text);

protected:
    StepEnabled stepEnabled() const override;

private:
    int currentValue() const;

    int m_minimum;
    int m_maximum;
    int m_step;
};

} // namespace gd
