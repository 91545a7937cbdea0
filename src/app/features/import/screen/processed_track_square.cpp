/*
 * Shows one track as a tile and turns its mouse and key events into calls on the controller. The
 * constructor builds the child widgets once; refresh() then fills, shows or hides them, and has to
 * run after setKey() for the new track to appear. The body and frame depend on four members that
 * refresh() sets and paintEvent() reads. The callbacks look the row up from the key when they run,
 * since a row number may change while the tile lives.
 */
#include "features/import/screen/processed_track_square.h"

#include "core/config/app_globals.h"
#include "core/models/instrument_class.h"
#include "core/utils/task_spawner.h"
#include "core/utils/text_utils.h"
#include "features/import/screen/busy_spinner.h"
#include "features/import/screen/name_field.h"
#include "features/import/processing/track_facts.h"
#include "features/import/screen/track_list_controller.h"
#include "features/import/screen/track_tile_style.h"
#include "shared/widgets/field_text.h"
#include "state/instrument_notifier.h"
#include "state/state_container.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QTimer>
#include <QToolButton>

#include <tuple>

namespace velto {

namespace {
using namespace track_tile;
const QColor kAmber(0xD9, 0xA4, 0x41);

// The track's waveform, drawn without a play head.
class StaticWave : public QWidget {
public:
    // The samples stay with the tile and are read through the pointer at each paint, so after
    // changing them the tile has to call update().
    explicit StaticWave(QList<double> *samples, QWidget *parent) : QWidget(parent), m_samples(samples)
    {
        setFixedHeight(50);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const auto &s = *m_samples;
        if (s.isEmpty())
            return;
        QPainter p(this);
        p.setPen(Qt::NoPen);
        p.setBrush(kNormalText);
        const double mid = height() / 2.0;
        double peak = 0;
        // The loudest sample sets the scale, so a quiet track fills the height as a loud one does.
        // With a peak of 0.5 and a height of 50, a sample of 0.25 gives h = 12.5, a bar 25 pixels
        // tall around the middle.
        for (double v : s)
            peak = std::max(peak, std::abs(v));
        // An all-zero list would divide by zero below; with 1 it draws as a thin flat line.
        if (peak <= 0)
            peak = 1;
        for (int x = 0; x < width(); ++x) {
            // Each pixel column reads a single sample and those between are skipped: at 200 pixels
            // and 1000 samples, column 50 reads sample 250. The min() below keeps a rounded-up
            // index inside the list.
            const qsizetype i = qsizetype(double(x) / width() * s.size());
            const double h = std::max(1.0, std::abs(s[std::min(i, s.size() - 1)]) / peak * mid);
            p.drawRect(QRectF(x, mid - h, 1, 2 * h));
        }
    }

private:
    QList<double> *m_samples;
};
} // namespace

ProcessedTrackSquare::ProcessedTrackSquare(TrackListController &controller, quint64 key, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_key(key)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_content = new QWidget(this);
    outer->addWidget(m_content);
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(10, 8, 10, 8);
    column->setSpacing(4);

    auto *header = new QHBoxLayout;
    m_warning = new QLabel(QStringLiteral("⚠"), m_content);
    m_warning->setToolTip(QStringLiteral("Check audio file"));
    m_colors.set(m_warning, kWarning);
    m_name = new QLabel(m_content);
    // The label has no double-click signal, so its events pass through eventFilter().
    m_name->installEventFilter(this);
    m_field = new NameField(m_content);
    m_field->hide();
    m_more = new QToolButton(m_content);
    m_more->setObjectName(QStringLiteral("more"));
    m_more->setText(QStringLiteral("⋯"));
    header->addWidget(m_warning);
    header->addWidget(m_name, 1);
    header->addWidget(m_field, 1);
    header->addWidget(m_more);
    column->addLayout(header);

    m_spinner = new BusySpinner(16, m_content);
    column->addWidget(m_spinner, 0, Qt::AlignCenter);
    m_wave = new StaticWave(&m_samples, m_content);
    column->addWidget(m_wave);
    column->addStretch(1);

    m_facts = new QWidget(m_content);
    auto *facts = new QHBoxLayout(m_facts);
    facts->setContentsMargins(0, 0, 0, 0);
    m_channels = new QLabel(m_facts);
    m_format = new QLabel(m_facts);
    m_format->setTextFormat(Qt::RichText);
    m_category = new QLabel(m_facts);
    m_category->setFixedWidth(65);
    m_category->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    facts->addWidget(m_channels);
    facts->addWidget(m_format);
    facts->addStretch();
    facts->addWidget(m_category);
    column->addWidget(m_facts);

    connect(m_more, &QToolButton::pressed, this,
            [this] { emit moreRequested(m_more->mapToGlobal(m_more->rect().center())); });

    // The commit may wait for the backend, so it runs as a spawned task and the field returns at
    // once.
    m_field->onSubmit = [this](const QString &text) {
        spawnGuarded(m_controller.names().submitName(m_controller.rowOf(m_key), text), QStringLiteral("name commit"));
    };
    // The field's text goes to the holder first, because commitAndMove() commits what the holder
    // has for the row, not what the widget shows.
    m_field->onTab = [this](bool backwards) {
        const int row = m_controller.rowOf(m_key);
        m_controller.names().setNameText(row, m_field->text());
        m_controller.names().commitAndMove(row, backwards ? row - 1 : row + 1);
    };
    m_field->onCancel = [this] { m_controller.names().cancelEditing(m_controller.rowOf(m_key)); };
    onUserText(m_field, this,
               [this](const QString &text) { m_controller.names().setNameText(m_controller.rowOf(m_key), text); });
}

bool ProcessedTrackSquare::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_name && event->type() == QEvent::MouseButtonDblClick) {
        const int row = m_controller.rowOf(m_key);
        // The holder has to know the row is edited before rebuild(), as refresh() shows the field
        // by asking isEditing(). Focus comes last, when the field can be visible.
        m_controller.state().instrumentNotifierProvider().editTrackName(row);
        emit m_controller.rebuild();
        emit m_controller.focusNameField(row);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

QString ProcessedTrackSquare::factsText() const
{
    // isHidden() looks at the widget's own flag, so the text can be read even while the window is
    // not on screen. The tags that refresh() put around the format for its colours are stripped
    // below.
    if (m_facts->isHidden())
        return {};
    QString format = m_format->text();
    format.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    return QStringList{m_channels->text(), format, m_category->text()}.join(u' ').trimmed();
}

void ProcessedTrackSquare::refresh(const Instrument &track, const FactsContext &context,
                                   const QList<InstrumentClass> &categories, int windowWidth, const QString &nameText)
{
    // The list refreshes its rows after every change of the list: the tile
    // itself is painted again only when what it paints changed.
    const auto painted = std::make_tuple(m_selected, m_silent, m_others, m_color);
    m_selected = m_controller.selection().isSelected(m_key);
    m_silent = isSilentTrack(track);
    m_others = track.type == QStringLiteral("others");
    m_color = track.color;
    if (painted != std::make_tuple(m_selected, m_silent, m_others, m_color))
        update();
    // A silent track leaves the tile empty: the children are hidden here and paintEvent() draws
    // nothing. The labels keep their former contents until the tile has a track with sound again.
    m_content->setVisible(!m_silent);
    if (m_silent)
        return;
    const QColor text = m_selected ? selectedText() : kNormalText;
    m_warning->setVisible(m_others);
    const bool editing = m_controller.names().isEditing(m_key);
    m_name->setVisible(!editing);
    m_field->setVisible(editing);
    // Half the window less 105 pixels for the rest, at about 7 pixels a character: a width of 1000
    // gives (500 - 105) / 7 = 56. A very narrow window still leaves one character.
    const int chars = std::max(1, (windowWidth / 2 - 105) / 7);
    m_name->setText(shortenString(track.name, chars));
    m_colors.set(m_name, text);
    setAccessibleNameIfChanged(m_more, QStringLiteral("More for ") + track.name);
    setAccessibleNameIfChanged(m_field, QStringLiteral("Name of ") + track.oldName);
    if (editing) {
        // While the user is in the field its text is left alone; writing it back on a refresh
        // could disturb the cursor and the typing.
        if (!m_field->hasFocus())
            setProgramText(m_field, nameText);
        m_field->setPlaceholderText(track.name);
    }
    m_colors.set(m_more, text);

    const bool pending = track.type == QStringLiteral("pending");
    m_spinner->setVisible(pending);
    m_wave->setVisible(!pending && m_controller.preview().isOpened(m_key));
    // A window of 1000 gives 408 pixels; below 264 the width stays at 40.
    m_wave->setFixedWidth(std::max(40, windowWidth / 2 - 92));
    // The wave paints from m_samples, so the copy and the repaint go together, and an unchanged
    // list costs no repaint.
    if (m_samples != track.samples) {
        m_samples = track.samples;
        m_wave->update();
    }

    const bool facts = track.processed && !track.info.empty();
    m_facts->setVisible(facts);
    if (facts) {
        m_channels->setText(channelsText(track, true));
        m_colors.set(m_channels, text);
        const auto [rate, depth] = processedFormat(track, context);
        // Rate and depth can differ in colour within one label, hence the rich text, with the text
        // escaped so that it cannot act as markup. On a selected tile amber gives way to the
        // selection's text colour.
        auto colored = [&](const FactText &f) {
            QColor c = text;
            if (!m_selected && f.tone == FactText::Tone::amber)
                c = kAmber;
            return QStringLiteral("<span style=\"color:%1\">%2</span>").arg(c.name(QColor::HexArgb), f.text.toHtmlEscaped());
        };
        QString formatText = colored(rate);
        if (context.currentDaw != Daw::logicpro && !depth.text.isEmpty())
            formatText += QStringLiteral(" - ") + colored(depth);
        m_format->setText(formatText);
        // A style sheet set again is applied again, however unchanged.
        if (m_format->styleSheet().isEmpty())
            m_format->setStyleSheet(QStringLiteral("background: transparent;"));
        m_category->setText(shortenString(InstrumentNotifier::getInstrumentClass(categories, track), 7));
        m_colors.set(m_category, text);
    }
}

void ProcessedTrackSquare::paintEvent(QPaintEvent *)
{
    if (m_silent)
        return;
    QPainter p(this);
    // The frame is drawn on a selected tile only, so the red of an "others" track shows there,
    // while its fill keeps the category colour. The fill's alpha is set to 0.55 whatever the
    // stored colour has.
    QColor frame = m_others ? QColor(0xFF, 0x45, 0x3A, 0x66) : QColor::fromRgba(m_color);
    QColor fill = QColor::fromRgba(m_color);
    fill.setAlphaF(0.55);
    paintTileBody(p, this, m_selected ? QPen(frame, 2) : QPen(Qt::NoPen), fill);
}

} // namespace velto
