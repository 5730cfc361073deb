#pragma once

#include <QValidator>

// Accepts only the digits 0-9, at most a given number of them (none is
// fine: an edit may be emptied while typing).
class CDigitsValidator : public QValidator
{
    Q_OBJECT
public:
    CDigitsValidator(int maxDigits, QObject *parent);

    State validate(QString &input, int &pos) const override;

private:
    int m_maxDigits;
};
