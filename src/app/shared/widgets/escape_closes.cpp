/*
 * Closes a card on Escape by filtering the events of the card and of the scope around it. install
 * creates the filter as a child of the card, and eventFilter runs the close action and swallows
 * the key.
 */
#include "shared/widgets/escape_closes.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

namespace velto {

EscapeCloses::EscapeCloses(QWidget *card, QWidget *scope, std::function<void()> close)
    : QObject(card), m_card(card), m_scope(scope), m_close(std::move(close))
{
    card->setFocusPolicy(Qt::StrongFocus);
    card->installEventFilter(this);
    if (scope && scope != card)
        scope->installEventFilter(this);
}

EscapeCloses *EscapeCloses::install(QWidget *card, QWidget *scope, std::function<void()> close)
{
    return new EscapeCloses(card, scope, std::move(close));
}

bool EscapeCloses::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_card && event->type() == QEvent::Show) {
        // The card takes the keyboard unless something inside it has it.
        QPointer<QWidget> card = m_card;
        // Deferred to the event loop, because the filter sees Show before the card itself does.
        // With the card as context, the call is dropped if the card is deleted first.
        QTimer::singleShot(0, card, [card] {
            if (card && card->isVisible() && !card->isAncestorOf(QApplication::focusWidget()))
                card->setFocus(Qt::OtherFocusReason);
        });
    }
    // The scope is filtered while the card is hidden too; then Escape passes on to the page.
    if (event->type() == QEvent::KeyPress && m_card && m_card->isVisible()) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            if (m_close)
                m_close();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace velto
