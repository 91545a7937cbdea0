/*
 * Shows the project model through a name filter and keeps Qt's selection as a mere picture of the
 * model's choice. Clicks and keys go to toggle(), which maps the shown row to its source row and
 * changes the model; the model's selectionChanged then runs showSelection(), which writes the
 * choice back into the selection. Selection requests from elsewhere are caught by the selection
 * model and passed to askedToSelect(), which takes the same route through the model. The delegate
 * reads the chosen state from the model's role, not from Qt's selection state. The current row is
 * separate from the choice and is moved without selecting anything.
 */
#include "features/export/zarido/zarido_project_list_view.h"

#include "features/export/zarido/zarido_artwork.h"
#include "features/export/zarido/zarido_project_list_model.h"
#include "shared/theme/velto_theme.h"
#include "shared/widgets/key_press.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QSortFilterProxyModel>
#include <algorithm>
#include <functional>
#include <utility>

namespace velto {

namespace {

constexpr int kProjectPictureSide = ZaridoArtwork::kShownSide;
// Room on the right of the rows for the scroll bar's track.
constexpr int kRowsRightMargin = 4;

// The picture of a project without artwork (or before it arrives): a note
// on the opaque separator colour.
void paintNoArtwork(QPainter &p, const QRect &box)
{
    p.fillRect(box, appTheme().opaqueSeparator);
    QFont f = currentTheme().font();
    f.setPixelSize(20);
    p.setFont(f);
    p.setPen(appTheme().secondaryLabel);
    p.drawText(box, Qt::AlignCenter, QStringLiteral("♪"));
}

// The list's selection: it shows the chosen project, and what others ask
// of it (assistive technology's "Toggle" selects a row, Qt's own item
// accessibility clears the selection first) goes to `ask`, which changes
// the choice in the model; the selection then follows the choice. Rows a
// filter hides or a new list drops leave the selection as Qt's own do,
// never the choice.
class ChosenRowSelection : public QItemSelectionModel {
public:
    using Ask = std::function<void(const QItemSelection &, QItemSelectionModel::SelectionFlags)>;
    ChosenRowSelection(QAbstractItemModel *model, Ask ask, QObject *parent)
        : QItemSelectionModel(model, parent), m_ask(std::move(ask))
    {
    }

    using QItemSelectionModel::select;
    // Writes to the selection only while `showing` is set; any other command is passed to `ask`
    // and changes nothing here. The overload for a single index, kept visible by the using line
    // above, also ends up in this one.
    void select(const QItemSelection &selection, QItemSelectionModel::SelectionFlags command) override
    {
        if (showing || command == QItemSelectionModel::NoUpdate)
            QItemSelectionModel::select(selection, command);
        else
            m_ask(selection, command);
    }

    // Qt's own clearing (a new list, a reset of the view) is no request.
    void clear() override
    {
        // The earlier value is put back instead of false, because these calls nest: Qt's reset()
        // runs clear(), and the flag has to stay set until the outer call is done.
        const bool before = std::exchange(showing, true);
        QItemSelectionModel::clear();
        showing = before;
    }
    void reset() override
    {
        const bool before = std::exchange(showing, true);
        QItemSelectionModel::reset();
        showing = before;
    }

    // True while the list itself or Qt's clearing writes the selection. Left on, it would let
    // outside requests change the selection without changing the choice.
    bool showing = false;

private:
    Ask m_ask;
};

} // namespace

// ---- the delegate ----

QColor ZaridoProjectDelegate::fill(bool selected)
{
    if (selected) {
        QColor white(Qt::white);
        white.setAlphaF(0.12);
        return white;
    }
    return argb(0x66151515);
}

QSize ZaridoProjectDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    // The height is the picture, 8 px above and below it, and the gap to the next row: with a 40
    // px picture, 40 + 16 + 6 = 62. paint() relies on the same sum, so change both together.
    return {440, kProjectPictureSide + 16 + kRowGap};
}

void ZaridoProjectDelegate::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const AppleHigTheme hig = appTheme();
    // The gap belongs to the item's rectangle but is left unpainted, so a 62 px item shows a 56 px
    // row, and the picture's top offset becomes (56 - 40) / 2 = 8.
    const QRect row = option.rect.adjusted(0, 0, -kRowsRightMargin, -kRowGap);
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    QPainterPath back;
    back.addRoundedRect(QRectF(row), 8, 8);
    p->fillPath(back, fill(index.data(ZaridoProjectListModel::SelectedRole).toBool()));

    const QRect pictureBox(row.left() + 8, row.top() + (row.height() - kProjectPictureSide) / 2,
                           kProjectPictureSide, kProjectPictureSide);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(pictureBox), 6, 6);
    // An inner save and restore keeps the rounded clip to the picture; without it the texts and
    // the focus ring would be clipped away too.
    p->save();
    p->setClipPath(clip);
    const QPixmap picture = index.data(ZaridoProjectListModel::PictureRole).value<QPixmap>();
    if (picture.isNull())
        paintNoArtwork(*p, pictureBox);
    else
        p->drawPixmap(pictureBox, picture);
    p->restore();

    // QRect::right() is the last pixel inside the box, not the edge after it. For a row starting
    // at 0 the picture covers 8 to 47, so the text starts at 59, leaving 11 px free.
    const int textLeft = pictureBox.right() + 12;
    QFont nameFont = currentTheme().font();
    nameFont.setPixelSize(14);
    nameFont.setWeight(QFont::DemiBold);
    QFont creatorFont = currentTheme().font();
    creatorFont.setPixelSize(12);
    const QRect textBox(textLeft, pictureBox.top(), row.right() - textLeft - 8, kProjectPictureSide);
    const QString name = index.data(ZaridoProjectListModel::NameRole).toString();
    const QString creator = index.data(ZaridoProjectListModel::CreatorRole).toString();
    p->setFont(nameFont);
    p->setPen(hig.label);
    // The text box is as high as the picture: the name is centred in its upper half, the creator
    // in its lower half, and each is cut with an ellipsis at the box's width.
    p->drawText(textBox.adjusted(0, 0, 0, -kProjectPictureSide / 2), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(nameFont).elidedText(name, Qt::ElideRight, textBox.width()));
    p->setFont(creatorFont);
    p->setPen(hig.secondaryLabel);
    p->drawText(textBox.adjusted(0, kProjectPictureSide / 2, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(creatorFont).elidedText(creator, Qt::ElideRight, textBox.width()));

    // In any other kind of widget the cast gives null and the row is drawn without a ring.
    const auto *list = qobject_cast<const ZaridoProjectList *>(option.widget);
    if ((option.state & QStyle::State_HasFocus) && list && list->showsFocusRing()) {
        QPainterPath ring;
        ring.addRoundedRect(QRectF(row).adjusted(1, 1, -1, -1), 8, 8);
        paintFocusRing(*p, ring);
    }
    p->restore();
}

// ---- the list ----

ZaridoProjectList::ZaridoProjectList(ZaridoProjectListModel *projects, QWidget *parent)
    : QListView(parent), m_projects(projects)
{
    setObjectName(QStringLiteral("zaridoProjects"));
    setAccessibleName(QStringLiteral("Projects"));
    setItemDelegate(new ZaridoProjectDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Holds because sizeHint() gives the same size for every index; a height that depends on the
    // project would need this removed.
    setUniformItemSizes(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    viewport()->setCursor(Qt::PointingHandCursor);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));

    m_filter = new QSortFilterProxyModel(this);
    m_filter->setFilterRole(ZaridoProjectListModel::NameRole);
    m_filter->setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_filter->setSourceModel(projects);
    setModel(m_filter);
    // setModel() has made a selection model of its own, and setSelectionModel() does not delete
    // the one it replaces. It is therefore remembered here and deleted only once the new one is in
    // place.
    QItemSelectionModel *plain = selectionModel();
    m_selection = new ChosenRowSelection(
        m_filter, [this](const QItemSelection &selection, QItemSelectionModel::SelectionFlags command) {
            askedToSelect(selection, command);
        },
        this);
    setSelectionModel(m_selection);
    delete plain;

    connect(this, &QAbstractItemView::clicked, this, &ZaridoProjectList::toggle);
    connect(projects, &ZaridoProjectListModel::selectionChanged, this, &ZaridoProjectList::showSelection);
    // The current row by its project across a new list; the filter keeps
    // it itself (rows it hides and shows again move, the index with them).
    connect(m_filter, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        const QModelIndex current = currentIndex();
        m_currentId = current.isValid()
                          ? std::optional<QString>(current.data(ZaridoProjectListModel::IdRole).toString())
                          : std::nullopt;
    });
    // Connected after setModel() and after the selection model was made, so it runs after their
    // own handling of the reset, which drops the current index. Connected earlier, the row
    // restored here would be lost again.
    connect(m_filter, &QAbstractItemModel::modelReset, this, [this] {
        if (m_currentId && m_projects) {
            const int shown = shownRow(m_projects->rowOf(*m_currentId));
            if (shown >= 0)
                selectionModel()->setCurrentIndex(m_filter->index(shown, 0), QItemSelectionModel::NoUpdate);
        }
        m_currentId.reset();
        showSelection();
    });
    // A row that the filter hid comes back unselected, so the choice has to be written into the
    // selection again.
    connect(m_filter, &QAbstractItemModel::rowsInserted, this, &ZaridoProjectList::showSelection);
    connect(m_filter, &QAbstractItemModel::layoutChanged, this, &ZaridoProjectList::showSelection);
    showSelection();
}

void ZaridoProjectList::setFilterText(const QString &text)
{
    // A fixed string is matched literally, so "C++" finds that text and is not read as a pattern.
    // Empty or blank text shows every project.
    m_filter->setFilterFixedString(text.trimmed());
}

int ZaridoProjectList::shownCount() const { return m_filter->rowCount(); }

int ZaridoProjectList::projectRow(int shownRow) const
{
    // A row out of range gives an invalid index, which maps to an invalid one, so the result is
    // -1.
    return m_filter->mapToSource(m_filter->index(shownRow, 0)).row();
}

int ZaridoProjectList::shownRow(int projectRow) const
{
    if (!m_projects || projectRow < 0 || projectRow >= m_projects->rowCount())
        return -1;
    return m_filter->mapFromSource(m_projects->index(projectRow, 0)).row();
}

bool ZaridoProjectList::showsFocusRing() const { return hasFocus() && m_keyboardFocus; }

QItemSelectionModel::SelectionFlags ZaridoProjectList::selectionCommand(const QModelIndex &, const QEvent *) const
{
    // The model holds the choice: presses go through toggle, and the
    // selection only shows the choice.
    return QItemSelectionModel::NoUpdate;
}

void ZaridoProjectList::keyPressEvent(QKeyEvent *event)
{
    m_keyboardFocus = true;
    // Enter on the number pad carries the keypad modifier and still counts as plain. With Shift,
    // Ctrl or another modifier the key goes on to Qt's own handling.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (plain && currentIndex().isValid()) {
            event->accept();
            // A key held down acts once.
            if (!event->isAutoRepeat())
                toggle(currentIndex());
            viewport()->update();
            return;
        }
        break;
    default:
        break;
    }
    QListView::keyPressEvent(event);
    viewport()->update();
}

void ZaridoProjectList::mousePressEvent(QMouseEvent *event)
{
    m_keyboardFocus = false;
    QListView::mousePressEvent(event);
}

void ZaridoProjectList::focusInEvent(QFocusEvent *event)
{
    // Any reason but the mouse counts as the keyboard, including Tab and the window becoming
    // active again.
    m_keyboardFocus = event->reason() != Qt::MouseFocusReason;
    // Reached by the keyboard: the chosen project's row is the current one
    // (as Tab lands on the checked one of a group of radio buttons); without
    // a chosen project shown, the current row stays, else the first (Qt's
    // own).
    if (m_keyboardFocus && m_projects && m_projects->selectedId()) {
        const int shown = shownRow(m_projects->rowOf(*m_projects->selectedId()));
        if (shown >= 0)
            selectionModel()->setCurrentIndex(m_filter->index(shown, 0), QItemSelectionModel::NoUpdate);
    }
    QListView::focusInEvent(event);
    viewport()->update();
}

void ZaridoProjectList::focusOutEvent(QFocusEvent *event)
{
    QListView::focusOutEvent(event);
    viewport()->update();
}

void ZaridoProjectList::toggle(const QModelIndex &shown)
{
    if (m_projects && shown.isValid())
        m_projects->toggle(m_filter->mapToSource(shown).row());
}

// Rebuilds the selection from the rows shown. When the chosen project is filtered out or not
// listed, the selection ends up empty while the model's choice stays.
void ZaridoProjectList::showSelection()
{
    if (!m_projects)
        return;
    QItemSelection chosen;
    if (m_projects->selectedId()) {
        for (int row = 0; row < m_filter->rowCount(); ++row) {
            const QModelIndex index = m_filter->index(row, 0);
            if (index.data(ZaridoProjectListModel::SelectedRole).toBool())
                chosen.select(index, index);
        }
    }
    auto *selection = static_cast<ChosenRowSelection *>(m_selection);
    // Lets the select() below reach Qt's selection; otherwise it would be taken as a request and
    // come back through askedToSelect().
    selection->showing = true;
    selection->select(chosen, QItemSelectionModel::ClearAndSelect);
    selection->showing = false;
}

// Translates a selection request into a change of the choice. For the chosen row, Select does
// nothing and Toggle clears it; for another row both choose it. Only the first index counts, as
// one project can be chosen at a time.
void ZaridoProjectList::askedToSelect(const QItemSelection &selection, QItemSelectionModel::SelectionFlags command)
{
    if (!m_projects)
        return;
    const QModelIndexList indexes = selection.indexes();
    if (!indexes.isEmpty() && (command & (QItemSelectionModel::Select | QItemSelectionModel::Toggle))) {
        const QModelIndex index = m_filter->mapToSource(indexes.constFirst());
        const bool chosen = index.data(ZaridoProjectListModel::SelectedRole).toBool();
        if (!chosen || (command & QItemSelectionModel::Toggle))
            m_projects->toggle(index.row());
    } else if (command & (QItemSelectionModel::Clear | QItemSelectionModel::Deselect)) {
        // A request to clear that names no rows means the whole selection. One that names rows
        // clears the choice only if the chosen project is among them.
        const bool chosenAmong = indexes.isEmpty() || std::any_of(indexes.cbegin(), indexes.cend(), [](const QModelIndex &i) {
                                     return i.data(ZaridoProjectListModel::SelectedRole).toBool();
                                 });
        if (chosenAmong)
            m_projects->setSelection(std::nullopt);
    }
    // Needed even when the choice did not change, as the model then sends no signal and the
    // selection must still match the choice.
    showSelection();
}

} // namespace velto
