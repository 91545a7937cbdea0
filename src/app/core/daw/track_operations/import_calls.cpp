/*
 * Prepares what an import sends out: recoloured tracks, the arguments of a Pro Tools batch, and
 * the requests to the local server for Logic Pro strip silence and instrument refresh. Colour
 * settings are resolved first to one colour for all tracks, and only otherwise through the
 * categories. The coroutines take their data by value, so it survives suspension, but they hold
 * the API objects and the process runner by reference; those must outlive the task.
 */
#include "core/daw/track_operations/import_calls.h"
#include "core/utils/text_utils.h"

#include "core/config/preference_keys.h"
#include "core/daw/track_operations/color_data.h"
#include "core/logging/log.h"
#include "core/repositories/local_server_api.h"
#include "core/utils/errors.h"

#include <charconv>
#include <cmath>
#include <optional>

namespace velto {

namespace {

// The strip threshold in whole decibels, cut towards zero; a value beyond
// 64 bits (or NaN) takes the setting's default instead.
QString thresholdParameter(double threshold)
{
    if (const auto whole = json::integerOf(threshold))
        return QString::number(*whole);
    // The default passes through qint64 as well, so the parameter is a whole number on both paths.
    const double fallback = prefs::initial(prefs::stripThresholdLogic);
    logDebug(QStringLiteral("Strip threshold %1 cannot be sent; using %2").arg(threshold).arg(fallback));
    return QString::number(qint64(fallback));
}

// The colour every track takes under a one-colour setting; none for the
// palette setting and for values that change nothing.
std::optional<quint32> uniformColor(const QString &setting, bool logic)
{
    if (setting == QLatin1String("Default"))
        return kDefaultTrackColor;
    // The Auto styles count only for Logic Pro and "None" only for Pro Tools. With the two swapped
    // there is no uniform colour, and recolorTracks returns an empty list.
    if (logic && (setting == QLatin1String("Auto (24)") || setting == QLatin1String("Auto (96)")))
        return kDefaultTrackColor;
    if (!logic && setting == QLatin1String("None"))
        return kBlack;
    return std::nullopt;
}

// Shared by both strip silence calls, which differ only in the path they post to.
QCoro::Task<void> postStripSilence(QString path, LogicStripSettings settings, LocalServerApi &localServer)
{
    QueryParameters parameters = stripSilenceLogicParameters(settings);
    co_await localServer.post(std::move(path), std::nullopt, std::move(parameters));
}

} // namespace

// Returns only the tracks that were given a colour, as changed copies in their original order. The
// list can be shorter than `tracks`, and is empty for a setting that matches neither branch, so it
// cannot stand in for the full track list.
InstrumentList recolorTracks(const InstrumentList &tracks, const InstrumentClassList &categories,
                             const QString &setting, bool logic)
{
    InstrumentList recoloured;
    if (const auto color = uniformColor(setting, logic)) {
        for (Instrument track : tracks) {
            track.color = *color;
            recoloured.append(track);
        }
    } else if (setting == QLatin1String("Color palette")) {
        for (const Instrument &source : tracks) {
            const QString type = source.instrumentType.value_or(QString()).toLower();
            std::optional<quint32> color;
            // There is no early exit, so the last matching type wins: if two categories both hold
            // the id "kick", the later one gives the colour. Ids are compared in lower case, and a
            // track without an instrument type matches nothing, not even an empty id.
            for (const auto &category : categories)
                for (const auto &t : category.types)
                    if (source.instrumentType && t.id.toLower() == type)
                        color = category.color;
            if (color) {
                Instrument track = source;
                track.color = *color;
                recoloured.append(track);
            }
        }
    }
    return recoloured;
}

QCoro::Task<ImportBatchResult> createCommandBatch(InstrumentClassList categories, ImportBatchSettings settings,
                                                  InstrumentList tracks, PTSLApi &ptsl, ProcessRunner &runner, StopToken stop)
{
    QStringList names;
    // Collected before `categories` is moved into the call below.
    for (const auto &category : categories)
        names << category.getName();
    // Ensures the batch has an "others" name exactly once; the comparison is case-sensitive, so a
    // category called "Others" does not count.
    if (!names.contains(QStringLiteral("others")))
        names << QStringLiteral("others");
    co_return co_await addTrackInBatch(std::move(names), std::move(settings), std::move(tracks),
                                       std::move(categories), ptsl, runner, std::move(stop));
}

// Only the threshold is sent as a whole number; the three times go through shortestDecimal.
QList<QPair<QString, QString>> stripSilenceLogicParameters(const LogicStripSettings &settings)
{
    return {
        {QStringLiteral("threshold_param"), thresholdParameter(settings.threshold)},
        {QStringLiteral("minimum_param"), shortestDecimal(settings.minimumTime)},
        {QStringLiteral("pre_param"), shortestDecimal(settings.preAttack)},
        {QStringLiteral("post_param"), shortestDecimal(settings.postRelease)},
    };
}

QCoro::Task<void> stripSilenceLogicPro(LogicStripSettings settings, LocalServerApi &localServer)
{
    co_await postStripSilence(QStringLiteral("/strip_silence_on_each_tracks_logic"), settings, localServer);
}

QCoro::Task<void> stripSilenceSelectedTracksLogicPro(LogicStripSettings settings, LocalServerApi &localServer)
{
    co_await postStripSilence(QStringLiteral("/strip_silence_on_selected_tracks_logic"), settings, localServer);
}

QCoro::Task<Json> refreshInstrument(QString fileName, QString instrumentName, LocalServerApi &localServer)
{
    const QueryParameters parameters{{QStringLiteral("filename"), fileName},
                                     {QStringLiteral("instrument_name"), instrumentName}};
    // The parameters are put into the path itself, since this get call is handed only a path.
    const QString path = pathWithQuery(QStringLiteral("/instrument_refresh"), parameters);
    logDebug(QStringLiteral("Refreshing instrument: GET ") + path);
    const LocalServerResponse response = co_await localServer.get(path);
    // A reply of another JSON type, such as a list or null, throws with the raw body in the
    // message, so callers get nothing but objects.
    if (!response.data.is_object())
        throw VeltoError(QStringLiteral("Unexpected instrument refresh reply: ") + QString::fromUtf8(response.body));
    co_return response.data;
}

} // namespace velto
