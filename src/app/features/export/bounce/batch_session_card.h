#pragma once

// The card of one queued export session on the bounce page: its number or
// status symbol, name, print count and bounce source, a status chip, the
// folder of the bounced files once completed, and the list of its prints
// with the state of each during the run.

#include "core/models/velto_session.h"
#include "features/export/bounce/print_states.h"

#include <QColor>
#include <QFrame>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <functional>
#include <optional>

namespace velto {

class ExportDataModel;

// What the page hands each card.
struct BatchSessionCardInputs {
    int index = 0;
    int queueLength = 0;
    const PrintStateList *printStates = nullptr;
    bool stopped = false;
    std::optional<int> openingSessionIndex;
    QSet<int> doneSessions;
    QSet<int> failedSessions;
    QSet<int> expandedSessions;
    // Prints of this session whose upload was asked for and not done, by
    // name, with why.
    QHash<QString, QString> uploadFailures;
    // The folders the session's files were bounced to (none known: the
    // session's bounce folder) and the files that reached the upload
    // project.
    QStringList bounceFolders;
    QStringList uploadedFiles;
    // Why the session failed; empty unless it did.
    QString failure;
};

enum class SessionCircle { failed, completed, opening, numberActive, numberQueued };

// How a card looks for its inputs.
struct SessionCardLook {
    bool failed = false;
    bool completed = false;
    bool opening = false;
    bool active = false;
    bool expanded = false;
    SessionCircle circle = SessionCircle::numberQueued;
    QString chip;      // "" for a session that is only queued
    QColor chipColor;
    QColor fill;
    std::optional<QColor> border;
};
SessionCardLook sessionCardLook(const BatchSessionCardInputs &in);

enum class PrintRowIcon { check, spinner, empty, cross };

struct PrintRowLook {
    PrintRowIcon icon = PrintRowIcon::empty;
    QString chip;
    QColor chipColor;
};
// The row of a print of the card, by the card's look and the print's state
// (the first entry of the states with the print's name; a fresh one when
// none has it).
PrintRowLook printRowLook(const SessionCardLook &card, const PrintStates &state, bool stopped);
// The state of the print named `name`: the first entry with that name.
PrintStates printStateFor(const PrintStateList *states, const QString &name);

// "Individual" or "Grouped", then one chip per audio format of `live` (at
// most three: "<kHz with one decimal>kHz  <bits>Bit") and "+<more>" when it
// has more than three.
QStringList printFormatChips(bool individualTracks, const ExportDataModel &live);

// The line under the session name: "<selected prints> prints • <source>".
QString sessionSummaryLine(const ExportDataModel &data);

// The folder of the session's bounced files: the custom directory of the
// export location when set, else "<session folder>/Bounced Files".
QString sessionBounceFolder(const VeltoSessionExport &session);

// The lines a completed card shows under its name: "Files in <folder>" (the
// folders the run bounced to, else the session's bounce folder), then
// "Uploaded <n> file(s)" when any reached the upload project and "Upload
// failed for <n> print(s)" when any upload asked for was not done.
QStringList completedSessionLines(const BatchSessionCardInputs &in, const VeltoSessionExport &session);

class BatchSessionCard : public QFrame {
    Q_OBJECT
public:
    // `live` is the export data on show (for the format chips);
    // `openFolder` opens the bounced files' folder.
    BatchSessionCard(BatchSessionCardInputs inputs, const VeltoSessionExport &session, const ExportDataModel &live,
                     std::function<void()> onToggleExpand, std::function<void(QString folder)> openFolder,
                     QWidget *parent = nullptr);

    const SessionCardLook &look() const { return m_look; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    SessionCardLook m_look;
    std::function<void()> m_onToggleExpand{};
};

} // namespace velto
