/*
 * A number field whose text the user cannot type into. currentValue parses the shown text and
 * clamps it into the range. stepBy adds whole steps to that value, then shows the result and emits
 * textEdited. stepEnabled decides which arrows respond. Text given to setText is shown unclamped
 * until the next step replaces it.
 */
#include "editors/numberfield.h"

#include "base/numbers.h"

#include <QLineEdit>
#include <algorithm>

namespace gd {

NumberField::NumberField(int minimum, int maximum, int step, QWidget* parent)
    : QAbstractSpinBox(parent), m_minimum(minimum), m_maximum(maximum), m_step(step)
{
    // Only the lineEdit is read-only: the arrows must keep working.
    lineEdit()->setReadOnly(true);
    setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    setAccelerated(true);
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
}

QString NumberField::text() const
{
    return lineEdit()->text();
}

void NumberField::setText(const QString& text)
{
    lineEdit()->setText(text);
    update();
}

int NumberField::currentValue() const
{
    const auto value = parseInteger(text());
    return std::clamp(value.value_or(m_minimum), m_minimum, m_maximum);
}

void NumberField::stepBy(int steps)
{
    // Computed in 64 bits so that a large step count times the step cannot overflow before the
    // clamp.
    const qint64 next = qint64(currentValue()) + qint64(steps) * m_step;
    const QString text = QString::number(std::clamp<qint64>(next, m_minimum, m_maximum));
    // No signal is emitted when the step changes nothing, for example stepping up at the maximum.
    if (text == this->text())
        return;
    setText(text);
    emit textEdited(text);
}

QAbstractSpinBox::StepEnabled NumberField::stepEnabled() const
{
    const int value = currentValue();
    // A text outside the range (or no number) changes with either arrow.
    const bool shownAsIs = parseInteger(text()) != value;
    StepEnabled enabled = StepNone;
    if (value < m_maximum || shownAsIs)
        enabled |= StepUpEnabled;
    if (value > m_minimum || shownAsIs)
        enabled |= StepDownEnabled;
    return enabled;
}

} // namespace gd
