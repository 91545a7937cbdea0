#pragma once

#include <QFrame>
#include <QLabel>

namespace velto {

// The look every engine dialog and panel shares: a filled, framed pop-up
// with its object name and title.
inline void setUpPopupFrame(QFrame *frame, const QString &objectName, const QString &title = {})
{
    frame->setObjectName(objectName);
    if (!title.isEmpty())
        frame->setWindowTitle(title);
    frame->setAutoFillBackground(true);
    frame->setFrameShape(QFrame::StyledPanel);
}

// A bold label: the title line of a pop-up.
inline QLabel *popupTitleLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

} // namespace velto
