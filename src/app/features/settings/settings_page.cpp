/*
 * Shows the settings as two tabs over one shared state and opens them on the navigator of the
 * current module. The controls write edits straight into the notifiers; a notifier's changed
 * signal leads to SettingsPage::rebuild(), which refreshes both tabs from the state. The import
 * tab then makes its widgets anew and keeps the scroll position, while the module tab only sets
 * new values in lasting pickers. Confirm saves through confirmSettings() and closes if that
 * worked. Dialogs and file access run as coroutines, which check after a wait that the page still
 * exists.
 */
#include "features/settings/settings_page.h"

#include "shared/widgets/save_problem.h"
#include "core/utils/task_spawner.h"
#include "features/settings/category_row.h"
#include "features/settings/import_presets.h"
#include "features/settings/reorderable_column.h"
#include "features/settings/stereo_mono_dialog.h"
#include "features/settings/strip_silence_dialog.h"
#include "platform/file_dialogs.h"
#include "shared/dialogs/alert_dialog.h"
#include "core/logging/log.h"
#include "core/utils/errors.h"
#include "shared/navigation/navigator.h"
#include "shared/theme/velto_theme.h"
#include "shared/widgets/hover_widget.h"
#include "shared/widgets/settings_controls.h"
#include "shared/widgets/velto_icons.h"
#include "shared/widgets/velto_menu.h"
#include "shared/widgets/velto_segmented_control.h"
#include "shared/widgets/velto_text_button.h"
#include "state/app_module_controller.h"
#include "state/instrument_class_notifier.h"
#include "state/instrument_notifier.h"
#include "state/state_container.h"
#include "state/utility_states.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace velto {

namespace {

// Each pair holds the digit passed to setRenamingStyle() and the wording shown for it. Both tabs
// use this list, so they offer the same choices.
const QList<QPair<QString, QString>> kNamingStyles{{QStringLiteral("1"), QStringLiteral("Title Casing")},
                                                   {QStringLiteral("2"), QStringLiteral("UPPERCASE")},
                                                   {QStringLiteral("3"), QStringLiteral("Capitalize")},
                                                   {QStringLiteral("4"), QStringLiteral("lowercase")}};
// These texts are also what the setters receive, and categoryDisplayColor() compares with the same
// wording. A text changed here alone would no longer match there.
const QStringList kColorStylesProTools{QStringLiteral("Color palette"), QStringLiteral("Default"), QStringLiteral("None")};
const QStringList kColorStylesLogic{QStringLiteral("Color palette"), QStringLiteral("Default"), QStringLiteral("Auto (96)"),
                                    QStringLiteral("Auto (24)")};

QLabel *heading(const QString &text, QWidget *parent)
{
    return themedLabel(text, 11, QFont::DemiBold, appTheme().secondaryLabel, parent);
}

QWidget *wrapRow(QList<QWidget *> widgets, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    for (QWidget *w : widgets)
        layout->addWidget(w);
    // The stretch takes the spare width, so the widgets stay together at the left.
    layout->addStretch(1);
    return row;
}

} // namespace

// --- page ------------------------------------------------------------------

SettingsPage::SettingsPage(StateContainer &state, SettingsPageContext context, QWidget *parent)
    : QWidget(parent), m_state(&state), m_context(std::move(context))
{
    setObjectName(QStringLiteral("SettingsPage"));
    setAutoFillBackground(true);
    const AppleHigTheme hig = appTheme();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 14, 20, 14);
    layout->setSpacing(12);
    auto *top = new QHBoxLayout;
    m_back = new QToolButton(this);
    m_back->setObjectName(QStringLiteral("settingsBack"));
    m_back->setAccessibleName(QStringLiteral("Back"));
    m_back->setIcon(veltoIcon(VeltoIcon::chevronLeft, hig.label));
    m_back->setIconSize(QSize(20, 20));
    m_back->setAutoRaise(true);
    m_back->setCursor(Qt::PointingHandCursor);
    connect(m_back, &QToolButton::clicked, this, [this] { close(); });
    top->addWidget(m_back);
    top->addStretch(1);
    layout->addLayout(top);
    m_tabs = new VeltoSegmentedControl({QStringLiteral("Import track"), QStringLiteral("Module")}, 0, 280, 34, this);
    m_tabs->setAccessibleName(QStringLiteral("Settings"));
    connect(m_tabs, &VeltoSegmentedControl::currentChanged, this, &SettingsPage::selectTab);
    layout->addWidget(m_tabs, 0, Qt::AlignHCenter);
    m_stack = new QStackedWidget(this);
    m_importTab = new ImportSettingsTab(*this, m_stack);
    // This tab reads state() in its constructor, so m_state has to be set before it is made.
    m_moduleTab = new ModuleSettingsTab(*this, m_stack);
    m_stack->addWidget(m_importTab);
    m_stack->addWidget(m_moduleTab);
    layout->addWidget(m_stack, 1);
    m_saveProblem = new SaveProblemLabel(this);
    layout->addWidget(m_saveProblem);

    // A change in one of these, from whichever tab or dialog, refreshes the whole page. For that
    // reason rebuild() must only read the state: a change made there would start the next rebuild.
    for (StateHolder *holder : std::initializer_list<StateHolder *>{
             &state.instrumentClassProvider(), &state.instrumentNotifierProvider(), &state.utilityStatesProvider()})
        connect(holder, &StateHolder::changed, this, &SettingsPage::rebuild);
    // The first fill: the import tab has an empty scroll area until its rebuild() has run.
    rebuild();
}

StateContainer &SettingsPage::state() const
{
    // There is no check here. Where the container may be gone, m_state is tested first, as
    // rebuild() and confirm() do.
    return *m_state.data();
}

void SettingsPage::selectTab(int index)
{
    if (index < 0 || index > 1)
        return;
    m_selected = index;
    // The control is set as well as the stack, so a call from code leaves both on the same tab,
    // just as a click does.
    m_tabs->setSelectedIndex(index);
    m_stack->setCurrentIndex(index);
    rebuild();
}

QPointer<Navigator> SettingsPage::navigator() const
{
    return Navigator::of(this);
}

void SettingsPage::rebuild()
{
    if (!m_state)
        return;
    // The hidden tab is refreshed too, because both tabs show some of the same settings, such as
    // the naming style.
    m_importTab->rebuild();
    m_moduleTab->rebuild();
}

void SettingsPage::close(const QVariant &result)
{
    // This close() hides QWidget::close() and closes nothing by itself. It passes the request on,
    // and showSettings() answers it by popping the page.
    emit closeRequested(result);
}

void SettingsPage::confirm(const QVariant &result)
{
    if (!m_state)
        return;
    // When saving fails the page stays open with the problem shown in its label, so the user can
    // try again with the edits still in place.
    if (!saveOrSay(m_saveProblem, [&] { confirmSettings(*m_state, m_context.report, *m_context.preferences); }))
        return;
    close(result);
}

QString SettingsPage::saveProblem() const
{
    return m_saveProblem->problem();
}

QCoro::Task<void> SettingsPage::askRestore()
{
    // The page can be deleted while the dialog waits for an answer. The tracked pointer shows
    // this, where a plain `this` could not.
    QPointer<SettingsPage> self(this);
    auto *dialog = new AlertDialog(QStringLiteral("Restore Settings"));
    dialog->addText(QStringLiteral("Restore settings to default? Unsaved changes will be lost."));
    dialog->addButton(QStringLiteral("Cancel"), VeltoTextButtonVariant::secondary, false);
    dialog->addButton(QStringLiteral("Restore"), VeltoTextButtonVariant::primary, true);
    QPointer<Navigator> nav = navigator();
    closeOnRequest(nav, dialog);
    const QVariant answer = co_await showPopup(nav, dialog, QStringLiteral("Restore Settings"), true);
    // Restoring needs the answer true from the Restore button. Cancel gives false, and a dialog
    // that ends without an answer counts as a no as well.
    if (!self || !self->m_state || answer != QVariant(true))
        co_return;
    restoreDefaults(*self->m_state);
    self->rebuild();
}

// --- import tab --------------------------------------------------------------

ImportSettingsTab::ImportSettingsTab(SettingsPage &page, QWidget *parent) : QWidget(parent), m_page(page)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget;
    // The layout stays for the life of the tab; rebuild() empties and refills it.
    m_content = new QVBoxLayout(content);
    m_content->setContentsMargins(0, 0, 8, 0);
    m_content->setSpacing(14);
    m_scroll->setWidget(content);
    layout->addWidget(m_scroll, 1);
    QScrollBar *bar = m_scroll->verticalScrollBar();
    // A rebuild shrinks the scroll range and the bar cuts its value to fit, so the old position is
    // tried again whenever the range changes. With 300 kept and a maximum of 120 the bar stops at
    // 120 and the 300 is kept; once the maximum reaches 500 the bar gets to 300 and the kept value
    // is dropped. setValue() does not raise actionTriggered, so these moves do not count as the
    // user's.
    connect(bar, &QScrollBar::rangeChanged, this, [this, bar] {
        if (!m_keptScroll)
            return;
        bar->setValue(*m_keptScroll);
        // Back where it was: the rows are laid out.
        if (bar->value() == *m_keptScroll)
            m_keptScroll.reset();
    });
    // The user's own scrolling decides from then on.
    connect(bar, &QAbstractSlider::actionTriggered, this, [this] { m_keptScroll.reset(); });
    auto *footer = new QHBoxLayout;
    footer->addStretch(1);
    m_cancel = new VeltoTextButton(QStringLiteral("Cancel"), VeltoTextButtonVariant::secondary, Sizes::md, this);
    m_confirm = new VeltoTextButton(QStringLiteral("Confirm"), VeltoTextButtonVariant::primary, Sizes::md, this);
    footer->addWidget(m_cancel);
    footer->addWidget(m_confirm);
    layout->addLayout(footer);
    connect(m_cancel, &QAbstractButton::clicked, this, [this] { m_page.close(); });
    connect(m_confirm, &QAbstractButton::clicked, this, [this] { m_page.confirm(true); });
}

QList<QWidget *> ImportSettingsTab::categoryRows() const
{
    QList<QWidget *> rows;
    // Before the first rebuild() there is no table, and the list is empty.
    if (m_table)
        for (int i = 0; i < m_table->rowCount(); ++i)
            rows.append(m_table->row(i));
    return rows;
}

void ImportSettingsTab::rebuild()
{
    // The content is made from the state alone, so nothing held only in a widget survives. What
    // has to last is kept elsewhere: an unfolded row in its category's expanded flag, the scroll
    // position in m_keptScroll.
    StateContainer &state = m_page.state();
    InstrumentNotifier &settings = state.instrumentNotifierProvider();
    InstrumentClassNotifier &classes = state.instrumentClassProvider();
    const bool logic = state.utilityStatesProvider().daw() == RunningDaw::logic;
    const AppleHigTheme hig = appTheme();
    // A position still waiting to be restored wins over the bar's present value, which may be cut
    // short. If 300 is kept and the bar stands at 120 between two rebuilds, the second one still
    // aims for 300. It has to be read before the layout is cleared.
    const int scrolled = m_keptScroll.value_or(m_scroll->verticalScrollBar()->value());
    m_keptScroll = scrolled;
    QWidget *content = m_scroll->widget();
    // The old widgets are deleted later, not at once. This matters because a rebuild can start
    // inside a signal of one of them, such as a pick in the colour style list.
    clearLayout(m_content);

    // Preset bar.
    auto *presetColumn = new QVBoxLayout;
    presetColumn->setSpacing(4);
    presetColumn->addWidget(heading(QStringLiteral("Track import preset"), content));
    auto *presetLine = new QHBoxLayout;
    m_presetBox = new QToolButton(content);
    m_presetBox->setObjectName(QStringLiteral("presetBox"));
    m_presetBox->setAccessibleName(QStringLiteral("Track import preset"));
    m_presetBox->setFixedWidth(190);
    m_presetBox->setPopupMode(QToolButton::InstantPopup);
    m_presetBox->setCursor(Qt::PointingHandCursor);
    // No preset name and an empty one look the same: "Default" in the paler label colour.
    const QString preset = settings.presetName().value_or(QString());
    m_presetBox->setText(preset.isEmpty() ? QStringLiteral("Default") : preset);
    m_presetBox->setStyleSheet(QStringLiteral("QToolButton { border: 1px solid %1; border-radius: 6px; padding: 4px 8px; "
                                              "color: %2; text-align: left; } QToolButton::menu-indicator { image: none; }")
                                   .arg(hig.separator.name(QColor::HexArgb),
                                        (preset.isEmpty() ? hig.tertiaryLabel : hig.label).name()));
    // QToolButton::setMenu() does not take ownership, so the button is made the parent and the
    // menu goes away with it at the next rebuild.
    auto *menu = new QMenu(m_presetBox);
    applyVeltoMenuStyle(menu);
    // A disabled entry serves as the menu's title.
    menu->addAction(QStringLiteral("Setting presets"))->setEnabled(false);
    connect(menu->addAction(veltoIcon(VeltoIcon::folder, hig.label), QStringLiteral("Open file")), &QAction::triggered,
            this, [this] { spawnGuarded(openPreset(), QStringLiteral("opening a preset")); });
    // No name is passed even when a preset is in use; that is the difference from the "Save
    // preset" button, which passes the current one.
    connect(menu->addAction(veltoIcon(VeltoIcon::plus, hig.label), QStringLiteral("Save preset as")),
            &QAction::triggered, this,
            [this] { spawnGuarded(savePreset(std::nullopt), QStringLiteral("saving a preset")); });
    m_presetBox->setMenu(menu);
    presetLine->addWidget(m_presetBox);
    m_savePreset = new VeltoTextButton(QStringLiteral("Save preset"), VeltoTextButtonVariant::secondary, Sizes::sm, content);
    connect(m_savePreset, &QAbstractButton::clicked, this, [this] {
        // Read at the click, so the name is the one in use then and not the one from when the
        // button was built.
        const auto name = m_page.state().instrumentNotifierProvider().presetName();
        spawnGuarded(savePreset(name), QStringLiteral("saving a preset"));
    });
    presetLine->addWidget(m_savePreset);
    presetLine->addStretch(1);
    presetColumn->addLayout(presetLine);
    m_content->addLayout(presetColumn);

    // Categories table.
    auto *frame = new QFrame(content);
    frame->setObjectName(QStringLiteral("categoriesTable"));
    // The rule is tied to the object name. A plain QFrame selector would also put the border on
    // the divider and on the headings, as QLabel is a QFrame.
    frame->setStyleSheet(QStringLiteral("QFrame#categoriesTable { border: 1px solid %1; border-radius: 10px; }")
                             .arg(hig.separator.name(QColor::HexArgb)));
    auto *table = new QVBoxLayout(frame);
    table->setContentsMargins(8, 8, 8, 8);
    table->setSpacing(0);
    auto *head = new QHBoxLayout;
    head->setContentsMargins(4, 0, 4, 6);
    head->setSpacing(0);
    const QList<QPair<QString, int>> columns{{QStringLiteral("#"), 28},         {QStringLiteral("CATEGORY"), 100},
                                             {QStringLiteral("COLOR"), 56},     {QStringLiteral("INSTRUMENTS"), 120},
                                             {QStringLiteral("ROUTING"), 120}};
    for (const auto &[title, width] : columns) {
        QLabel *label = heading(title, frame);
        label->setFixedWidth(width);
        head->addWidget(label);
    }
    head->addStretch(1);
    table->addLayout(head);
    auto *divider = new QFrame(frame);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: %1;").arg(hig.separator.name(QColor::HexArgb)));
    table->addWidget(divider);
    m_table = new ReorderableColumn(frame);
    // The callbacks below hold the page and not this tab, since a row's rebuild request has to
    // refresh both tabs.
    SettingsPage *page = &m_page;
    CategoryRowContext rowContext;
    rowContext.state = &state;
    rowContext.rebuild = [page] { page->rebuild(); };
    rowContext.navigator = [page] { return page->navigator(); };
    rowContext.readOutputs = m_page.context().readOutputs;
    // The rows only borrow the store; the page's context holds the shared pointer to it.
    rowContext.preferences = m_page.context().preferences.get();
    for (qsizetype i = 0; i < classes.categories().size(); ++i) {
        // A row knows its category by position alone, so the table has to be built again whenever
        // categories are added, removed or moved.
        auto *row = new CategoryRow(rowContext, i);
        m_table->addRow(row, row->handle());
    }
    StateContainer *s = &state;
    // The column counts the drop index in the list before the move, which is how moveCategory()
    // expects it.
    connect(m_table, &ReorderableColumn::moved, this, [s](int from, int drop) { moveCategory(*s, from, drop); });
    table->addWidget(m_table);
    m_addCategory = new VeltoTextButton(QStringLiteral("+ Add category"), VeltoTextButtonVariant::ghost, Sizes::sm, frame);
    connect(m_addCategory, &QAbstractButton::clicked, this, [s] { addCategory(s->instrumentClassProvider()); });
    table->addWidget(m_addCategory, 0, Qt::AlignLeft);
    m_content->addWidget(frame);

    // Processing and styles.
    auto *lower = new QHBoxLayout;
    auto *processing = new QVBoxLayout;
    processing->addWidget(heading(QStringLiteral("PROCESSING"), content));
    m_strip = new SettingsToggle(QStringLiteral("Strip Silence"), settings.isStripSilenceActive(), 210, true, content);
    m_stereo = new SettingsToggle(QStringLiteral("Stereo-to-mono"), settings.isStereoMonoActive(), 210, true, content);
    processing->addWidget(m_strip);
    processing->addWidget(m_stereo);
    lower->addLayout(processing);
    lower->addStretch(1);
    connect(m_strip, &SettingsToggle::changed, this, [s](bool on) { s->instrumentNotifierProvider().setStripSilenceActive(on); });
    connect(m_stereo, &SettingsToggle::changed, this, [s](bool on) { s->instrumentNotifierProvider().setStereoMonoActive(on); });
    connect(m_strip, &SettingsToggle::settingsTapped, this, [s, page] {
        QPointer<Navigator> nav = page->navigator();
        InstrumentNotifier &n = s->instrumentNotifierProvider();
        const std::shared_ptr<PreferenceStore> preferences = page->context().preferences;
        // The DAW is looked up at the tap and decides which of the two strip silence dialogs
        // opens.
        if (s->utilityStatesProvider().daw() == RunningDaw::logic)
            spawnGuarded(showStripSilenceLogicOverlay(nav, n, preferences), QStringLiteral("strip silence settings"));
        else
            spawnGuarded(showStripSilenceOverlay(nav, n, preferences), QStringLiteral("strip silence settings"));
    });
    connect(m_stereo, &SettingsToggle::settingsTapped, this, [s, page] {
        spawnGuarded(showStereoMonoConversionOverlay(page->navigator(), s->instrumentNotifierProvider(),
                                                     page->context().preferences),
                     QStringLiteral("stereo-to-mono settings"));
    });
    m_naming = new SettingsPicker(QStringLiteral("Naming style"), settings.renamingStyle(), textItems(kNamingStyles), 150,
                                  nullptr, content);
    connect(m_naming, &SettingsPicker::changed, this, [s](const QVariant &v) {
        InstrumentNotifier &n = s->instrumentNotifierProvider();
        // setCasingStyle() takes no argument and works from what the notifier holds, so the new
        // style is set before it. The last call then brings the style to the instruments already
        // in the import list.
        n.setRenamingStyle(v.toString());
        n.setCasingStyle();
        n.changeRenamingStyleToInstruments();
    });
    m_color = new SettingsPicker(QStringLiteral("Color style"),
                                 logic ? settings.colorCodeSettingsLogic() : settings.colorCodeSettings(),
                                 textItems(logic ? kColorStylesLogic : kColorStylesProTools), 150, nullptr, content);
    // `logic` is captured from this build, so a pick goes to the setting whose list is on show:
    // the two DAW kinds have different styles and separate settings.
    connect(m_color, &SettingsPicker::changed, this, [s, logic](const QVariant &v) {
        InstrumentNotifier &n = s->instrumentNotifierProvider();
        if (logic)
            n.setColorCodeSettingLogic(v.toString());
        else
            n.setColorCodeSetting(v.toString());
    });
    lower->addWidget(m_naming, 0, Qt::AlignTop);
    lower->addWidget(m_color, 0, Qt::AlignTop);
    m_content->addLayout(lower);
    m_content->addStretch(1);
    // Gives the content its size now, so that the bar has a range for the next line. If the range
    // is still too small, setValue() stops at the maximum and the rangeChanged handler finishes
    // the job.
    content->adjustSize();
    m_scroll->verticalScrollBar()->setValue(scrolled);
}

QCoro::Task<void> ImportSettingsTab::openPreset()
{
    QPointer<ImportSettingsTab> self(this);
    // m_page is a reference and cannot tell whether the page still exists, so a tracked pointer is
    // taken before the first wait and used after it.
    QPointer<SettingsPage> page(&m_page);
    StateContainer &state = m_page.state();
    FileDialogs *given = m_page.context().fileDialogs;
    // Without file dialogs the menu entry does nothing.
    if (!given)
        co_return;
    FileDialogs &dialogs = *given;
    const std::optional<QString> problem =
        co_await loadSettingsFromFile(state.instrumentNotifierProvider(), state.instrumentClassProvider(), dialogs);
    // A problem text is what leads to the message; without one there is nothing to report. The
    // page is tested as well, since it may have been closed while the file was being chosen and
    // its navigator is needed to show the message.
    if (!problem || !page)
        co_return;
    auto *message = new AlertDialog(QStringLiteral("Preset not loaded"));
    message->addText(*problem + QStringLiteral("\nNothing was changed."));
    message->addButton(QStringLiteral("Close"), VeltoTextButtonVariant::primary);
    QPointer<Navigator> nav = page->navigator();
    closeOnRequest(nav, message);
    const QVariant unused = co_await showPopup(nav, message, QStringLiteral("Preset not loaded"), true);
    Q_UNUSED(unused);
}

// `name` is taken by value so that the coroutine owns it: the caller's variable is gone by the
// time a suspended save goes on.
QCoro::Task<void> ImportSettingsTab::savePreset(std::optional<QString> name)
{
    QPointer<SettingsPage> page(&m_page);
    StateContainer &state = m_page.state();
    FileDialogs *given = m_page.context().fileDialogs;
    if (!given)
        co_return;
    FileDialogs &dialogs = *given;
    // An empty name counts as no name, in line with the preset box, which shows "Default" for
    // both.
    if (name && name->isEmpty())
        name.reset();
    // Carries the text out of the handler, because C++ allows no co_await inside a catch block and
    // the message has to be awaited.
    QString problem;
    // A VeltoError becomes a message for the user. Other exceptions leave the coroutine and are
    // left to spawnGuarded(), which started it.
    try {
        co_await saveSettingsToFile(state.instrumentNotifierProvider(), state.instrumentClassProvider(), dialogs, name);
        co_return;
    } catch (const VeltoError &e) {
        problem = errorText(e);
        logDebug(QStringLiteral("Preset not saved: ") + problem);
    }
    if (!page)
        co_return;
    // The user reads that nothing was saved; the preset name stays.
    auto *message = new AlertDialog(QStringLiteral("Preset not saved"));
    message->addText(problem);
    message->addButton(QStringLiteral("Close"), VeltoTextButtonVariant::primary);
    QPointer<Navigator> nav = page->navigator();
    closeOnRequest(nav, message);
    const QVariant unused = co_await showPopup(nav, message, QStringLiteral("Preset not saved"), true);
    Q_UNUSED(unused);
}

// --- module tab ----------------------------------------------------------------

ModuleSettingsTab::ModuleSettingsTab(SettingsPage &page, QWidget *parent) : QWidget(parent), m_page(page)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The handlers below capture this pointer and not the `settings` reference, which is const and
    // serves only to read the first values.
    StateContainer *s = &page.state();
    const InstrumentNotifier &settings = s->instrumentNotifierProvider();
    // The picker deals in the digits "1" and "2". trackRenamingSetting() gives the digit for the
    // stored value, and trackRenamingFromSetting() in the handler below turns a pick back. The two
    // Logic Pro pickers work the same way with their own pairs of functions, so a new choice needs
    // both directions.
    m_rename = new SettingsPicker(QStringLiteral("Rename"), trackRenamingSetting(settings.trackRenameSettings()),
                                  textItems({{QStringLiteral("1"), QStringLiteral("Auto rename")},
                                             {QStringLiteral("2"), QStringLiteral("Keep filename")}}),
                                  200, nullptr, this);
    m_naming = new SettingsPicker(QStringLiteral("Naming style"), settings.renamingStyle(), textItems(kNamingStyles), 200,
                                  nullptr, this);
    m_importAudio = new SettingsPicker(QStringLiteral("Import audio"),
                                       logicAudioOperationSetting(settings.importSettingsLogic()),
                                       textItems({{QStringLiteral("1"), QStringLiteral("Convert")},
                                                  {QStringLiteral("2"), QStringLiteral("Change project")}}),
                                       200, nullptr, this);
    m_clipRenaming = new SettingsPicker(QStringLiteral("Clip renaming"),
                                        renameOptionDigit(settings.clipRenameSettingsLogic()),
                                        textItems({{QStringLiteral("1"), QStringLiteral("None")},
                                                   {QStringLiteral("2"), QStringLiteral("Rename clip")}}),
                                        200, nullptr, this);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget;
    auto *cards = new QVBoxLayout(content);
    cards->setSpacing(14);
    // The pickers were made as children of the tab; adding them to a layout in wrapRow() moves
    // them into the card's row.
    cards->addWidget(new SettingsCard(QStringLiteral("General"), wrapRow({m_rename, m_naming}, content), content));
    cards->addWidget(new SettingsCard(QStringLiteral("Logic Pro Integration"),
                                      wrapRow({m_importAudio, m_clipRenaming}, content), content));
    cards->addStretch(1);
    scroll->setWidget(content);
    layout->addWidget(scroll, 1);
    auto *bottom = new QHBoxLayout;
    m_restore = new VeltoTextButton(QStringLiteral("Restore to default"), VeltoTextButtonVariant::ghost, Sizes::md, this);
    m_cancel = new VeltoTextButton(QStringLiteral("Cancel"), VeltoTextButtonVariant::secondary, Sizes::md, this);
    m_confirm = new VeltoTextButton(QStringLiteral("Confirm"), VeltoTextButtonVariant::primary, Sizes::md, this);
    bottom->addWidget(m_restore);
    bottom->addStretch(1);
    bottom->addWidget(m_cancel);
    bottom->addWidget(m_confirm);
    layout->addLayout(bottom);

    connect(m_rename, &SettingsPicker::changed, this, [s](const QVariant &v) {
        s->instrumentNotifierProvider().setTrackRenameSettings(trackRenamingFromSetting(v.toString()));
    });
    // Unlike the import tab's naming picker, this one does not call
    // changeRenamingStyleToInstruments(), so a pick here sets the style without applying it to the
    // import list itself.
    connect(m_naming, &SettingsPicker::changed, this, [s](const QVariant &v) {
        InstrumentNotifier &n = s->instrumentNotifierProvider();
        n.setRenamingStyle(v.toString());
        n.setCasingStyle();
    });
    connect(m_importAudio, &SettingsPicker::changed, this, [s](const QVariant &v) {
        s->instrumentNotifierProvider().setImportSettingsLogic(logicAudioOperationFromSetting(v.toString()));
    });
    connect(m_clipRenaming, &SettingsPicker::changed, this, [s](const QVariant &v) {
        s->instrumentNotifierProvider().setClipRenameSettingsLogic(renameOptionFromSetting(v.toString()));
    });
    // The question belongs to the page and not to this tab, because a restore changes what both
    // tabs show.
    connect(m_restore, &QAbstractButton::clicked, this,
            [this] { spawnGuarded(m_page.askRestore(), QStringLiteral("restoring the settings")); });
    connect(m_cancel, &QAbstractButton::clicked, this, [this] { m_page.close(); });
    // No result is passed here, while the import tab passes true. Saving is the same for both, and
    // showSettings() does not look at the result.
    connect(m_confirm, &QAbstractButton::clicked, this, [this] { m_page.confirm(QVariant()); });
}

void ModuleSettingsTab::rebuild()
{
    // The pickers are kept and only take new values, so this tab needs no scroll handling. A
    // naming style picked on the import tab arrives here in this way.
    const InstrumentNotifier &settings = m_page.state().instrumentNotifierProvider();
    m_rename->setValue(trackRenamingSetting(settings.trackRenameSettings()));
    m_naming->setValue(settings.renamingStyle());
    m_importAudio->setValue(logicAudioOperationSetting(settings.importSettingsLogic()));
    m_clipRenaming->setValue(renameOptionDigit(settings.clipRenameSettingsLogic()));
}

// --- opening -------------------------------------------------------------------

QCoro::Task<bool> showSettings(StateContainer &state, QPointer<Navigator> importNavigator,
                               QPointer<Navigator> exportNavigator, SettingsPageContext context)
{
    // The module shown at the moment of the call decides the navigator; a later switch does not
    // move the page.
    const bool exportShown = state.appModuleProvider().module() == AppModule::Export;
    QPointer<Navigator> navigator = exportShown ? exportNavigator : importNavigator;
    // False means that there was no navigator and the settings were never shown.
    if (!navigator)
        co_return false;
    auto *page = new SettingsPage(state, std::move(context));
    // Connected before the page is pushed, so that no close request can be missed. The page is
    // also the context object, which ends the connection with it, and the navigator is held as a
    // tracked pointer because it may go first.
    QObject::connect(page, &SettingsPage::closeRequested, page,
                     [navigator, page](const QVariant &result) { popIfTop(navigator, page, result); });
    // Waits until the page has left the navigator. The result is dropped, so the true returned
    // below says that the settings were shown, not that they were confirmed.
    const QVariant unused = co_await navigator->pushAndWait(page, QStringLiteral("Settings"));
    Q_UNUSED(unused);
    co_return true;
}

} // namespace velto
