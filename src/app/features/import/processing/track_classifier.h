#pragma once

// The classification run of the import track list: every listed file
// without a track becomes a placeholder at once, then, file by file, a
// named, coloured and sorted track; at the end the stereo-to-mono step and
// the run's report. One run at a time; files added meanwhile are taken by a
// follow-up run.

#include "core/models/audio_file.h"
#include "core/models/daw.h"
#include "core/models/instrument_class.h"
#include "core/utils/coalesced_call.h"
#include "core/utils/json.h"

#include "features/import/home_services.h"
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

namespace velto {

class StateContainer;

// The fallback colour of unrecognised and silent tracks, and the placeholder grey.
constexpr quint32 kOthersColor = 0xFF102E52;
constexpr quint32 kPendingColor = 0xFF9E9E9E;

class TrackClassifier : public QObject {
    Q_OBJECT
public:
    explicit TrackClassifier(StateContainer &state, HomeServices services = {}, QObject *parent = nullptr);

    // One run (and the follow-up runs it finds work for); returns at once
    // while a run is under way.
    QCoro::Task<void> run();
    bool isRunning() const { return m_running; }
    // Deletes the classifier now, or after the run under way.
    void release();

    // Starts a run on the next turn of the event loop, so that a whole drop
    // is added before the run looks at the list; several requests before
    // then start one run.
    void requestRun();

    // The tokens of a file's display name: audio extensions removed,
    // lower-cased, split at "_", "-", "." and white space.
    static QStringList fileTokens(const QString &displayName);
    // The first custom type (categories in order, their custom types in
    // order) all of whose name tokens are among the tokens: {category index,
    // type index}.
    static std::optional<std::pair<int, int>> matchCustomType(const InstrumentClassList &categories,
                                                              const QStringList &tokens);
    // {"name", "type"} for a classifier map {"name", "instrument": [label],
    // "instrument_type": [label]}.
    static Json getCustomType(const InstrumentClassList &categories, const Json &map);
    // The instrument types of all categories, category by category.
    static InstrumentTypeList allTypes(const InstrumentClassList &categories);
    // The colour of a track of category `group` by the colour style and DAW.
    static quint32 trackColor(const InstrumentClassList &categories, const QString &group,
                              const QString &colorCodeSettings, RunningDaw daw);

    // The GET of "/instrument" for one file, with its attempts (one only
    // when the network library cannot be opened).
    struct Classified {
        QString label{};          // lower case; "others" when nothing usable came
        QString name{};           // the server's suggested name; the display name by default
        Json info = Json::object();
        bool corrupted = false;
        QString problem{}; // what the server said of a corrupted file
    };
    QCoro::Task<Classified> classify(QString path, QString displayName, QString repetition);

signals:
    // The local server found the file empty or no audio: it was taken off
    // the list. `problem` is the server's word on it (may be empty).
    void fileRejected(const QString &displayName, const QString &problem);

private:
    QCoro::Task<void> runOnce();
    QCoro::Task<void> classifyPlaceholder(quint64 key, QString repetition);
    QCoro::Task<void> report();
    // The files of the file list that no track owns yet, each path once, in
    // list order.
    QList<AudioFile> unlistedFiles() const;

    StateContainer &m_state;
    HomeServices m_services;
    bool m_running = false;
    void startQueuedRun();
    CoalescedCall m_runLater{this, [this] { startQueuedRun(); }};
    // The list is put in category order once for the replies handled in
    // one turn of the event loop, not once per reply.
    void sortByCategories();
    CoalescedCall m_sortLater{this, [this] { sortByCategories(); }};
    bool m_released = false;
};

} // namespace velto
