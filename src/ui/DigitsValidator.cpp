/*
 * Accepts only ASCII digits, at most m_maxDigits; any other text is Invalid, never Intermediate.
 */
#include "ui/DigitsValidator.h"

#include <algorithm>

CDigitsValidator::CDigitsValidator(int maxDigits, QObject *parent)
    : QValidator(parent), m_maxDigits(maxDigits)
{
}

QValidator::State CDigitsValidator::validate(QString &input, int &) const
{
    const bool digits =
        std::all_of(input.cbegin(), input.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    return digits && input.size() <= m_maxDigits ? Acceptable : Invalid;
}
