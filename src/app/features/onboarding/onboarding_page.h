#pragma once

#include "platform/video_player.h"

#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>
#include <memory>
#include <qcoro/qcorotask.h>

class QLabel;
class QStackedWidget;
class QVariantAnimation;

namespace velto {

class AnalyticsClient;
class PreferenceStore;
class AppRoutes;
class ProcessRunner;
class StateContainer;
class UrlOpener;
class VeltoLogo;
class VeltoSegmentedControl;

// The address of a tour video: Import or Export, Pro Tools or Logic Pro.
QUrl onboardingVideoUrl(bool exportModule, bool logicPro);
// The demo sessions' archive.
QUrl onboardingDemoUrl();

// A remote video in a loop; a spinner until the player is ready.
class OnboardingVideo : public QWidget {
    Q_OBJECT
public:
    // Plays the address on `player`.
    OnboardingVideo(const QUrl &url, std::unique_ptr<VideoPlayer> player, QWidget *parent = nullptr);
    ~OnboardingVideo() override;
    // How long a video may take to load before the page says it could not.
    static constexpr int kLoadLimitMs = 20000;

    bool isReady() const { return m_ready; }
    bool hasFailed() const { return m_failed; }
    // True once a frame of the video is shown.
    bool showsFrame() const { return !m_frame.isNull(); }
    const QUrl &url() const { return m_url; }
    // The message shown in place of a video that could not load.
    QLabel *message() const { return m_message; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void showFailure(const QString &reason);

    QUrl m_url;
    std::unique_ptr<VideoPlayer> m_player;
    QImage m_frame;
    bool m_ready = false;
    bool m_failed = false;
    QWidget *m_spinner = nullptr;
    QLabel *m_message = nullptr;
};

// The first-run tour: five pages (welcome, sessions, demo material, the
// Import and the Export video), ending on the shell with Import current.
class Onboarding : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPages = 5;

    // The chosen module is remembered in `preferences`, which outlives the
    // tour; the script that brings the program back to the front runs on
    // `runner`; the demo download opens through `urlOpener`; the videos play
    // on players of `videoPlayers` (none: Qt Multimedia's).
    Onboarding(StateContainer &state, AppRoutes &routes, AnalyticsClient &analytics, PreferenceStore &preferences,
               ProcessRunner &runner, UrlOpener &urlOpener, VideoPlayerFactory videoPlayers,
               QWidget *parent = nullptr);

    int currentPage() const { return m_page; }
    bool demoDownloaded() const { return m_demoDownloaded; }
    // True while the logo area grows or shrinks after a page change.
    bool isAnimating() const;
    // The DAW choice of a video page (3 or 4): true is Logic Pro.
    bool logicChosen(int page) const;
    OnboardingVideo *video(int page) const;

    void goToPage(int index);
    QCoro::Task<void> downloadDemo();
    QCoro::Task<void> finishTour();
    void chooseDaw(int page, bool logicPro);

private:
    QWidget *buildPage(int index);
    QWidget *navBar(int index);
    QWidget *dawToggle(int page);
    void placeVideo(int page);

    StateContainer &m_state;
    AppRoutes &m_routes;
    AnalyticsClient &m_analytics;
    PreferenceStore &m_preferences;
    ProcessRunner &m_runner;
    UrlOpener &m_urlOpener;
    VideoPlayerFactory m_videoPlayers;
    int m_page = 0;
    bool m_demoDownloaded = false;
    const QString m_preferredModule = QStringLiteral("no choice");
    bool m_logic[kPages] = {};
    QWidget *m_videoSlot[kPages] = {};
    QPointer<OnboardingVideo> m_videos[kPages];
    QWidget *m_logoArea = nullptr;
    VeltoLogo *m_logo = nullptr;
    QVariantAnimation *m_logoAnimation = nullptr;
    QStackedWidget *m_pages = nullptr;
};

} // namespace velto
