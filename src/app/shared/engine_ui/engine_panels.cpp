/*
 * Builds two panels of fixed size: one shows a text over a busy bar, the other reports an error
 * and offers a retry. Neither closes itself. The error panel turns its button clicks into signals
 * for whoever shows it, while the loading panel has no signals of its own and must be taken down
 * from outside.
 */
#include "shared/engine_ui/engine_panels.h"

#include "shared/engine_ui/popup_frame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace velto {

LoadingPanel::LoadingPanel(const QString &text, QWidget *parent) : QFrame(parent)
{
    setUpPopupFrame(this, QStringLiteral("loadingPanel"));
    setFixedSize(400, 130);
    // This label does not wrap, so the text has to fit the fixed width above.
    m_text = new QLabel(text, this);
    m_text->setAlignment(Qt::AlignCenter);
    auto *progress = new QProgressBar(this);
    progress->setRange(0, 0); // endless
    // With no range there is no percentage to show.
    progress->setTextVisible(false);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(progress);
}

QString LoadingPanel::text() const { return m_text->text(); }

ErrorPanel::ErrorPanel(const QString &title, const QString &line, QWidget *parent) : QFrame(parent)
{
    setUpPopupFrame(this, QStringLiteral("errorPanel"));
    setFixedSize(450, 200);

    auto *icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32, 32));
    icon->setAlignment(Qt::AlignCenter);
    m_title = popupTitleLabel(title, this);
    m_title->setAlignment(Qt::AlignCenter);
    // Kept in a local because nothing reads it back, unlike the title; the panel owns it as its
    // parent.
    auto *text = new QLabel(line, this);
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);

    m_retry = new QPushButton(QStringLiteral("Retry"), this);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_retry->setDefault(true);
    connect(m_retry, &QPushButton::clicked, this, &ErrorPanel::retryRequested);
    connect(m_cancel, &QPushButton::clicked, this, &ErrorPanel::cancelRequested);

    auto *buttons = new QHBoxLayout;
    // Together with the stretch after the buttons this centres the pair.
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_retry);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(icon);
    layout->addWidget(m_title);
    layout->addWidget(text);
    layout->addLayout(buttons);
}

QString ErrorPanel::title() const { return m_title->text(); }

} // namespace velto
