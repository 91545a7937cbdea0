#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace velto {

// A card shown over a page (a question such as "Session Changed") that
// Escape answers like its dismiss button. The card takes the keyboard when
// it is shown; Escape pressed anywhere in `scope` (the page the card lies
// over) closes it too, while the card is shown. Owned by the card.
class EscapeCloses : public QObject {
public:
    static EscapeCloses *install(QWidget *card, QWidget *scope, std::function<void()> close);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    EscapeCloses(QWidget *card, QWidget *scope, std::function<void()> close);

    QPointer<QWidget> m_card;
    QPointer<QWidget> m_scope;
    std::function<void()> m_close;
};

} // namespace velto
