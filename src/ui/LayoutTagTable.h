#pragma once

#include "ui/DialogBuilder.h"

#include <QString>

// The program's layout tags (compared without regard to case): short names of
// custom controls, made by the control factory under their class names, and
// tags that expand into a sub-layout built with the same table, so tags nest.
// Unknown tags, and controls whose class is not registered, give no control.
class CLayoutTagTable : public IDialogBuilderCallback
{
public:
    QWidget *CreateControl(const QString &tag, QWidget *parent) override;

    // The factory class name of a control tag, or the layout of a sub-layout
    // tag; empty when the tag is not in the table.
    static QString ClassForTag(const QString &tag);
    static QString LayoutForTag(const QString &tag);
};
