#include "features/import/screen/track_row.h"

#include "features/import/screen/imported_track_square.h"
#include "features/import/screen/processed_track_square.h"
#include "features/import/screen/track_list_controller.h"
#include "core/models/instrument.h"
#include "shared/widgets/accessible_control.h"
#include "shared/widgets/key_press.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

namespace velto {

TrackRow::TrackRow(TrackListController &controller, quint64 key, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_key(key)
{
    auto *row = new QHBoxLayout(this);
    // Room round the tiles for the focus ring, which the tiles would cover.
    row->setContentsMargins(3, 3, 3, 3);
    row->setSpacing(6);
    m_imported = new ImportedTrackSquare(controller, key, this);
    m_arrow = new QLabel(QStringLiteral("→"), this);
    m_arrow->setFixedWidth(20);
    m_arrow->setAlignment(Qt::AlignCenter);
    m_arrow->setStyleSheet(QStringLiteral("color: #80DCDCE6;"));
    m_processed = new ProcessedTrackSquare(controller, key, this);
    row->addWidget(m_imported, 1);
    row->addWidget(m_arrow);
    row->addWidget(m_processed, 1);

    m_longPress.setSingleShot(true);
    m_longPress.setInterval(500);
    connect(&m_longPress, &QTimer::timeout, this, [this] {
        m_longPressed = true;
        m_controller.selection().longPressRow(m_controller.rowOf(m_key));
    });
    connect(m_processed, &ProcessedTrackSquare::moreRequested, this,
            [this](QPoint global) { emit menuRequested(m_key, global, true); });
    // Space and Return select the row as a click does; the arrows go to
    // the row above or below.
    const auto select = [this] { m_controller.selection().clickRow(m_controller.rowOf(m_key), Qt::NoModifier); };
    actOnKeys(this, {.press = select, .move = [this](int step) { emit stepRequested(m_key, step); }});
    // A screen reader reads the row as its track's name.
    setAccessibleControl(this, QString(),
                         {.role = QAccessible::ListItem,
                          .press = select,
                          .name = [this] {
                              const Instrument *track = m_controller.track(m_key);
                              return track ? track->name : QString();
                          }});
}

void TrackRow::setKey(quint64 key)
{
    if (key == m_key)
        return;
    m_key = key;
    // A press on the track before is not one on this track.
    m_longPress.stop();
    m_longPressed = false;
    m_imported->setKey(key);
    m_processed->setKey(key);
    // The row is read by its track's name: assistive technology reads it again.
    if (QAccessible::isActive()) {
        QAccessibleEvent named(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&named);
    }
}

void TrackRow::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    emit focused(m_key);
}

void TrackRow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        emit menuRequested(m_key, event->globalPosition().toPoint(), false);
        event->accept();
        return;
    }
    if (event->button() == Qt::LeftButton) {
        m_longPressed = false;
        m_pressModifiers = event->modifiers();
        m_longPress.start();
    }
    event->accept();
}

void TrackRow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_longPress.stop();
    if (!m_longPressed)
        m_controller.selection().clickRow(m_controller.rowOf(m_key), m_pressModifiers);
    m_longPressed = false;
    event->accept();
}

} // namespace velto
