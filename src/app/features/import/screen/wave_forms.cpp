#include "features/import/screen/wave_forms.h"

#include "core/models/daw.h"
#include "core/logging/log.h"
#include "core/utils/task_spawner.h"
#include "features/import/screen/batch_rename_dialog.h"
#include "features/import/screen/import_bottom_bar.h"
#include "features/import/screen/import_hand_over.h"
#include "features/import/screen/import_more_box.h"
#include "features/import/screen/list_scroll_bar.h"
#include "features/import/home_services.h"
#include "features/import/screen/imported_track_square.h"
#include "features/import/screen/name_field.h"
#include "features/import/screen/processed_track_square.h"
#include "features/import/processing/track_classifier.h"
#include "features/import/processing/track_facts.h"
#include "features/import/screen/track_list_controller.h"
#include "features/import/screen/track_row.h"
#include "platform/audio_player.h"
#include "features/import/screen/audio_file_picker.h"
#include "platform/file_dialogs.h"
#include "platform/hot_keys.h"
#include "shared/widgets/accessible_control.h"
#include "shared/theme/velto_theme.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/velto_icons.h"
#include "shared/widgets/velto_menu.h"
#include "state/file_notifier.h"
#include "state/import_state_flow_notifier.h"
#include "state/instrument_class_notifier.h"
#include "state/instrument_notifier.h"
#include "state/session_info_notifier.h"
#include "state/state_container.h"
#include "state/utility_states.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>

namespace velto {

namespace {
// Opens the settings page; whether one was shown does not matter here.
QCoro::Task<void> showSettingsFrom(std::function<QCoro::Task<bool>()> show) { co_await show(); }
} // namespace

WaveForms::WaveForms(StateContainer &state, HomeServices services, QWidget *parent)
    : QAbstractScrollArea(parent), m_state(state), m_services(std::move(services)),
      m_player(m_services.audioPlayers ? m_services.audioPlayers(nullptr) : makeAudioPlayer())
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBar(new ListScrollBar(Qt::Vertical, this));
    setViewportMargins(0, 0, 0, ImportBottomBar::kHeight + 2 * kStatusBarMargin);
    // A wheel notch moves the list by three steps of this many pixels.
    verticalScrollBar()->setSingleStep(kWheelStep);
    viewport()->setAutoFillBackground(false);
    m_controller = new TrackListController(state, *m_player, m_services, this);

    m_headers = new QWidget(viewport());
    auto *headers = new QHBoxLayout(m_headers);
    headers->setContentsMargins(4, 0, 4, 0);
    auto *imported = new QLabel(QStringLiteral("Imported"), m_headers);
    auto *processed = new QLabel(QStringLiteral("Processed"), m_headers);
    headers->addWidget(imported, 1);
    headers->addSpacing(26);
    headers->addWidget(processed, 1);

    m_bar = new ImportBottomBar(state, this);
    // A scroll area shows assistive technology only its viewport and scroll
    // bars: the bar along the bottom, a child of its own, needs all children.
    setAccessibleControl(this, QStringLiteral("Tracks"), {.role = QAccessible::Client});
    // No stop of its own for Tab: the rows and their controls are the stops,
    // and the arrows go from row to row, scrolling the list.
    setFocusPolicy(Qt::NoFocus);
    if (m_services.handOver) {
        m_handOver = std::make_unique<ImportHandOver>(state, *m_services.handOver);
        m_bar->setHandOver(m_handOver.get());
    }
    m_importMore = new ImportMoreBox(viewport());
    connect(static_cast<ImportMoreBox *>(m_importMore), &ImportMoreBox::clicked, this,
            [this] { spawnGuarded(handleFilePicker(), QStringLiteral("Import more")); });

    connect(m_controller, &TrackListController::rebuild, this, &WaveForms::scheduleRefresh);
    connect(m_controller, &TrackListController::focusNameField, this, [this](int row) {
        const auto &tracks = std::as_const(m_state.instrumentNotifierProvider()).tracks();
        if (row < 0 || row >= tracks.size())
            return;
        const quint64 key = tracks[row].key();
        refreshNow();
        QPointer<WaveForms> self(this);
        // The field takes the focus now and selects its text a moment later.
        if (TrackRow *w = m_rows.value(key))
            w->processed()->nameField()->setFocus(Qt::OtherFocusReason);
        QTimer::singleShot(100, this, [self, key] {
            if (!self)
                return;
            if (TrackRow *w = self->m_rows.value(key))
                w->processed()->nameField()->selectAll();
        });
    });
    for (StateHolder *holder : std::initializer_list<StateHolder *>{
             &state.instrumentNotifierProvider(), &state.fileProvider(), &state.importStateFlowProvider(),
             &state.instrumentClassProvider(), &state.sessionInfoProvider(), &state.utilityStatesProvider()})
        connect(holder, &StateHolder::changed, this, &WaveForms::scheduleRefresh);

    // The hot keys live as long as the list, also while another module is shown.
    m_hotKeys = new HotKeyManager(this);
    QPointer<WaveForms> self(this);
    m_hotKeys->registerHotKey({Qt::Key_Z, Qt::ControlModifier}, [self] {
        if (self)
            self->m_controller->names().undo();
    });
    m_hotKeys->registerHotKey({Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier}, [self] {
        if (self && self->m_services.showSettings)
            spawnGuarded(showSettingsFrom(self->m_services.showSettings), QStringLiteral("settings hot key"));
    });
    m_hotKeys->registerHotKey({Qt::Key_A, Qt::ControlModifier}, [self] {
        if (self)
            self->m_controller->selection().selectAll();
    });

    // Files added from now on are classified at once; files listed already
    // are classified now.
    TrackClassifier *classifier = &m_controller->classifier();
    connect(classifier, &TrackClassifier::fileRejected, this, &WaveForms::showRejectedFile);
    connect(m_controller, &TrackListController::playbackFailed, this, [this](const QString &name, const QString &why) {
        SnackBar::show(this, QStringLiteral("\u201C%1\u201D cannot be played: %2.").arg(name, why));
    });
    state.fileProvider().setOnAdded([classifier] { classifier->requestRun(); });
    classifier->requestRun();
    refreshNow();
}

WaveForms::~WaveForms()
{
    m_player->stop();
    // The player goes before the rows and the controller that listen to it
    // (children, taken down after the members): what it says on its way out
    // reaches none of them.
    QObject::disconnect(m_player.get(), &AudioPlayer::positionReported, nullptr, nullptr);
    QObject::disconnect(m_player.get(), &AudioPlayer::completed, nullptr, nullptr);
    QObject::disconnect(m_player.get(), &AudioPlayer::failed, nullptr, nullptr);
    m_hotKeys->unregisterAll();
    // Files added while no list exists are classified by the next list on
    // its creation; the hook must not reach this one once it is gone.
    m_state.fileProvider().setOnAdded({});
}

void WaveForms::showRejectedFile(const QString &displayName, const QString &problem)
{
    const QString line = QStringLiteral("\u201C%1\u201D was not added: %2.")
                             .arg(displayName, problem.isEmpty() ? QStringLiteral("it is not an audio file that can be read")
                                                                 : problem);
    // Several files of one drop share one message.
    if (m_rejectionBar && m_rejectionBar->isVisible())
        m_rejectionBar->appendLine(line);
    else
        m_rejectionBar = SnackBar::show(this, line);
}

void WaveForms::scheduleRefresh() { m_refresh.request(); }

void WaveForms::refreshNow()
{
    m_refresh.cancel();
    const auto &tracks = std::as_const(m_state.instrumentNotifierProvider()).tracks();
    m_offsets.resize(tracks.size());
    int y = kHeaderHeight;
    for (int i = 0; i < tracks.size(); ++i) {
        m_offsets[i] = y;
        y += rowHeight(tracks[i]) + kRowGap;
    }
    if (!tracks.isEmpty())
        y += kImportMoreHeight + kRowGap;
    m_contentHeight = y + kBottomSpace;
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setRange(0, std::max(0, m_contentHeight - viewport()->height()));
    layoutRows();
    updateStatus();
}

int WaveForms::rowHeight(const Instrument &track) const
{
    return m_controller->preview().isOpened(track.key()) ? kExpandedHeight : kCollapsedHeight;
}

void WaveForms::layoutRows()
{
    const auto &holder = std::as_const(m_state.instrumentNotifierProvider());
    const auto &tracks = holder.tracks();
    const int top = verticalScrollBar()->value();
    const int bottom = top + viewport()->height();
    const int width = viewport()->width();
    m_headers->setGeometry(0, -top, width, kHeaderHeight);

    FactsContext context;
    const auto &session = m_state.sessionInfoProvider();
    context.currentDaw = m_state.utilityStatesProvider().currentDaw();
    context.importSettings = holder.importSettings();
    context.sessionSampleRate = session.sampleRate();
    context.sessionSampleRateKhz = session.sampleRateKhz();
    context.sessionBitDepth = session.bitDepth();
    const InstrumentClassList categories = m_state.instrumentClassProvider().categories();
    const int windowWidth = window() ? window()->width() : width;

    // The first row in view, by the offsets (binary search).
    const auto first = std::upper_bound(m_offsets.begin(), m_offsets.end(), top - kExpandedHeight - kRowGap);
    QHash<quint64, TrackRow *> kept;
    QList<int> unbuilt; // rows in view whose track had no row widget
    auto place = [&](TrackRow *row, int i) {
        const Instrument &track = tracks[i];
        row->setGeometry(0, m_offsets[i] - top, width, rowHeight(track));
        row->imported()->refresh(track, context, windowWidth);
        row->processed()->refresh(track, context, categories, windowWidth, holder.nameText(track));
        row->arrow()->setVisible(!isSilentTrack(track));
        kept.insert(track.key(), row);
    };
    for (int i = int(first - m_offsets.begin()); i < tracks.size() && m_offsets[i] < bottom; ++i) {
        const Instrument &track = tracks[i];
        if (m_offsets[i] + rowHeight(track) < top)
            continue;
        if (TrackRow *row = m_rows.take(track.key()))
            place(row, i);
        else
            unbuilt.append(i);
    }
    // The rows whose tracks left the view (moved by a sort, scrolled out,
    // deleted) show the tracks that came into it: a row is built only when
    // none is left over. A row that holds the keyboard stays its track's
    // own and goes where its track went, also out of view (a sort while
    // files are classified does not take the keyboard from the user's
    // track); the row of a deleted track goes.
    QWidget *focus = window()->focusWidget();
    for (TrackRow *row : std::as_const(m_rows)) {
        if (focus && (focus == row || row->isAncestorOf(focus))) {
            if (const int i = m_controller->rowOf(row->key()); i >= 0)
                place(row, i);
            else
                row->deleteLater();
        } else {
            m_spareRows.append(row);
        }
    }
    m_rows.clear();
    for (const int i : std::as_const(unbuilt)) {
        const quint64 key = tracks[i].key();
        TrackRow *row = nullptr;
        if (!m_spareRows.isEmpty()) {
            row = m_spareRows.takeLast();
            row->setKey(key);
        } else {
            row = makeRow(key);
        }
        place(row, i);
        // After its tiles show the track: a row put aside is hidden.
        row->show();
    }
    // Rows left over wait hidden for the next rows that come into view.
    for (TrackRow *row : std::as_const(m_spareRows)) {
        row->hide();
        row->setKey(0);
    }
    // The "Import more" box sits under the last row.
    m_importMore->setVisible(!tracks.isEmpty());
    if (!tracks.isEmpty()) {
        const int last = int(tracks.size()) - 1;
        const int boxTop = m_offsets[last] + rowHeight(tracks[last]) + kRowGap;
        m_importMore->setGeometry(0, boxTop - top, width, kImportMoreHeight);
    }
    m_rows = std::move(kept);
    takePendingFocus();
}

TrackRow *WaveForms::makeRow(quint64 key)
{
    auto *row = new TrackRow(*m_controller, key, viewport());
    connect(row, &TrackRow::menuRequested, this,
            [this](quint64 key, QPoint global, bool more) { openRowMenu(key, global, more); });
    connect(row, &TrackRow::stepRequested, this, [this](quint64 key, int step) {
        const auto &list = std::as_const(m_state.instrumentNotifierProvider()).tracks();
        const int next = m_controller->rowOf(key) + step;
        if (next >= 0 && next < list.size())
            focusRow(list[next].key());
    });
    connect(row, &TrackRow::focused, this, [this](quint64 key) { scrollToRow(m_controller->rowOf(key)); });
    return row;
}

QSet<quint64> WaveForms::trackKeys() const
{
    QSet<quint64> keys;
    for (const Instrument &track : std::as_const(m_state.instrumentNotifierProvider()).tracks())
        keys.insert(track.key());
    return keys;
}

void WaveForms::focusNewRows(QSet<quint64> known, QWidget *opener)
{
    m_focusNew = PendingFocus{std::move(known), opener};
    // The chooser was a window of its own: when it left no window of the
    // program active, this one takes the keyboard back.
    if (QWidget *w = window(); w && !QApplication::activeWindow())
        w->activateWindow();
    takePendingFocus();
}

void WaveForms::takePendingFocus()
{
    if (!m_focusNew)
        return;
    const auto &tracks = std::as_const(m_state.instrumentNotifierProvider()).tracks();
    const auto fresh = std::find_if(tracks.begin(), tracks.end(),
                                    [&](const Instrument &t) { return !m_focusNew->known.contains(t.key()); });
    if (fresh == tracks.end())
        return;
    // Until the window has the keyboard again (the chooser is a window of
    // its own), the focus cannot be given.
    if (QWidget *w = window(); w && !w->isActiveWindow()) {
        w->installEventFilter(this);
        return;
    }
    const quint64 key = fresh->key();
    const QPointer<QWidget> opener = m_focusNew->opener;
    m_focusNew.reset();
    // The keyboard is taken only from nowhere, from a control out of sight
    // or from the one that opened the chooser (also when that one has gone
    // from sight, and Qt moved the keyboard on): never from an open pop-up.
    QWidget *focus = QApplication::focusWidget();
    bool inPopup = false;
    for (QWidget *w = focus; w && !inPopup; w = w->parentWidget())
        inPopup = w->objectName() == QStringLiteral("popupScrim");
    const bool openerGone = !opener || !opener->isVisible();
    if (!focus || !focus->isVisible() || focus == opener || (openerGone && !inPopup && focus->window() == window()))
        focusRow(key);
}

void WaveForms::scrollToRow(int index)
{
    if (index < 0 || index >= m_offsets.size())
        return;
    const auto &tracks = std::as_const(m_state.instrumentNotifierProvider()).tracks();
    const int top = m_offsets[index];
    const int bottom = top + rowHeight(tracks[index]);
    QScrollBar *bar = verticalScrollBar();
    if (top - kHeaderHeight < bar->value())
        bar->setValue(top - kHeaderHeight);
    else if (bottom > bar->value() + viewport()->height())
        bar->setValue(bottom - viewport()->height());
}

void WaveForms::focusRow(quint64 key)
{
    refreshNow();
    scrollToRow(m_controller->rowOf(key));
    if (TrackRow *row = m_rows.value(key))
        row->setFocus(Qt::OtherFocusReason);
}

void WaveForms::updateStatus()
{
    m_bar->refresh();
    // The bar sits below the scrolling area (see the viewport margins) and
    // beside the scroll bar: it covers neither the last row nor the bar.
    const int h = ImportBottomBar::kHeight;
    m_bar->setGeometry(8, height() - h - kStatusBarMargin, viewport()->width() - 16, h);
    m_bar->raise();
}

void WaveForms::setHandOver(ImportHandOver *handOver) { m_bar->setHandOver(handOver); }

QWidget *WaveForms::importMoreBox() const { return m_importMore->isVisibleTo(this) ? m_importMore : nullptr; }

QCoro::Task<void> WaveForms::handleFilePicker()
{
    QPointer<WaveForms> self(this);
    StateContainer &state = m_state;
    const std::shared_ptr<FileDialogs> dialogs = m_services.fileDialogs;
    if (!dialogs)
        co_return;
    const QSet<quint64> known = trackKeys();
    const QPointer<QWidget> opener = QApplication::focusWidget();
    const bool added = co_await pickAudioFiles(*dialogs, state.fileProvider());
    if (added && self) {
        self->scheduleRefresh();
        self->focusNewRows(known, opener);
    }
}

QString WaveForms::statusText() const { return bottomBarView(bottomBarInputs(m_state)).status; }

QMenu *WaveForms::openRowMenu(quint64 key, QPoint globalPosition, bool fromMoreButton)
{
    const int row = m_controller->rowOf(key);
    if (row < 0)
        return nullptr;
    if (m_menu)
        m_menu->close();
    const int count = m_controller->selection().selectedCount();
    const QStringList labels = TrackSelection::menuLabels(count);
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    applyVeltoMenuStyle(menu);
    QPointer<WaveForms> self(this);
    const MenuOrigin origin = fromMoreButton ? MenuOrigin::moreButton : MenuOrigin::rightClick;

    auto rowNow = [self, key] { return self ? self->m_controller->rowOf(key) : -1; };
    // The project's own icons: glyphs such as an emoji are missing from
    // many fonts.
    const QColor iconColor = appTheme().secondaryLabel;
    menu->addAction(veltoIcon(VeltoIcon::undo, iconColor), labels[0], this, [self, rowNow, origin] {
        if (self)
            spawnGuarded(self->m_controller->names().keepOriginalNames(rowNow(), origin), QStringLiteral("keep original names"));
    });
    menu->addAction(veltoIcon(VeltoIcon::edit, iconColor), labels[1], this, [self, rowNow, count] {
        if (!self)
            return;
        if (count > 1)
            spawnGuarded(self->openBatchRename(), QStringLiteral("batch rename"));
        else
            self->m_controller->names().startEditing(rowNow());
    });
    QMenu *categories = menu->addMenu(veltoIcon(VeltoIcon::moveTo, iconColor), labels[2]);
    applyVeltoMenuStyle(categories);
    const InstrumentClassList list = m_state.instrumentClassProvider().categories();
    for (int i = 0; i < list.size(); ++i)
        categories->addAction(list[i].name, this, [self, rowNow, i] {
            if (self)
                self->m_controller->names().changeCategory(rowNow(), i);
        });
    menu->addAction(veltoIcon(VeltoIcon::trash, iconColor), labels[3], this, [self, rowNow] {
        if (self)
            self->m_controller->selection().deleteTracks(rowNow());
    });
    m_menu = menu;
    menu->popup(globalPosition);
    return menu;
}

QCoro::Task<void> WaveForms::openBatchRename()
{
    QPointer<WaveForms> self(this);
    co_await batchRename(this, m_state);
    if (self)
        self->scheduleRefresh();
}

void WaveForms::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    refreshNow();
}

void WaveForms::scrollContentsBy(int, int) { layoutRows(); }

void WaveForms::mousePressEvent(QMouseEvent *event)
{
    // A click between or below the rows, or on the status bar.
    const int editing = m_controller->names().editingRow();
    if (editing >= 0)
        m_controller->names().cancelEditing(editing);
    m_controller->selection().clearSelectionAndEditing();
    event->accept();
}

bool WaveForms::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == window() && event->type() == QEvent::WindowActivate) {
        watched->removeEventFilter(this);
        // After Qt has given the window's focus back.
        QMetaObject::invokeMethod(this, [this] { takePendingFocus(); }, Qt::QueuedConnection);
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

bool WaveForms::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        mousePressEvent(static_cast<QMouseEvent *>(event));
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

} // namespace velto
