#pragma once

#include <QAbstractButton>
#include <QFontMetrics>
#include <QLabel>
#include <QStringList>
#include <QWidget>

namespace velto::test {

// The texts shown by labels and buttons under `root` that hold a character the
// widget's font cannot draw (it would show as an empty box, as emoji do on
// most Linux fonts).
inline QStringList undrawableTexts(const QWidget *root)
{
    QStringList out;
    const auto check = [&out](const QWidget *widget, const QString &text) {
        const QFontMetrics metrics(widget->font());
        for (const char32_t c : text.toUcs4()) {
            if (!QChar::isSpace(c) && !metrics.inFontUcs4(c)) {
                out << text;
                return;
            }
        }
    };
    for (const QLabel *label : root->findChildren<QLabel *>())
        check(label, label->text());
    for (const QAbstractButton *button : root->findChildren<QAbstractButton *>())
        check(button, button->text());
    return out;
}

} // namespace velto::test
