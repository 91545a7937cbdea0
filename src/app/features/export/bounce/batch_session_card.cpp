#include "features/export/bounce/batch_session_card.h"

#include "core/models/export_data_model.h"
#include "shared/widgets/accessible_control.h"
#include "shared/widgets/key_press.h"
#include "shared/widgets/single_press.h"
#include "shared/theme/apple_hig_theme.h"
#include "shared/theme/velto_theme.h"
#include "shared/widgets/velto_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace velto {

namespace {
const QColor kRed = argb(0xFFFF453A);
const QColor kGreen = argb(0xFF30D158);
const QColor kQueuedGrey = argb(0x26545458);
const QColor kCardFill = argb(0x66151515);
const QColor kBlue = argb(0xFF0A84FF);
const QColor kOrange = argb(0xFFFF9F0A);
const QColor kGrey = argb(0xFF8E8E93);

QColor withAlpha(QColor c, double alpha)
{
    c.setAlphaF(alpha);
    return c;
}

QColor accent() { return currentTheme().primary; }

QLabel *chipLabel(const QString &text, const QColor &color, QWidget *parent)
{
    auto *chip = new QLabel(text, parent);
    chip->setObjectName(QStringLiteral("chip"));
    chip->setTextFormat(Qt::PlainText);
    chip->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 6px; padding: 2px 8px;"
                                       " font-size: 11px; font-weight: 600; }")
                            .arg(color.name(QColor::HexArgb), withAlpha(color, 0.2).name(QColor::HexArgb)));
    return chip;
}

QWidget *spinner(QWidget *parent, int size)
{
    auto *bar = new QProgressBar(parent);
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedSize(size, size / 3 + 2);
    return bar;
}

QLabel *symbol(const QString &text, const QColor &fill, int size, QWidget *parent)
{
    auto *circle = new QLabel(text, parent);
    circle->setAlignment(Qt::AlignCenter);
    circle->setFixedSize(size, size);
    circle->setStyleSheet(QStringLiteral("QLabel { background: %1; color: white; border-radius: %2px;"
                                         " font-weight: 700; }")
                              .arg(fill.name(QColor::HexArgb))
                              .arg(size / 2));
    return circle;
}
} // namespace

SessionCardLook sessionCardLook(const BatchSessionCardInputs &in)
{
    SessionCardLook look;
    look.failed = in.failedSessions.contains(in.index);
    look.completed = in.doneSessions.contains(in.index);
    look.opening = in.openingSessionIndex && *in.openingSessionIndex == in.index;
    const int ended = int(in.doneSessions.size() + in.failedSessions.size());
    look.active = !look.completed && !look.failed && !look.opening && in.index == ended && ended != in.queueLength;
    look.expanded = in.expandedSessions.contains(in.index);

    if (look.failed)
        look.circle = SessionCircle::failed;
    else if (look.completed)
        look.circle = SessionCircle::completed;
    else if (look.opening)
        look.circle = SessionCircle::opening;
    else
        look.circle = look.active ? SessionCircle::numberActive : SessionCircle::numberQueued;

    if (look.opening) {
        look.chip = QStringLiteral("Opening...");
        look.chipColor = accent();
    } else if (look.failed) {
        look.chip = QStringLiteral("Failed");
        look.chipColor = kRed;
    } else if (look.completed) {
        look.chip = QStringLiteral("Completed");
        look.chipColor = kGreen;
    } else if (look.active) {
        look.chip = QStringLiteral("Active");
        look.chipColor = accent();
    }

    if (look.failed) {
        look.fill = withAlpha(kRed, 0.2);
        look.border = kRed;
    } else if (look.completed) {
        look.fill = withAlpha(kGreen, 0.2);
        look.border = kGreen;
    } else if (look.opening) {
        look.fill = withAlpha(accent(), 0.5);
        look.border = accent();
    } else if (look.active) {
        look.fill = withAlpha(accent(), 0.3);
        look.border = accent();
    } else {
        look.fill = kCardFill;
    }
    return look;
}

PrintStates printStateFor(const PrintStateList *states, const QString &name)
{
    if (states) {
        for (const PrintStates &s : *states) {
            if (s.name == name)
                return s;
        }
    }
    PrintStates fresh;
    fresh.name = name;
    return fresh;
}

PrintRowLook printRowLook(const SessionCardLook &card, const PrintStates &s, bool stopped)
{
    if (s.uploadFailed && (card.completed || (card.active && s.done)))
        return {PrintRowIcon::cross, QStringLiteral("Upload failed"), kRed};
    if (card.completed)
        return {PrintRowIcon::check, QStringLiteral("Completed"), kGreen};
    if (card.active && s.bouncing && !s.done && !stopped && s.uploading)
        return {PrintRowIcon::spinner, QStringLiteral("Uploading..."), kBlue};
    if (card.active && s.bouncing && !s.done && !stopped)
        return {PrintRowIcon::spinner, QStringLiteral("Bouncing..."), kOrange};
    if (!card.active || !s.done)
        return {PrintRowIcon::empty, QStringLiteral("Queued"), kGrey};
    return {PrintRowIcon::check, QStringLiteral("Done"), kGreen};
}

QStringList printFormatChips(bool individualTracks, const ExportDataModel &live)
{
    QStringList chips{individualTracks ? QStringLiteral("Individual") : QStringLiteral("Grouped")};
    const auto &formats = live.multipleAudioFormats;
    const int shown = std::min<int>(3, int(formats.size()));
    for (int i = 0; i < shown; ++i) {
        const auto &f = formats[i];
        chips << QString::number(f.sampleRate / 1000.0, 'f', 1) + QStringLiteral("kHz  ") +
                     QString::number(f.bitDepth) + QStringLiteral("Bit");
    }
    if (formats.size() > 3)
        chips << QStringLiteral("+") + QString::number(formats.size() - 3);
    return chips;
}

QString sessionSummaryLine(const ExportDataModel &data)
{
    int selected = 0;
    for (const PrintModel &p : data.prints())
        selected += p.selected ? 1 : 0;
    const QString source = data.routeOutput ? data.routeOutput->getDisplayName() : QStringLiteral("N/A");
    return QString::number(selected) + QStringLiteral(" prints • ") + source;
}

QString sessionBounceFolder(const VeltoSessionExport &session)
{
    const auto &location = session.exportData.location;
    if (location && !location->customDirectory.isEmpty())
        return location->customDirectory;
    const qsizetype slash = session.sessionPath.lastIndexOf(u'/');
    const QString folder = slash >= 0 ? session.sessionPath.left(slash) : QString();
    return folder + QStringLiteral("/Bounced Files");
}

QStringList completedSessionLines(const BatchSessionCardInputs &in, const VeltoSessionExport &session)
{
    const QStringList folders = in.bounceFolders.isEmpty() ? QStringList{sessionBounceFolder(session)} : in.bounceFolders;
    QStringList lines{QStringLiteral("Files in ") + folders.join(QStringLiteral(", "))};
    const auto count = [](qsizetype n, const QString &one) {
        return QString::number(n) + u' ' + one + (n == 1 ? QString() : QStringLiteral("s"));
    };
    if (!in.uploadedFiles.isEmpty())
        lines << QStringLiteral("Uploaded ") + count(in.uploadedFiles.size(), QStringLiteral("file"));
    if (!in.uploadFailures.isEmpty())
        lines << QStringLiteral("Upload failed for ") + count(in.uploadFailures.size(), QStringLiteral("print"));
    return lines;
}

BatchSessionCard::BatchSessionCard(BatchSessionCardInputs in, const VeltoSessionExport &session,
                                   const ExportDataModel &live, std::function<void()> onToggleExpand,
                                   std::function<void(QString folder)> openFolder, QWidget *parent)
    : QFrame(parent), m_look(sessionCardLook(in)), m_onToggleExpand(std::move(onToggleExpand))
{
    setObjectName(QStringLiteral("BatchSessionCard"));
    setCursor(Qt::PointingHandCursor);
    QString accessibleName = session.sessionName;
    if (!m_look.chip.isEmpty())
        accessibleName += QStringLiteral(", ") + m_look.chip;
    if (m_look.failed && !in.failure.isEmpty())
        accessibleName += QStringLiteral(": ") + in.failure;
    setAccessibleControl(this, accessibleName,
                         {.role = QAccessible::Button, .press = [this] {
                              if (m_onToggleExpand)
                                  m_onToggleExpand();
                          }});
    // A press on the header (the top 60 points) opens or closes the card.
    actOnSinglePress(this, {.partAt = [this](QPoint at) { return rect().contains(at) && at.y() < 60 ? 0 : -1; },
                            .act =
                                [this](int, Qt::KeyboardModifiers) {
                                    if (m_onToggleExpand)
                                        m_onToggleExpand();
                                }});
    actOnKeys(this, {.press =
                         [this] {
                             if (m_onToggleExpand)
                                 m_onToggleExpand();
                         },
                     .ring =
                         [this] {
                             QPainterPath path;
                             path.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
                             return path;
                         }});
    const AppleHigTheme theme = appTheme();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(8);

    auto *header = new QHBoxLayout;
    header->setSpacing(12);
    switch (m_look.circle) {
    case SessionCircle::failed:
        header->addWidget(symbol(QStringLiteral("✕"), kRed, 30, this));
        break;
    case SessionCircle::completed:
        header->addWidget(symbol(QStringLiteral("✓"), kGreen, 30, this));
        break;
    case SessionCircle::opening:
        header->addWidget(spinner(this, 30));
        break;
    case SessionCircle::numberActive:
    case SessionCircle::numberQueued:
        header->addWidget(symbol(QString::number(in.index + 1),
                                 m_look.circle == SessionCircle::numberActive ? accent() : kQueuedGrey, 30, this));
        break;
    }
    auto *names = new QVBoxLayout;
    names->setSpacing(2);
    auto *name = themedLabel(session.sessionName, 14, QFont::Bold, theme.label, this);
    name->setObjectName(QStringLiteral("sessionName"));
    names->addWidget(name);
    auto *summary = themedLabel(sessionSummaryLine(session.exportData), 12, QFont::Normal, theme.secondaryLabel, this);
    summary->setObjectName(QStringLiteral("summary"));
    names->addWidget(summary);
    if (m_look.failed && !in.failure.isEmpty()) {
        auto *reason = themedLabel(in.failure, 12, QFont::Normal, kRed, this);
        reason->setObjectName(QStringLiteral("failureReason"));
        reason->setTextFormat(Qt::PlainText);
        reason->setWordWrap(true);
        names->addWidget(reason);
    }
    QString openedFolder = sessionBounceFolder(session);
    if (m_look.completed) {
        if (!in.bounceFolders.isEmpty())
            openedFolder = in.bounceFolders.first();
        const QStringList lines = completedSessionLines(in, session);
        for (int k = 0; k < lines.size(); ++k) {
            auto *line = themedLabel(lines[k], 12, QFont::Normal,
                                     lines[k].startsWith(QStringLiteral("Upload failed")) ? kRed : theme.secondaryLabel,
                                     this);
            line->setObjectName(k == 0 ? QStringLiteral("filesFolder") : QStringLiteral("uploadSummary"));
            line->setTextFormat(Qt::PlainText);
            line->setWordWrap(true);
            line->setTextInteractionFlags(Qt::TextSelectableByMouse);
            names->addWidget(line);
            accessibleName += QStringLiteral(". ") + lines[k];
        }
        setAccessibleName(accessibleName);
    }
    header->addLayout(names, 1);
    if (!m_look.chip.isEmpty())
        header->addWidget(chipLabel(m_look.chip, m_look.chipColor, this));
    if (m_look.completed) {
        auto *folder = new QToolButton(this);
        folder->setObjectName(QStringLiteral("openFolder"));
        folder->setAutoRaise(true);
        folder->setIcon(veltoIcon(VeltoIcon::folder, theme.secondaryLabel));
        folder->setToolTip(QStringLiteral("Open session folder"));
        folder->setAccessibleName(folder->toolTip());
        const QString path = openedFolder;
        connect(folder, &QToolButton::clicked, this, [openFolder, path] {
            if (openFolder)
                openFolder(path);
        });
        header->addWidget(folder);
    }
    auto *arrow = themedLabel(m_look.expanded ? QStringLiteral("▲") : QStringLiteral("▼"), 12, QFont::Normal,
                              theme.secondaryLabel, this);
    arrow->setObjectName(QStringLiteral("arrow"));
    header->addWidget(arrow);
    column->addLayout(header);

    if (!m_look.expanded)
        return;
    const PrintStateList *states = m_look.active ? in.printStates : nullptr;
    for (const PrintModel &print : session.exportData.prints()) {
        if (!print.selected)
            continue;
        PrintStates state = printStateFor(states, print.name);
        if (in.uploadFailures.contains(print.name)) {
            state.uploadFailed = true;
            state.uploadFailure = in.uploadFailures.value(print.name);
        }
        const PrintRowLook row = printRowLook(m_look, state, in.stopped);
        auto *rowWidget = new QWidget(this);
        rowWidget->setObjectName(QStringLiteral("printRow"));
        auto *rowLayout = new QHBoxLayout(rowWidget);
        rowLayout->setContentsMargins(42, 2, 0, 2);
        switch (row.icon) {
        case PrintRowIcon::spinner:
            rowLayout->addWidget(spinner(rowWidget, 18));
            break;
        case PrintRowIcon::check:
            rowLayout->addWidget(symbol(QStringLiteral("✓"), kGreen, 18, rowWidget));
            break;
        case PrintRowIcon::cross:
            rowLayout->addWidget(symbol(QStringLiteral("✕"), kRed, 18, rowWidget));
            break;
        case PrintRowIcon::empty:
            rowLayout->addWidget(symbol(QString(), kQueuedGrey, 18, rowWidget));
            break;
        }
        auto *texts = new QVBoxLayout;
        texts->addWidget(themedLabel(print.name, 13, QFont::Bold, theme.label, rowWidget));
        if (row.chip == QStringLiteral("Upload failed") && !state.uploadFailure.isEmpty()) {
            auto *why = themedLabel(state.uploadFailure, 12, QFont::Normal, kRed, rowWidget);
            why->setObjectName(QStringLiteral("uploadFailure"));
            why->setTextFormat(Qt::PlainText);
            why->setWordWrap(true);
            texts->addWidget(why);
        }
        auto *chips = new QHBoxLayout;
        for (const QString &chip : printFormatChips(print.format.individualTracks, live))
            chips->addWidget(chipLabel(chip, theme.secondaryLabel, rowWidget));
        chips->addStretch(1);
        texts->addLayout(chips);
        rowLayout->addLayout(texts, 1);
        rowLayout->addWidget(chipLabel(row.chip, row.chipColor, rowWidget));
        column->addWidget(rowWidget);
    }
}

void BatchSessionCard::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(m_look.fill);
    p.setPen(m_look.border ? QPen(*m_look.border, 1) : Qt::NoPen);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    QFrame::paintEvent(event);
}

} // namespace velto
