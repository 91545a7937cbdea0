/*
 * Lays out the chooser's card once and refills its title and tiles from the builder each time
 * rebuild() runs. The constructor calls rebuild() last, since that writes into the title label and
 * the tile column made before it. The close icon only emits closeRequested and leaves the act to
 * the listener, while close() takes the dialog off its navigator.
 */
#include "features/sessions/session_chooser_dialog.h"

#include "shared/dialogs/alert_dialog.h"
#include "shared/navigation/navigator.h"
#include "shared/theme/velto_theme.h"
#include "shared/widgets/velto_icons.h"
#include "shared/widgets/velto_menu.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace velto {

SessionChooserDialog::SessionChooserDialog(std::function<Content(SessionChooserDialog &)> builder, QWidget *parent)
    : QFrame(parent), m_builder(std::move(builder))
{
    setObjectName(QStringLiteral("sessionChooser"));
    const AppleHigTheme hig = appTheme();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(22, 18, 22, 14);
    layout->setSpacing(14);
    auto *titleRow = new QHBoxLayout;
    m_title = themedLabel(QString(), 16, QFont::Bold, hig.label, this);
    // Plain text keeps characters such as "<" in a title from being read as markup.
    m_title->setTextFormat(Qt::PlainText);
    titleRow->addWidget(m_title, 1);
    auto *close = new QToolButton(this);
    close->setObjectName(QStringLiteral("sessionChooserClose"));
    close->setAutoRaise(true);
    close->setCursor(Qt::PointingHandCursor);
    close->setIcon(veltoIcon(VeltoIcon::close, hig.secondaryLabel));
    close->setToolTip(QStringLiteral("Close"));
    close->setAccessibleName(close->toolTip());
    connect(close, &QToolButton::clicked, this, [this] { emit closeRequested(); });
    setDialogKey(close, DialogKey::cancel);
    m_close = close;
    titleRow->addWidget(close, 0, Qt::AlignTop);
    layout->addLayout(titleRow);
    m_tiles = new QVBoxLayout;
    m_tiles->setSpacing(0);
    layout->addLayout(m_tiles);
    setMinimumWidth(380);
    setMaximumWidth(460);
    rebuild();
}

void SessionChooserDialog::rebuild()
{
    // Without a builder the dialog shows an empty title and no tiles.
    const Content content = m_builder ? m_builder(*this) : Content{};
    m_title->setText(content.title);
    // A flow started by a tile's click can call rebuild() while that click is still being
    // delivered, so the old tiles are deleted later and not on the spot.
    for (VeltoTile *tile : m_tileWidgets)
        tile->deleteLater();
    m_tileWidgets.clear();
    for (const Tile &spec : content.tiles) {
        VeltoTile *tile = veltoTile(spec.text, spec.icon);
        tile->setParent(this);
        if (spec.onTap) {
            // The action is copied into the connection, because the spec ends with this function.
            std::function<void()> tap = spec.onTap;
            connect(tile, &VeltoTile::clicked, this, [tap] { tap(); });
        }
        m_tiles->addWidget(tile);
        m_tileWidgets.append(tile);
    }
    adjustSize();
}

QString SessionChooserDialog::title() const { return m_title->text(); }

QStringList SessionChooserDialog::tileTexts() const
{
    QStringList texts;
    for (VeltoTile *tile : m_tileWidgets)
        texts.append(tile->text());
    return texts;
}

VeltoTile *SessionChooserDialog::tile(const QString &textStart) const
{
    // Tiles are searched from top to bottom, so the first of several matches is returned.
    for (VeltoTile *tile : m_tileWidgets)
        if (tile->text().startsWith(textStart))
            return tile;
    return nullptr;
}

void SessionChooserDialog::close() { popIfTop(Navigator::of(this), this); }

void SessionChooserDialog::paintEvent(QPaintEvent *) { paintDialogCard(this); }

} // namespace velto
