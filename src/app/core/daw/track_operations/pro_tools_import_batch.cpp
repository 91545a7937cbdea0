#include "core/daw/track_operations/pro_tools_import_batch.h"

#include "core/daw/pro_tools/pro_tools_import.h"
#include "core/daw/pro_tools/pro_tools_io.h"
#include "core/daw/ptsl/ptsl_repository.h"
#include "core/daw/track_operations/color_translation.h"
#include "core/logging/log.h"
#include "core/utils/errors.h"
#include "state/instrument_class_notifier.h"
#include "state/instrument_notifier.h"
#include "state/process_stopped.h"
#include "state/route_output_notifier.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace velto {

namespace {

const QString kDefaultDestination = QStringLiteral("default");

// The tracks of one destination, or of one instrument type of it, by their
// positions in the track list at the start of the category.
struct TrackGroup {
    QString key;
    QList<qsizetype> positions;
};

template <typename KeyOf>
QList<TrackGroup> groupBy(const InstrumentList &tracks, const QList<qsizetype> &positions, KeyOf keyOf)
{
    QList<TrackGroup> groups;
    QHash<QString, qsizetype> index;
    for (qsizetype p : positions) {
        const QString key = keyOf(tracks[p]);
        auto it = index.constFind(key);
        if (it == index.cend()) {
            it = index.insert(key, groups.size());
            groups.append(TrackGroup{key, {}});
        }
        groups[*it].positions.append(p);
    }
    return groups;
}

QString destinationKey(const Instrument &track)
{
    return track.outputRoute ? track.outputRoute->getDisplayName() : kDefaultDestination;
}

// The track an import for this destination selects first: a routing folder
// named like it gives its input, a folder whose input it is gives the
// folder; otherwise the destination itself.
QString resolveDestination(const QString &key, const FolderInputs &folders)
{
    for (const auto &[folder, input] : folders) {
        if (folder == key)
            return input;
        if (input == key)
            return folder;
    }
    return key;
}

// What one import needs to know of one track of the list.
struct BatchFile {
    quint64 key = 0;
    TrackImportData data;
};

} // namespace

Json ImportGroupError::toJson() const
{
    Json j = Json::object();
    j["name"] = name;
    j["error"] = error;
    return j;
}

AudioOperation audioOperationFromSetting(const QString &setting)
{
    if (setting == QLatin1String("2"))
        return AudioOperation::copyAudio;
    if (setting == QLatin1String("3"))
        return AudioOperation::addAudio;
    return AudioOperation::convertAudio;
}

RenameOption renameOptionFromSetting(const QString &setting)
{
    return renameOptionFromDigit(setting).value_or(RenameOption::noRename);
}

QString getInstrumentTypeNamebyId(const QString &typeId, const InstrumentClassNotifier &categories)
{
    for (const auto &category : categories.categories())
        for (const auto &type : category.types)
            if (type.id == typeId)
                return type.name;
    return QStringLiteral("Unknown");
}

QString stereoPairBase(const QString &baseName)
{
    if (baseName.endsWith(QLatin1String(".L"), Qt::CaseInsensitive) ||
        baseName.endsWith(QLatin1String(".R"), Qt::CaseInsensitive))
        return baseName.chopped(2);
    return baseName;
}

QList<QList<qsizetype>> splitImportWaveIndices(const QList<TrackImportData> &entries)
{
    QList<QList<qsizetype>> batches;
    QList<QSet<QString>> bases;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QString base = stereoPairBase(fileBaseName(entries[i].fileName));
        qsizetype b = 0;
        while (b < bases.size() && bases[b].contains(base))
            ++b;
        if (b == batches.size()) {
            batches.emplaceBack();
            bases.emplaceBack();
        }
        batches[b].append(i);
        bases[b].insert(base);
    }
    if (batches.isEmpty())
        batches.emplaceBack();
    return batches;
}

QList<QList<TrackImportData>> splitImportWaves(const QList<TrackImportData> &entries)
{
    QList<QList<TrackImportData>> batches;
    for (const auto &indices : splitImportWaveIndices(entries)) {
        QList<TrackImportData> batch;
        for (qsizetype i : indices)
            batch.append(entries[i]);
        batches.append(batch);
    }
    return batches;
}

void makeInstrumentNamesUnique(InstrumentList &tracks, InstrumentNotifier *nameFields)
{
    QHash<QString, int> counts;
    QSet<QString> taken;
    for (const auto &t : tracks) {
        ++counts[t.name];
        taken.insert(t.name);
    }
    QHash<QString, int> lastNumber;
    for (auto &track : tracks) {
        if (counts.value(track.name) < 2)
            continue;
        const QString name = track.name;
        int n = lastNumber.value(name) + 1;
        QString candidate = name + u' ' + QString::number(n);
        while (taken.contains(candidate))
            candidate = name + u' ' + QString::number(++n);
        lastNumber.insert(name, n);
        taken.insert(candidate);
        track.name = candidate;
        if (nameFields)
            nameFields->setNameText(track, candidate);
    }
}

QCoro::Task<QList<ImportGroupError>> addTrackInBatch(QStringList categoryNames, QString audioOperationSetting,
                                                     QString clipRenameSetting, RouteOutputNotifier &routing,
                                                     PTSLRepository &repository, InstrumentNotifier &settings,
                                                     InstrumentClassNotifier &categories)
{
    QList<ImportGroupError> failures;
    const AudioOperation operation = audioOperationFromSetting(audioOperationSetting);
    const RenameOption renameOption = renameOptionFromSetting(clipRenameSetting);
    const bool moveIntoFolders = routing.moveTracks() && routing.routing();

    if (moveIntoFolders)
        co_await openAllProtoolsRoutingFolders(repository);
    // Destination -> the last track created for it in this run.
    QHash<QString, QString> lastTrackOf;
    const FolderInputs folders = co_await getProtoolsFolderInputs();

    for (const QString &category : categoryNames) {
        if (processStopped())
            co_return failures;

        // The category's tracks as they are now; the list may change while an
        // import waits, so renames find their track again by key.
        const InstrumentList snapshot = settings.tracks();
        QList<qsizetype> inCategory;
        for (qsizetype i = 0; i < snapshot.size(); ++i) {
            const Instrument &t = snapshot[i];
            if (t.type.compare(category, Qt::CaseInsensitive) == 0 &&
                json::stringOr(t.info, "is_silence") != QLatin1String("True"))
                inCategory.append(i);
        }
        if (inCategory.isEmpty())
            continue;

        for (const TrackGroup &destinationGroup : groupBy(snapshot, inCategory, destinationKey)) {
            const auto typeGroups = groupBy(snapshot, destinationGroup.positions,
                                            [](const Instrument &t) { return t.instrumentType.value_or(QString()); });

            for (const TrackGroup &typeGroup : typeGroups) {
                const QString typeName = getInstrumentTypeNamebyId(typeGroup.key, categories);
                const QString groupName = typeName == QLatin1String("Unknown") ? typeGroup.key : typeName;

                QList<TrackImportData> entries;
                QList<quint64> keys;
                QString colorCode;
                for (qsizetype p : typeGroup.positions) {
                    const Instrument &t = snapshot[p];
                    entries.append(TrackImportData{t.file ? fileDisplayPath(*t.file) : QString(), t.oldName, settings.nameText(t)});
                    keys.append(t.key());
                    colorCode = proToolsColorCode(t.color, settings.colorCodeSettings());
                }

                const QString destination = resolveDestination(destinationGroup.key, folders);
                const QString startTrack = lastTrackOf.value(destination, destination);

                try {
                    QList<QPair<quint64, QString>> newNames;
                    std::optional<QString> error;
                    bool failed = false;
                    const auto batches = splitImportWaveIndices(entries);
                    for (qsizetype b = 0; b < batches.size(); ++b) {
                        ImportAudioRequest request;
                        for (qsizetype e : batches[b])
                            request.trackPaths.append(entries[e]);
                        if (moveIntoFolders) {
                            request.outputRoute = b == 0 ? startTrack : lastTrackOf.value(destination, startTrack);
                            request.selectTrack = true;
                        }
                        request.keepFilename = settings.trackRenameSettings() == QLatin1String("2");
                        request.renameOption = renameOption;
                        request.audioOperation = operation;
                        request.color = colorCode;

                        const ImportAudioOutcome outcome = co_await importAudioAdvancedDetailed(repository, request);
                        for (qsizetype r = 0; r < outcome.response.renamed.size(); ++r)
                            newNames.append(QPair<quint64, QString>{keys[batches[b][outcome.requestIndices[r]]],
                                             outcome.response.renamed[r].newName});
                        if (!outcome.response.success && !failed) {
                            failed = true;
                            error = outcome.response.error;
                        }
                        if (moveIntoFolders && !outcome.response.renamed.isEmpty())
                            lastTrackOf.insert(destination, outcome.response.renamed.last().newName);
                    }

                    if (failed) {
                        failures.append(ImportGroupError{groupName, error.value_or(QStringLiteral("Unknown error"))});
                        continue;
                    }

                    // Each new name goes to the track that was imported under
                    // it, found by its key in the list as it is now.
                    QString lastName;
                    for (const auto &[key, newName] : newNames) {
                        const auto &current = settings.tracks();
                        const auto it = std::find_if(current.cbegin(), current.cend(),
                                                     [key = key](const Instrument &t) { return t.key() == key; });
                        if (it == current.cend())
                            continue;
                        Instrument renamed = *it;
                        renamed.name = newName;
                        settings.setNameText(renamed, newName);
                        settings.updateInstrument(renamed);
                        lastName = newName;
                    }
                    if (!lastName.isEmpty() && moveIntoFolders)
                        lastTrackOf.insert(destination, lastName);
                } catch (const std::exception &e) {
                    failures.append(ImportGroupError{groupName, errorText(e)});
                }
            }
        }
    }
    co_return failures;
}

} // namespace velto
