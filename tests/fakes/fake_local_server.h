#pragma once

#include "fakes/http_fake_server.h"

namespace velto::test {

// The local server (synthetic input and Logic Pro helper) on a free
// loopback port. Every endpoint the program calls answers 200 with a
// plausible reply; tests replace any route with respond(), respondSequence()
// or on(), and read what arrived from requests().
class FakeLocalServer : public HttpFakeServer {
public:
    FakeLocalServer();

    // Replies of the reading endpoints.
    void setSelectedTracks(const Json &tracks) { m_selectedTracks = tracks; }
    void setTrackRows(const Json &rows) { m_trackRows = rows; }
    void setMixerStrips(const Json &strips) { m_mixerStrips = strips; }
    void setTimeSelection(const Json &selection) { m_timeSelection = selection; }
    // The classifier's reply for files whose name contains `fragment`
    // (earlier settings win); other files get a reply made from the first
    // word of their name: {"instrument": [word], "category": [word],
    // "name": word, "info": {...}}.
    void setInstrumentReply(const QString &fragment, const Json &reply);
    // With file reading on, "/instrument" reads the file: its "info" holds
    // the file's own rate, depth, channels, length and silence, and a file
    // that is empty or no WAV, AIFF or MP3 is answered {"corrupted": true,
    // "error": why}; "/instrument_refresh" then answers the file's own
    // "info" beside the instrument name it was given. Off by default (tests
    // name files that need not exist); the standalone program turns it on.
    void setReadsFiles(bool reads) { m_readsFiles = reads; }
    // The "/instrument" reply for a file read from disk.
    static Json instrumentReplyFromFile(const QString &path);
    // What the stand-in classifier makes of a stem's file name: the
    // instrument type it answers (the id of one of the program's built-in
    // types, in lower case: "Lead Vox" is "vocal", "OH L" "overhead") and
    // the name it suggests ("overhead l"). A name without a word it knows
    // gives its first word for both, which no category holds.
    struct StemGuess {
        std::string instrument;
        std::string name;
    };
    static StemGuess guessStem(const QString &fileName);
    // GET /wave answers {"wave": [num_points values]}.
    static Json waveFor(int points);
    // Names that POST /set_strip_buttons reports as failed.
    void setFailedStripButtons(const QStringList &names) { m_failedStrips = names; }

    // The route answers with a failed Logic request: {"detail": detail}.
    void failWithDetail(const QString &method, const QString &path, const QString &detail,
                        int status = 500);

    // The synthetic input that arrived, in order: one line per request to
    // "/type_text", "/key_press", "/multiple_key_press",
    // "/click_with_modifiers", "/click_at" or "/set_strip", written as the
    // path followed by a blank and the compact JSON body (or the query).
    QStringList inputSequence() const;

    // Every method and path the fake serves.
    static const QList<QPair<QString, QString>> &endpoints();

    // The open Logic Pro project as the imports left it: {"tracks": [...]},
    // one entry per track that "/import_audio_logic" created, in order, with
    // its "name", "file_name", "path", "color" and "routing_destination".
    Json logicProject() const;
    // Writes the project to this file (as above) after every import, so that
    // a test outside the process can read what Logic Pro holds.
    void setLogicProjectFile(const QString &path);

private:
    void addImportedTracks(const RecordedRequest &request);

    Json m_selectedTracks = Json::array();
    Json m_trackRows = Json::array();
    Json m_mixerStrips = Json::array();
    Json m_timeSelection;
    QStringList m_failedStrips;
    QList<QPair<QString, Json>> m_instrumentReplies;
    bool m_readsFiles = false;
    Json m_logicTracks = Json::array();
    QString m_logicProjectFile;
};

} // namespace velto::test
