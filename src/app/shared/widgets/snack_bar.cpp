/*
 * Builds a message bar as a direct child of the window, keeps it along the bottom edge and removes
 * it when its single-shot timer runs out, on a click or when another message comes. The static
 * show() retires the bar found by object name, then places, shows and raises the new one before
 * its timer is created and started. If the window is hidden or minimised, the start is held back
 * until the event filter sees the window return. The same filter places the bar again after a
 * resize.
 */
#include "shared/widgets/snack_bar.h"

#include "shared/theme/velto_theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace velto {

namespace {
const char *kObjectName = "snackBar";
constexpr int kMargin = 12;
constexpr int kMaxWidth = 560;
} // namespace

SnackBar::SnackBar(QWidget *window, const QString &text, Tone tone) : QFrame(window), m_tone(tone)
{
    setObjectName(QString::fromLatin1(kObjectName));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    m_text = themedLabel(text, 13, QFont::Medium, Qt::white, this);
    // Plain text makes the label show markup characters in a message literally.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(m_text);
    window->installEventFilter(this);
}

SnackBar *SnackBar::current(const QWidget *anyWidget)
{
    const QWidget *window = anyWidget ? anyWidget->window() : nullptr;
    return window ? window->findChild<SnackBar *>(QString::fromLatin1(kObjectName), Qt::FindDirectChildrenOnly)
                  : nullptr;
}

SnackBar *SnackBar::show(QWidget *anyWidget, const QString &text, Tone tone, int displayMs)
{
    QWidget *window = anyWidget->window();
    if (SnackBar *old = current(window))
        old->hideBar();
    auto *bar = new SnackBar(window, text, tone);
    bar->place();
    // The qualified name is needed because the static show() hides the one inherited from QWidget.
    bar->QWidget::show();
    bar->raise();
    if (displayMs <= 0)
        displayMs = tone == Tone::failure ? kFailureMs : kConfirmationMs;
    bar->m_timer = new QTimer(bar);
    bar->m_timer->setSingleShot(true);
    // Shown for its time whatever the pace of the waits: it is read, not
    // waited for.
    bar->m_timer->setInterval(displayMs);
    connect(bar->m_timer, &QTimer::timeout, bar, &SnackBar::hideBar);
    bar->startDisplayTime();
    return bar;
}

void SnackBar::startDisplayTime()
{
    const QWidget *window = parentWidget();
    m_waiting = window && (!window->isVisible() || window->isMinimized());
    if (!m_waiting && m_timer)
        m_timer->start();
}

QString SnackBar::text() const { return m_text->text(); }

void SnackBar::appendLine(const QString &line)
{
    m_text->setText(m_text->text() + u'\n' + line);
    place();
    // Starting a running timer begins its full interval again, so the longer text gets a whole
    // display time.
    startDisplayTime();
}

void SnackBar::hideBar()
{
    if (parentWidget())
        parentWidget()->removeEventFilter(this);
    hide();
    // The object lives on until the event loop runs deleteLater; without its name, current() no
    // longer finds it in the meantime.
    setObjectName(QString());
    deleteLater();
}

void SnackBar::place()
{
    QWidget *window = parentWidget();
    if (!window)
        return;
    // A window 1000 wide gives a bar of 560 with 220 on each side; one 400 wide gives 376 with the
    // margin of 12 on each side.
    const int width = std::min(kMaxWidth, std::max(0, window->width() - 2 * kMargin));
    // The text wraps, so the height depends on the width; a result of 0 or less means no such
    // height is known, and the size hint is used.
    const int height = heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height();
    setGeometry((window->width() - width) / 2, window->height() - kMargin - height, width, height);
}

bool SnackBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    // The window is back: the message's display time starts now.
    if (watched == parentWidget() && m_waiting &&
        (event->type() == QEvent::Show || event->type() == QEvent::WindowStateChange ||
         event->type() == QEvent::WindowActivate))
        QTimer::singleShot(0, this, [this] {
            // One return of the window can send several of these events, and each queues a call.
            // The first to start the timer clears m_waiting, so the others leave the running time
            // alone.
            if (m_waiting)
                startDisplayTime();
        });
    return QFrame::eventFilter(watched, event);
}

void SnackBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 8, 8);
    const VeltoTheme &theme = currentTheme();
    QColor fill = m_tone == Tone::failure ? theme.scheme.error : theme.primary;
    if (!fill.isValid())
        fill = m_tone == Tone::failure ? QColor(0xD3, 0x2F, 0x2F) : QColor(0xFF, 0x6B, 0x3D);
    p.fillPath(path, fill);
}

void SnackBar::mousePressEvent(QMouseEvent *) { hideBar(); }

} // namespace velto
