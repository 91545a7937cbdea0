/*
 * Provides the print editor's type menu, solo/mute switch and timecode row. The two selectors own
 * no print: they hold a function that returns it and call that function at each read or write.
 * Mouse, keyboard and assistive technology all end in the same few methods, which write the print,
 * bring the control up to date and run the owner's callback last, so the callback sees the
 * finished change. The timecode row knows no print at all: it shapes what is typed and passes the
 * text on through signals.
 */
#include "features/export/prints/print_editor_controls.h"

#include "features/export/prints/print_icons.h"
#include "features/export/prints/print_texts.h"
#include "features/export/prints/print_widgets.h"
#include "shared/widgets/accessible_control.h"
#include "shared/widgets/key_press.h"
#include "shared/widgets/single_press.h"
#include "shared/theme/velto_theme.h"
#include "shared/widgets/field_text.h"
#include "shared/widgets/velto_menu.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace velto {

// Builds the entries in menu order from a channel and an individual-tracks flag. An entry is
// checked only if both match the format: mono with individual tracks checks the fourth of the four
// Pro Tools entries. A mono format with `proTools` false matches none of the two stereo entries,
// so nothing is checked.
QList<PrintTypeItem> printTypeItems(const FormatModel &format, bool proTools)
{
    QList<PrintTypeItem> items;
    auto add = [&](Channel channel, bool individual) {
        PrintTypeItem item;
        item.channel = channel;
        item.individualTracks = individual;
        // The same function writes the text in the selector's box, so an entry reads the same in
        // the menu and once it is chosen.
        item.text = printTypeText(FormatModel(channel, individual));
        item.checked = format.channel == channel && format.individualTracks == individual;
        items << item;
    };
    add(Channel::stereo, false);
    if (proTools)
        add(Channel::mono, false);
    add(Channel::stereo, true);
    if (proTools)
        add(Channel::mono, true);
    return items;
}

namespace {

QLabel *fieldLabel(const QString &text)
{
    return themedLabel(text, 12, QFont::DemiBold, argb(kSecondaryTextColor));
}

} // namespace

// `print` must return a usable print during construction already, because the closing refresh()
// reads the format through it.
PrintFormatSelector::PrintFormatSelector(std::function<PrintModel &()> print, bool proTools,
                                         std::function<void()> onChanged, QWidget *parent)
    : QWidget(parent), m_print(std::move(print)), m_proTools(proTools), m_onChanged(std::move(onChanged))
{
    setObjectName(QStringLiteral("printFormatSelector"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(fieldLabel(QStringLiteral("Type")));
    m_box = new PrintCardFrame(nullptr, 8);
    m_box->setObjectName(QStringLiteral("printTypeBox"));
    m_box->setFixedHeight(34);
    m_box->setCursor(Qt::PointingHandCursor);
    actOnSinglePress(m_box, [this] { openMenu(); });
    actOnKeys(m_box, [this] { openMenu(); });
    // The name and popup are functions, so they give the type and menu of the moment they are
    // asked. `popup` gives null while no menu is open, because m_menu clears itself when the menu
    // is deleted.
    setAccessibleControl(m_box, QString(),
                         {.role = QAccessible::ButtonMenu,
                          .press = [this] { openMenu(); },
                          .name = [this] { return QStringLiteral("Type: ") + text(); },
                          .popup = [this] { return static_cast<QWidget *>(m_menu.data()); }});
    auto *row = new QHBoxLayout(m_box);
    row->setContentsMargins(10, 0, 10, 0);
    m_image = new QLabel;
    m_image->setFixedSize(20, 20);
    row->addWidget(m_image);
    m_text = themedLabel(QString(), 13, QFont::Normal, Qt::white);
    m_text->setObjectName(QStringLiteral("printTypeText"));
    // An explicit minimum replaces the one QLabel derives from its text, so a long type text
    // cannot force the row wider.
    m_text->setMinimumWidth(40);
    row->addWidget(m_text, 1);
    row->addWidget(iconLabel(PrintIcon::expandDown, 14, argb(kSecondaryTextColor)));
    column->addWidget(m_box);
    // Image and text are still blank here; both labels must exist before this call fills them.
    refresh();
}

QString PrintFormatSelector::text() const
{
    return printTypeText(m_print().format);
}

QList<PrintTypeItem> PrintFormatSelector::items() const
{
    return printTypeItems(m_print().format, m_proTools);
}

// Closing only schedules the menu's deletion, so the action whose connection holds `item` lives
// until this method has returned. The print gets its format before refresh() and the callback run,
// since both read it back.
void PrintFormatSelector::choose(const PrintTypeItem &item)
{
    // A choice closes the menu, also one made through assistive technology
    // (whose press triggers the entry and leaves the menu open).
    if (m_menu)
        m_menu->close();
    m_print().setFormat(FormatModel(item.channel, item.individualTracks));
    refresh();
    if (m_onChanged)
        m_onChanged();
}

// Shows the print's format without running m_onChanged. The editor's own refresh() calls this from
// that very callback, so running it here would loop without end.
void PrintFormatSelector::refresh()
{
    const FormatModel &f = m_print().format;
    m_image->setPixmap(printIconPixmap(f.individualTracks ? PrintIcon::individualFiles : PrintIcon::groupedFile, 20,
                                       Qt::white));
    const QString full = text();
    // Elides to the label's current width but never to less than 60: a label 40 wide still gets
    // text cut for 60. The uncut text is kept as a property, since the label may hold only its
    // beginning.
    m_text->setText(m_text->fontMetrics().elidedText(full, Qt::ElideRight, std::max(60, m_text->width())));
    m_text->setProperty("fullText", full);
}

// Shows one menu at a time: an open one is closed before m_menu is pointed at its successor. The
// entries are built anew at each opening, so the check mark follows the current format.
void PrintFormatSelector::openMenu()
{
    if (m_menu)
        m_menu->close();
    // The box that opened it is its parent: assistive technology finds the
    // menu under the box.
    auto *menu = new QMenu(m_box);
    m_menu = menu;
    // Closing deletes the menu, and the QPointer then turns null; nothing else has to reset
    // m_menu.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName(QStringLiteral("printTypeMenu"));
    applyVeltoMenuStyle(menu);
    for (const PrintTypeItem &item : items()) {
        QAction *action = menu->addAction(item.text);
        action->setCheckable(true);
        action->setChecked(item.checked);
        // The item is captured by copy because the list from items() is gone once the loop ends,
        // long before an entry is triggered.
        connect(action, &QAction::triggered, this, [this, item] { choose(item); });
    }
    // popup() returns at once, unlike exec(), so the choice arrives later through the connections
    // above. The menu's corner sits at the box's lower left, 34 points below its top.
    menu->popup(m_box->mapToGlobal(QPoint(0, m_box->height())));
}

PrintModeSelector::PrintModeSelector(std::function<PrintModel &()> print, std::function<void()> onChanged,
                                     QWidget *parent)
    : QWidget(parent), m_print(std::move(print)), m_onChanged(std::move(onChanged))
{
    setObjectName(QStringLiteral("printModeSelector"));
    setCursor(Qt::PointingHandCursor);
    // The size must be fixed before trackRect() is read, because the track's position depends on
    // the height: 50 gives a track at y 20. As the size never changes, the copy captured below
    // stays right.
    setFixedSize(sizeHint());
    const QRect track = trackRect();
    setAccessibleControl(this, QStringLiteral("Mode"),
                         {.role = QAccessible::Grouping,
                          .segments = AccessibleControl::Segments{
                              .role = QAccessible::RadioButton,
                              .labels = [] { return QStringList{QStringLiteral("Solo"), QStringLiteral("Mute")}; },
                              .selected = [this] { return solo() ? 0 : 1; },
                              .rect =
                                  [track](int i) {
                                      // For the 104-point track segment 0 starts at x 0 and
                                      // segment 1 at x 52, each 52 wide.
                                      return QRect(track.left() + i * track.width() / 2, track.top(),
                                                   track.width() / 2, track.height());
                                  },
                              .choose =
                                  [this](int i) {
                                      if (i == 0)
                                          tapSolo();
                                      else
                                          tapMute();
                                  }}});
    actOnSinglePress(this, {.partAt =
                                [this](QPoint at) {
                                    // Returns -1 for a point on neither half, such as the label
                                    // above the track. The track's centre is x 51 in whole
                                    // numbers, so 0 to 50 means Solo and 51 to 103 Mute.
                                    const QRect track = trackRect();
                                    if (!track.contains(at))
                                        return -1;
                                    return at.x() < track.center().x() ? 0 : 1;
                                },
                            .act =
                                [this](int part, Qt::KeyboardModifiers) {
                                    if (part == 0)
                                        tapSolo();
                                    else
                                        tapMute();
                                }});
    // Space and Return turn it to the other mode; Left chooses Solo, Right
    // Mute.
    actOnKeys(this, {.press =
                         [this] {
                             if (solo())
                                 tapMute();
                             else
                                 tapSolo();
                         },
                     .move =
                         [this](int step) {
                             if (step < 0)
                                 tapSolo();
                             else
                                 tapMute();
                         }});
}

// The print's flag is the one place the mode is kept; the thumb, the selected segment and the key
// handling all read it here.
bool PrintModeSelector::solo() const
{
    return m_print().isSetSoloExport;
}

// Runs the callback even if Solo was already on. The flag is set first, because the repaint, the
// accessibility notice and the callback all read it.
void PrintModeSelector::tapSolo()
{
    m_print().isSetSoloExport = true;
    update();
    notifyAccessibleSegments(this);
    if (m_onChanged)
        m_onChanged();
}

void PrintModeSelector::tapMute()
{
    m_print().isSetSoloExport = false;
    update();
    notifyAccessibleSegments(this);
    if (m_onChanged)
        m_onChanged();
}

// The track takes the lowest 30 points of the widget, leaving the space above to the label.
QRect PrintModeSelector::trackRect() const
{
    return {0, height() - 30, 104, 30};
}

void PrintModeSelector::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QFont label = font();
    label.setPixelSize(12);
    label.setWeight(QFont::DemiBold);
    p.setFont(label);
    p.setPen(argb(kSecondaryTextColor));
    // At a height of 50 the label gets the top 14 points, which leaves a gap of 6 above the track.
    p.drawText(QRect(0, 0, width(), height() - 36), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Mode"));

    const QRectF track = trackRect();
    p.setPen(Qt::NoPen);
    p.setBrush(argb(kCardColor));
    p.drawRoundedRect(track, 8, 8);
    // The inset leaves 98 by 24 points, so each half is 49 wide and the thumb starts at x 3 for
    // Solo or 52 for Mute.
    const QRectF inner = track.adjusted(3, 3, -3, -3);
    const bool isSolo = solo();
    QRectF thumb(inner.left() + (isSolo ? 0 : inner.width() / 2), inner.top(), inner.width() / 2, inner.height());
    p.setBrush(argb(isSolo ? kSoloColor : kMuteColor));
    p.drawRoundedRect(thumb, 6, 6);
    QRectF left(inner.left(), inner.top(), inner.width() / 2, inner.height());
    QRectF right(inner.left() + inner.width() / 2, inner.top(), inner.width() / 2, inner.height());
    // The letters come after the thumb, or it would cover the chosen one. That letter takes a
    // strong colour, the other a dim one.
    p.setPen(isSolo ? QColor(Qt::black) : argb(kTertiaryTextColor));
    p.drawText(left, Qt::AlignCenter, QStringLiteral("S"));
    p.setPen(!isSolo ? QColor(Qt::white) : argb(kTertiaryTextColor));
    p.drawText(right, Qt::AlignCenter, QStringLiteral("M"));
}

void attachTimecodeFormatter(QLineEdit *field)
{
    onUserText(field, field, [field](const QString &text) {
        const QString formatted = formatTimecodeEdit(text);
        if (formatted != text)
            setProgramText(field, formatted);
        // This stands outside the condition, so the caret goes to the end even if the text needed
        // no correction.
        field->setCursorPosition(int(formatted.size()));
    });
}

PrintTimelineSection::PrintTimelineSection(bool visible, const QString &start, const QString &stop, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("printTimelineSection"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 0, 16, 0);
    // Each call adds a stretch, a label and a field; with the one stretch added after both calls,
    // the space is shared evenly before, between and after the pairs.
    auto field = [&](const QString &label, const QString &text) {
        row->addStretch(1);
        row->addWidget(themedLabel(label, 12, QFont::Normal, argb(kSecondaryTextColor)));
        auto *edit = new QLineEdit(text);
        edit->setAccessibleName(label);
        edit->setFixedSize(100, 20);
        edit->setAlignment(Qt::AlignCenter);
        edit->setPlaceholderText(QStringLiteral("00:00:00:00"));
        edit->setFrame(false);
        // This only advises input methods and does not reject other keys; the formatter attached
        // below gives the text its form.
        edit->setInputMethodHints(Qt::ImhDigitsOnly);
        attachTimecodeFormatter(edit);
        row->addWidget(edit);
        return edit;
    };
    m_start = field(QStringLiteral("Start timecode"), start);
    m_stop = field(QStringLiteral("Stop timecode"), stop);
    row->addStretch(1);
    // Connected after both fields have received their first text, so filling them emits no change.
    connect(m_start, &QLineEdit::textChanged, this, &PrintTimelineSection::startChanged);
    connect(m_stop, &QLineEdit::textChanged, this, &PrintTimelineSection::stopChanged);
    setFixedSize(800, 50);
    // Hidden: no space, no focus.
    setVisible(visible);
    if (!visible)
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
}

} // namespace velto
