/*
 * Shows a palette of colour swatches for one category, with buttons for fixed colours beside it,
 * and stores what the user picks. Mouse, keyboard and accessibility choices in the grid all leave
 * through its picked signal; the grid never moves its own check mark. The picker handles that
 * signal by storing the colour and then calling the rebuild callback, and the buttons follow the
 * same order through a different store function. The category's colour is read once, during
 * construction, so a new choice shows only in a newly built picker.
 */
#include "features/settings/category_color_picker.h"

#include "features/settings/settings_actions.h"
#include "shared/theme/velto_theme.h"
#include "shared/widgets/accessible_control.h"
#include "shared/widgets/key_press.h"
#include "shared/widgets/single_press.h"
#include "shared/widgets/velto_icons.h"
#include "shared/widgets/velto_text_button.h"
#include "state/instrument_class_notifier.h"
#include "state/state_container.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace velto {

// perLine must be above zero, since the layout divides by it. The size is fixed here, which is
// enough because the colours do not change afterwards.
SwatchGrid::SwatchGrid(QList<quint32> colors, int perLine, quint32 current, QWidget *parent)
    : QWidget(parent), m_colors(std::move(colors)), m_perLine(perLine), m_current(current)
{
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
    setAccessibleControl(this, QStringLiteral("Colours"),
                         {.role = QAccessible::Grouping,
                          .segments = AccessibleControl::Segments{
                              .role = QAccessible::RadioButton,
                              .labels =
                                  [this] {
                                      QStringList names;
                                      for (quint32 c : std::as_const(m_colors))
                                          names << QStringLiteral("Colour ") + argb(c).name(QColor::HexRgb);
                                      return names;
                                  },
                              .selected = [this] { return checkedIndex(); },
                              .rect = [this](int i) { return swatchRect(i); },
                              .choose = [this](int i) { emit picked(m_colors.at(i)); }}});
    // A press picks the swatch it was pressed and released on.
    actOnSinglePress(this, {.partAt =
                                [this](QPoint at) {
                                    // A point in a gap belongs to no swatch: with 15-pixel
                                    // swatches 4 apart, x = 16 falls between the first two and
                                    // gives -1.
                                    for (int i = 0; i < m_colors.size(); ++i)
                                        if (swatchRect(i).contains(at))
                                            return i;
                                    return -1;
                                },
                            .act = [this](int i, Qt::KeyboardModifiers) { emit picked(m_colors.at(i)); }});
    // The arrows pick the previous or next swatch, Space and Return the next
    // one round; the ring goes round the swatch picked.
    actOnKeys(this, {.press =
                         [this] {
                             // With no checked swatch the index is -1, so (-1 + 1) picks the
                             // first. On the last of 10, (9 + 1) % 10 goes round to 0. The check
                             // for an empty list prevents a remainder by zero.
                             if (!m_colors.isEmpty())
                                 emit picked(m_colors.at((checkedIndex() + 1) % int(m_colors.size())));
                         },
                     .move = [this](int step) { pickBy(step); },
                     .ring =
                         [this] {
                             // Without a checked swatch the ring goes round the whole grid.
                             const int checked = checkedIndex();
                             const QRectF around = checked >= 0 ? QRectF(swatchRect(checked)).adjusted(-2, -2, 2, 2)
                                                                : QRectF(rect()).adjusted(1, 1, -1, -1);
                             QPainterPath path;
                             // The ring reaches 2 pixels beyond the swatch, which for the first
                             // one would start at -2, outside the widget. Clipping keeps it 1
                             // pixel inside the edge.
                             path.addRoundedRect(around.intersected(QRectF(rect()).adjusted(1, 1, -1, -1)), 4, 4);
                             return path;
                         }});
}

void SwatchGrid::pickBy(int step)
{
    // Unlike Space and Return, the arrows stop at both ends: a step past the first or last swatch
    // emits nothing. With no checked swatch, either direction picks the first.
    const int checked = checkedIndex();
    const int to = checked < 0 ? 0 : checked + step;
    if (to >= 0 && to < m_colors.size())
        emit picked(m_colors.at(to));
}

QRect SwatchGrid::swatchRect(int index) const
{
    const int step = kSwatch + kGap;
    return QRect((index % m_perLine) * step, (index / m_perLine) * step, kSwatch, kSwatch);
}

QSize SwatchGrid::sizeHint() const
{
    // Rounds up so that a part-filled line counts: 21 colours at 10 per line give (21 + 9) / 10 =
    // 3 lines.
    const int lines = (int(m_colors.size()) + m_perLine - 1) / m_perLine;
    const int step = kSwatch + kGap;
    // The last swatch of a line or column has no gap after it, so 3 lines are 3 * 19 - 4 = 53
    // pixels high. An empty list would give -4, hence the lower bound of 0.
    return {m_perLine * step - kGap, std::max(0, lines * step - kGap)};
}

void SwatchGrid::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < m_colors.size(); ++i) {
        p.setBrush(argb(m_colors[i]));
        p.drawRoundedRect(swatchRect(i), 2, 2);
    }
    // Drawn after the swatches so that the mark lies on top. A current colour outside the palette
    // gives -1 and no mark.
    if (const int checked = checkedIndex(); checked >= 0)
        p.drawPixmap(swatchRect(checked), veltoIconPixmap(VeltoIcon::check, kSwatch, Qt::white));
}

CategoryColorPicker::CategoryColorPicker(Variant variant, StateContainer &state, qsizetype index,
                                         std::function<void()> rebuild, PreferenceStore &preferences,
                                         QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("categoryColorPicker"));
    InstrumentClassNotifier &classes = state.instrumentClassProvider();
    // A position outside the list gives colour 0 instead of reading past its end.
    const quint32 color = index >= 0 && index < classes.categories().size() ? classes.categories().at(index).color : 0;
    const bool proTools = variant == Variant::proTools;
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(28, 6, 8, 6);
    m_grid = new SwatchGrid(proTools ? proToolsSwatches() : logicSwatches(),
                            proTools ? kProToolsSwatchesPerLine : kLogicSwatchesPerLine, color, this);
    auto *area = new QWidget(this);
    // The fixed width sets where the button column starts, whatever width the grid itself has.
    area->setFixedWidth(proTools ? 490 : 500);
    auto *areaLayout = new QVBoxLayout(area);
    areaLayout->setContentsMargins(0, 0, 0, 0);
    areaLayout->addWidget(m_grid);
    areaLayout->addStretch(1);
    row->addWidget(area);
    auto *buttons = new QVBoxLayout;
    buttons->setSpacing(5);
    // The button whose colour the category already has gets the primary look, which shows the
    // choice even when no swatch matches.
    auto look = [](bool on) { return on ? VeltoTextButtonVariant::primary : VeltoTextButtonVariant::secondary; };
    if (proTools) {
        m_none = new VeltoTextButton(QStringLiteral("None"), look(color == kOpaqueBlack), Sizes::sm, this);
        buttons->addWidget(m_none);
    }
    m_default = new VeltoTextButton(QStringLiteral("Default"), look(color == kDefaultCategoryColor), Sizes::sm, this);
    buttons->addWidget(m_default);
    buttons->addStretch(1);
    row->addLayout(buttons);
    row->addStretch(1);

    // The handlers run long after the constructor returns, so they capture pointers to the shared
    // objects and their own copies of index and rebuild. The state must therefore outlive the
    // picker as well.
    StateContainer *s = &state;
    PreferenceStore *store = &preferences;
    connect(m_grid, &SwatchGrid::picked, this, [s, index, rebuild, store](quint32 picked) {
        // Stored before the rebuild, because the new picker reads its colour from the state. The
        // callback may be empty, and calling an empty std::function would throw.
        pickSwatch(*s, index, picked, *store);
        if (rebuild)
            rebuild();
    });
    auto plain = [s, index, rebuild](quint32 c) {
        pickPlainColor(s->instrumentClassProvider(), index, c);
        if (rebuild)
            rebuild();
    };
    // Only the Pro Tools variant creates this button; otherwise the pointer is still null.
    if (m_none)
        connect(m_none, &QAbstractButton::clicked, this, [plain] { plain(kOpaqueBlack); });
    connect(m_default, &QAbstractButton::clicked, this, [plain] { plain(kDefaultCategoryColor); });
}

} // namespace velto
