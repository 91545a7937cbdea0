/*
 * Builds a floating card with two buttons as a direct child of the window, places it in proportion
 * to the window's size and removes it when its display time ends. show() first retires an earlier
 * notice found by object name, then constructs, places, shows and raises the new one. The
 * constructor installs the filter that repeats the placement on a resize and also starts the
 * display time. The buttons only pass their clicks on as signals, so hiding the notice after a
 * click is up to the receiver.
 */
#include "shared/widgets/update_notice.h"

#include "core/utils/delay.h"
#include "shared/theme/velto_theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

namespace velto {

namespace {
const char *kNoticeObjectName = "updateNotice";
constexpr double kLeftShare = 0.45;
constexpr int kRightMargin = 10;
constexpr int kBottomMargin = 10;
constexpr int kNoticeRadius = 10;
} // namespace

UpdateNotice::UpdateNotice(QWidget *window) : QFrame(window)
{
    setObjectName(QString::fromLatin1(kNoticeObjectName));
    const AppleHigTheme hig = appTheme();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(0);
    QLabel *title = themedLabel(QStringLiteral("New update available!"), 14, QFont::Bold, hig.secondaryLabel, this);
    title->setAlignment(Qt::AlignCenter);
    QLabel *text = themedLabel(
        QStringLiteral("A new version is available. Download it now, or dismiss this message."), 12, QFont::Normal,
        hig.secondaryLabel, this);
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    m_dismiss = new VeltoTextButton(QStringLiteral("Dismiss"), VeltoTextButtonVariant::secondary, Sizes::sm, this);
    m_download = new VeltoTextButton(QStringLiteral("Download"), VeltoTextButtonVariant::primary, Sizes::sm, this);
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    row->addStretch();
    row->addWidget(m_dismiss);
    row->addWidget(m_download);
    // With the stretch at the start of the row, this one keeps the pair of buttons centred
    // whatever the width.
    row->addStretch();
    column->addWidget(title);
    column->addSpacing(14);
    column->addWidget(text);
    column->addSpacing(14);
    column->addLayout(row);
    connect(m_dismiss, &QAbstractButton::clicked, this, &UpdateNotice::dismissClicked);
    connect(m_download, &QAbstractButton::clicked, this, &UpdateNotice::downloadClicked);

    window->installEventFilter(this);
    // With the notice as the context object, the pending call is dropped if the notice is deleted
    // earlier.
    QTimer::singleShot(pacedMs(kDisplayMs), this, &UpdateNotice::hideNotice);
}

UpdateNotice *UpdateNotice::current(QWidget *window)
{
    return window ? window->findChild<UpdateNotice *>(QString::fromLatin1(kNoticeObjectName), Qt::FindDirectChildrenOnly)
                  : nullptr;
}

UpdateNotice *UpdateNotice::show(QWidget *window)
{
    if (UpdateNotice *old = current(window))
        old->hideNotice();
    auto *notice = new UpdateNotice(window);
    notice->place();
    // Qualified because the static show(QWidget *) hides the inherited one.
    notice->QWidget::show();
    notice->raise();
    return notice;
}

void UpdateNotice::hideNotice()
{
    if (parentWidget())
        parentWidget()->removeEventFilter(this);
    hide();
    // Deletion waits for the event loop, so the name is cleared now and current() cannot return a
    // notice that is on its way out.
    setObjectName(QString());
    deleteLater();
}

void UpdateNotice::place()
{
    QWidget *window = parentWidget();
    if (!window)
        return;
    // For a window 800 wide, left is 360 and the width 430, so the notice ends at 790, 10 short of
    // the edge. A very narrow window gives a width of 0, not a negative one.
    const int left = int(window->width() * kLeftShare);
    const int width = std::max(0, window->width() - left - kRightMargin);
    // The wrapped text needs more height as the width shrinks, so the height is asked for after
    // the width is known.
    const int height = heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height();
    setGeometry(left, window->height() - kBottomMargin - height, width, height);
}

bool UpdateNotice::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QFrame::eventFilter(watched, event);
}

void UpdateNotice::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), kNoticeRadius, kNoticeRadius);
    p.fillPath(path, appTheme().secondaryBackground);
}

} // namespace velto
