#include "shared/widgets/snack_bar.h"

#include "shared/theme/velto_theme.h"

#include <QEvent>
#include <QTimer>

namespace velto {

namespace {
constexpr int kConfirmationMs = 2000;
constexpr int kFailureMs = 4000;
} // namespace

SnackBar::SnackBar(QWidget *window, const QString &text, Kind kind) : QLabel(window), m_kind(kind)
{
    setObjectName(QStringLiteral("snackBar"));
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setText(text);
    const VeltoTheme &theme = currentTheme();
    const QColor fill = kind == Kind::failure ? QColor(0xFF, 0x45, 0x3A) : theme.primary;
    setStyleSheet(QStringLiteral("QLabel#snackBar { background: %1; color: white; border-radius: 8px;"
                                 " padding: 12px 16px; font-size: 14px; }")
                      .arg(fill.name()));
    window->installEventFilter(this);
}

SnackBar *SnackBar::show(QWidget *context, const QString &text, Kind kind, int ms)
{
    if (!context)
        return nullptr;
    QWidget *window = context->window();
    for (SnackBar *old : window->findChildren<SnackBar *>(QString(), Qt::FindDirectChildrenOnly))
        old->deleteLater();
    auto *bar = new SnackBar(window, text, kind);
    bar->place();
    bar->QLabel::show();
    bar->raise();
    const int length = ms > 0 ? ms : (kind == Kind::failure ? kFailureMs : kConfirmationMs);
    QTimer::singleShot(length, bar, &QObject::deleteLater);
    return bar;
}

void SnackBar::place()
{
    QWidget *window = parentWidget();
    const int width = std::min(560, std::max(200, window->width() - 48));
    const int height = heightForWidth(width);
    setGeometry((window->width() - width) / 2, window->height() - height - 24, width, std::max(height, 40));
}

bool SnackBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QLabel::eventFilter(watched, event);
}

} // namespace velto
