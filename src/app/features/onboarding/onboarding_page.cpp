/*
 * Runs the product tour for a new user: a welcome page, two drawn pages and two pages with a
 * looping video, followed by the hand-over to the shell. All pages are built up front into one
 * stack, and goToPage is the single place that changes the current index, reports the step and
 * starts the logo animation. The video pages keep a slot whose player widget is rebuilt when the
 * user picks the other audio program. Finishing selects and stores the Import module first and
 * only then replaces every route with the shell. The demo download records its success in a flag
 * that the final analytics event reads.
 */
#include "features/onboarding/onboarding_page.h"

#include "core/config/app_globals.h"
#include "core/config/preference_keys.h"
#include "core/daw/pro_tools/pro_tools_session_ops.h"
#include "core/logging/log.h"
#include "core/utils/delay.h"
#include "core/utils/task_spawner.h"
#include "features/shell/app_routes.h"
#include "platform/analytics_client.h"
#include "shared/dialogs/link_notice.h"
#include "platform/video_player.h"
#include "shared/navigation/navigator.h"
#include "shared/theme/velto_theme.h"
#include "shared/widgets/velto_icons.h"
#include "shared/widgets/velto_segmented_control.h"
#include "shared/widgets/velto_text_button.h"
#include "state/app_module_controller.h"
#include "state/state_container.h"

#include <QEasingCurve>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace velto {

namespace {
// Height in pixels of the fully shown logo area. goToPage divides by it to turn the current height
// back into the animation's 0 to 1 range.
constexpr int kLogoArea = 100;

// A drawing of the application for the tour's still pages: the side bar
// with its two modules and a session line (page 1), or the two demo
// sessions (page 2).
class TourIllustration : public QWidget {
public:
    TourIllustration(int page, QWidget *parent) : QWidget(parent), m_page(page)
    {
        // Object names count from one while page indexes count from zero, so index 1 is "page2"
        // and index 2 is "page3".
        setObjectName(page == 1 ? QStringLiteral("page2") : QStringLiteral("page3"));
        setMinimumHeight(200);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppleHigTheme hig = appTheme();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The frame aims at a ratio of 1.6 to 1 and leaves at least 20 at each side and 10 above
        // and below. A widget of 360 by 400 is limited by its width: 320 by 200. One of 600 by 200
        // is limited by its height: w is min(560, 320) = 320 and h is min(180, 200) = 180,
        // slightly flatter than 1.6.
        const double w = std::min(width() - 40.0, height() * 1.6);
        const double h = std::min(height() - 20.0, w / 1.6);
        const QRectF frame((width() - w) / 2, (height() - h) / 2, w, h);
        p.setPen(QPen(hig.hairline, 1));
        p.setBrush(hig.secondaryBackground);
        p.drawRoundedRect(frame, 12, 12);
        // Window buttons.
        const QColor dots[] = {argb(0xFFFF5F57), argb(0xFFFEBC2E), argb(0xFF28C840)};
        for (int i = 0; i < 3; ++i) {
            p.setPen(Qt::NoPen);
            p.setBrush(dots[i]);
            p.drawEllipse(QPointF(frame.left() + 16 + i * 14, frame.top() + 14), 4.5, 4.5);
        }
        // The top 28 units are kept free for the window buttons, so both drawings start below
        // them.
        if (m_page == 1)
            paintSession(p, frame.adjusted(0, 28, 0, 0), hig);
        else
            paintDemo(p, frame.adjusted(0, 28, 0, 0), hig);
    }

private:
    void paintSession(QPainter &p, const QRectF &area, const AppleHigTheme &hig)
    {
        const QRectF side(area.left(), area.top(), 56, area.height());
        p.setPen(Qt::NoPen);
        p.setBrush(hig.elevatedBackground);
        // The bar stops 12 short of the bottom, the radius of the frame's corners; a full-height
        // rectangle would stick out of the rounded corner.
        p.drawRect(side.adjusted(0, 0, 0, -12));
        const VeltoIcon icons[] = {VeltoIcon::importTray, VeltoIcon::exportShare};
        for (int i = 0; i < 2; ++i) {
            // A button of 40 with 8 on either side fills the bar's 56. The step of 50 leaves 10
            // between the two buttons.
            const QRectF b(side.left() + 8, side.top() + 10 + i * 50, 40, 40);
            // The first module gets the visible outline of a selected one. The other is drawn with
            // a transparent pen of the same width, so both keep the same size.
            p.setPen(QPen(i == 0 ? currentTheme().scheme.primary : Qt::transparent, 2));
            p.setBrush(hig.fill);
            p.drawRoundedRect(b, 8, 8);
            // Half of the 18 pixel icon is subtracted, since drawPixmap takes the top left corner
            // and not the centre.
            p.drawPixmap(b.center().toPoint() - QPoint(9, 9), veltoIconPixmap(icons[i], 18, hig.label));
        }
        QFont f = font();
        f.setPixelSize(11);
        p.setFont(f);
        p.setPen(hig.secondaryLabel);
        // The content starts at 72, which is the bar's 56 plus a gap of 16.
        const QRectF main = area.adjusted(72, 8, -16, -16);
        p.drawText(QRectF(main.left(), main.top(), main.width(), 18), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("Current Pro Tools session: My Mix (48.0kHz - 24bit)"));
        const QColor lanes[] = {argb(0xFFFF6B3D), argb(0xFF30D158), argb(0xFF0A84FF), argb(0xFFBF5AF2),
                                argb(0xFFFFD60A)};
        const QStringList names = {QStringLiteral("Kick"), QStringLiteral("Bass"), QStringLiteral("Keys"),
                                   QStringLiteral("Vocal"), QStringLiteral("FX")};
        for (int i = 0; i < 5; ++i) {
            // Rows are 20 high at a step of 26, so 6 stays free between them; the first starts 30
            // down, below the session line. The colours and names are read by the same index, so
            // both lists need five entries.
            const QRectF row(main.left(), main.top() + 30 + i * 26, main.width(), 20);
            p.setPen(Qt::NoPen);
            p.setBrush(hig.fill);
            p.drawRoundedRect(row, 6, 6);
            p.setBrush(lanes[i]);
            p.drawRoundedRect(QRectF(row.left(), row.top(), 5, row.height()), 2, 2);
            p.setPen(hig.label);
            p.drawText(row.adjusted(14, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, names[i]);
        }
    }

    void paintDemo(QPainter &p, const QRectF &area, const AppleHigTheme &hig)
    {
        const QStringList titles = {QStringLiteral("Pro Tools demo session"), QStringLiteral("Logic Pro demo project")};
        QFont f = font();
        f.setPixelSize(12);
        f.setWeight(QFont::Medium);
        p.setFont(f);
        // The 60 are three gaps of 20: left, between and right. In an area 320 wide each card gets
        // 130, and the cards run from 20 to 150 and from 170 to 300.
        const double cardW = (area.width() - 60) / 2;
        for (int i = 0; i < 2; ++i) {
            const QRectF card(area.left() + 20 + i * (cardW + 20), area.top() + 20, cardW, area.height() - 50);
            p.setPen(QPen(hig.hairline, 1));
            p.setBrush(hig.elevatedBackground);
            p.drawRoundedRect(card, 10, 10);
            // A folder.
            const QRectF folder(card.center().x() - 34, card.top() + 22, 68, 50);
            // The outline's upper edge starts 8 lower for the first 24 units, then slants up over
            // 6 more to the full height, which gives the step of a folder tab.
            QPainterPath path;
            path.moveTo(folder.left(), folder.top() + 8);
            path.lineTo(folder.left() + 24, folder.top() + 8);
            path.lineTo(folder.left() + 30, folder.top());
            path.lineTo(folder.right(), folder.top());
            path.lineTo(folder.right(), folder.bottom());
            path.lineTo(folder.left(), folder.bottom());
            path.closeSubpath();
            p.setPen(Qt::NoPen);
            p.setBrush(i == 0 ? currentTheme().scheme.primary : argb(0xFF0A84FF));
            p.drawPath(path);
            p.setPen(hig.label);
            p.drawText(QRectF(card.left(), folder.bottom() + 10, card.width(), 20), Qt::AlignCenter, titles[i]);
        }
    }

    int m_page;
};

QLabel *centredText(const QString &text, int size, QFont::Weight weight, const QColor &color, QWidget *parent)
{
    QLabel *l = themedLabel(text, size, weight, color, parent);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    return l;
}
} // namespace

// The names differ in more than the program and the module: one pair ends in "onboarding", the
// other in "Onboarding". They are therefore spelled out, as a name assembled from parts would miss
// one pair on a case-sensitive server.
QUrl onboardingVideoUrl(bool exportModule, bool logicPro)
{
    const QString file = exportModule ? (logicPro ? QStringLiteral("LogicPro_Export_onboarding.mp4")
                                                  : QStringLiteral("ProTools_Export_Onboarding.mp4"))
                                      : (logicPro ? QStringLiteral("LogicPro_Import_onboarding.mp4")
                                                  : QStringLiteral("ProTools_Import_Onboarding.mp4"));
    return QUrl(AppGlobals{}.onboardingMediaUrl + u'/' + file);
}

// The blank in the file name is already escaped, so the text can be used as a URL as it stands.
QUrl onboardingDemoUrl() { return QUrl(AppGlobals{}.onboardingMediaUrl + QStringLiteral("/Test%20material.zip")); }

// Takes ownership of the player and starts loading at once. A spinner, a message or the current
// frame is shown, depending on m_ready and m_failed.
OnboardingVideo::OnboardingVideo(const QUrl &url, std::unique_ptr<VideoPlayer> player, QWidget *parent)
    : QWidget(parent), m_url(url), m_player(std::move(player))
{
    setObjectName(QStringLiteral("OnboardingVideo"));
    setMinimumHeight(200);
    auto *layout = new QVBoxLayout(this);
    m_spinner = new VeltoSpinner(32, this);
    layout->addWidget(m_spinner, 0, Qt::AlignCenter);
    QPointer<OnboardingVideo> self(this);
    // From here on m_ready stops the time limit and later failure reports from replacing the
    // picture with the message.
    connect(m_player.get(), &VideoPlayer::initialized, this, [this] {
        m_player->setLooping(true);
        m_player->play();
        m_ready = true;
        m_spinner->hide();
        update();
    });
    m_message = centredText(QStringLiteral("The video could not be loaded. The tour goes on without it."), 14,
                            QFont::Normal, appTheme().secondaryLabel, this);
    m_message->setObjectName(QStringLiteral("videoMessage"));
    m_message->hide();
    layout->addWidget(m_message, 0, Qt::AlignCenter);
    connect(m_player.get(), &VideoPlayer::failed, this, [this](const QString &message) { showFailure(message); });
    // A video that neither loads nor fails (no network answer) ends the
    // same way after a while.
    QTimer::singleShot(pacedMs(kLoadLimitMs), this, [this] {
        // This also runs after a load that failed early, because m_ready is false then too;
        // showFailure ignores the second report.
        if (!m_ready)
            showFailure(QStringLiteral("no answer within %1 s").arg(kLoadLimitMs / 1000));
    });
    // Only the newest frame is kept. update() merely requests a repaint, so frames that arrive
    // faster than the widget paints replace each other and do not queue up.
    connect(m_player.get(), &VideoPlayer::frameChanged, this, [this](const QImage &frame) {
        m_frame = frame;
        update();
    });
    // Loading starts after all connections are made, so a report sent during this call is not
    // lost.
    m_player->initialize(url);
}

OnboardingVideo::~OnboardingVideo()
{
    // A player reports as it is taken down (its sink lets go of the last
    // frame). The members the page's listeners write go before the player
    // would: the player goes first, and its last reports reach nobody here.
    m_player->disconnect(this);
    m_player.reset();
}

void OnboardingVideo::showFailure(const QString &reason)
{
    // The first outcome counts: a video that already plays is left alone, and a failure is logged
    // once even if the player and the time limit both report it.
    if (m_ready || m_failed)
        return;
    m_failed = true;
    logDebug(QStringLiteral("Could not load the video ") + m_url.toString() + QStringLiteral(": ") + reason,
             LogLevel::error);
    m_spinner->hide();
    m_message->show();
}

void OnboardingVideo::paintEvent(QPaintEvent *)
{
    // Until the video is ready and a first frame has arrived nothing is painted, and the spinner
    // or the message stands alone.
    if (!m_ready || m_frame.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QSizeF size = m_frame.size();
    // The frame is fitted whole and centred. A frame of 1920 by 1080 in a widget of 800 by 600
    // becomes 800 by 450 with 75 free above and below. The local variable hides the widget's
    // size(), hence the "this->".
    size.scale(this->size(), Qt::KeepAspectRatio);
    const QRectF box((width() - size.width()) / 2, (height() - size.height()) / 2, size.width(), size.height());
    QPainterPath clip;
    clip.addRoundedRect(box, 12, 12);
    // The clip has to be set before the image is drawn, as it is what rounds the picture's
    // corners.
    p.setClipPath(clip);
    p.drawImage(box, m_frame);
}

// The player factory is moved into its member before the body runs, because building the pages
// already creates the first players.
Onboarding::Onboarding(StateContainer &state, AppRoutes &routes, AnalyticsClient &analytics,
                       PreferenceStore &preferences, ProcessRunner &runner, UrlOpener &urlOpener,
                       VideoPlayerFactory videoPlayers, QWidget *parent)
    : QWidget(parent),
      m_state(state),
      m_routes(routes),
      m_analytics(analytics),
      m_preferences(preferences),
      m_runner(runner),
      m_urlOpener(urlOpener),
      m_videoPlayers(std::move(videoPlayers))
{
    setObjectName(QStringLiteral("Onboarding"));
    setAutoFillBackground(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(32, 24, 32, 24);
    column->setSpacing(12);

    m_logoArea = new QWidget(this);
    m_logoArea->setFixedHeight(kLogoArea);
    auto *logoRow = new QVBoxLayout(m_logoArea);
    logoRow->setContentsMargins(0, 0, 0, 0);
    m_logo = new VeltoLogo(28, m_logoArea);
    logoRow->addWidget(m_logo, 0, Qt::AlignCenter);
    column->addWidget(m_logoArea);
    m_logoAnimation = new QVariantAnimation(this);
    m_logoAnimation->setDuration(200);
    m_logoAnimation->setEasingCurve(QEasingCurve::InOutCubic);
    // One value from 0 to 1 drives both effects: at 0.25 the area is 25 pixels high and the logo a
    // quarter opaque. At 0 the area takes no height, and the pages gain the space.
    connect(m_logoAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        const double t = v.toDouble();
        m_logoArea->setFixedHeight(int(kLogoArea * t));
        m_logo->setOpacity(t);
    });

    m_pages = new QStackedWidget(this);
    // Every page is built here, so the videos of the last two pages begin to load while the user
    // is still on the welcome page. The stack takes ownership of each page.
    for (int i = 0; i < kPages; ++i)
        m_pages->addWidget(buildPage(i));
    column->addWidget(m_pages, 1);

    logDebug(QStringLiteral("Sending PostHog event: entered onboarding"));
    m_analytics.capture(QStringLiteral("enter onboarding"));
}

bool Onboarding::isAnimating() const { return m_logoAnimation->state() == QAbstractAnimation::Running; }

// The range is checked before the array is read, so an index outside the tour counts as not
// chosen.
bool Onboarding::logicChosen(int page) const { return page >= 0 && page < kPages && m_logic[page]; }

OnboardingVideo *Onboarding::video(int page) const
{
    return page >= 0 && page < kPages ? m_videos[page].data() : nullptr;
}

QWidget *Onboarding::buildPage(int index)
{
    const AppleHigTheme hig = appTheme();
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tourPage%1").arg(index));
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    // The welcome page has its own layout and returns early, without a card. Its button leads to
    // page 1, which is why navBar adds no buttons for index 0.
    if (index == 0) {
        column->addStretch(1);
        column->addWidget(centredText(QStringLiteral("Welcome to Velto. Let's get you started."), 28, QFont::Black,
                                      hig.label, page));
        auto *start = new VeltoTextButton(QStringLiteral("Take a quick tour"), VeltoTextButtonVariant::primary,
                                          Sizes::lg, page);
        start->setObjectName(QStringLiteral("takeTour"));
        connect(start, &VeltoTextButton::clicked, this, [this] { goToPage(1); });
        column->addSpacing(16);
        column->addWidget(start, 0, Qt::AlignHCenter);
        column->addStretch(1);
        column->addWidget(navBar(index));
        return page;
    }

    struct Content {
        QString title;
        QString footnote;
    };
    // Indexed directly by page. The empty first entry stands for the welcome page and keeps the
    // rest aligned; a further page needs an entry here, or the lookup would read past the end.
    const Content contents[] = {
        {},
        {QStringLiteral("Start with a session"),
         QStringLiteral("Open or create a session. Then navigate to the module you need.\nImport lets you set up your "
                        "mix. Export lets you print all your stems in one go.")},
        {QStringLiteral("Before we continue...\ndo you have a session to test Velto with?"),
         QStringLiteral("In case you need it, we put together a demo project for both\nPro Tools and Logic Pro for you "
                        "to test both modules with.")},
        {QStringLiteral("Drag. Drop. Done."),
         QStringLiteral("With Import, you color code, rename, convert, strip silence, route, and more, all at "
                        "once.\nSave your preset, continue working on the session or prep a new one.")},
        {QStringLiteral("Bounce all your stems in one go."),
         QStringLiteral("With Export you select the tracks, the format, if it\u2019s going to be offline, online "
                        "through\nyour analog chain, pre or post master and more. Then hit \u2018print\u2019 and sit "
                        "back.")},
    };
    // The card.
    auto *card = new QFrame(page);
    card->setObjectName(QStringLiteral("tourCard"));
    // The rule is bound to the card's object name. Without that selector the style would pass down
    // to the labels inside, and each would get its own border.
    card->setStyleSheet(QStringLiteral("#tourCard { background: %1; border: 1px solid %2; border-radius: 16px; }")
                            .arg(hig.secondaryBackground.name(QColor::HexArgb), hig.hairline.name(QColor::HexArgb)));
    auto *inner = new QVBoxLayout(card);
    inner->setContentsMargins(24, 20, 24, 16);
    inner->setSpacing(12);
    auto *title = centredText(contents[index].title, 22, QFont::Bold, hig.label, card);
    title->setObjectName(QStringLiteral("tourTitle"));
    inner->addWidget(title);
    if (index == 2) {
        auto *download = new VeltoTextButton(QStringLiteral("Download demo session"), VeltoTextButtonVariant::primary,
                                             Sizes::md, card);
        download->setObjectName(QStringLiteral("downloadDemo"));
        download->setFixedWidth(220);
        connect(download, &VeltoTextButton::clicked, this,
                [this] { spawnGuarded(downloadDemo(), QStringLiteral("downloadDemo")); });
        inner->addWidget(download, 0, Qt::AlignHCenter);
    }
    if (index == 1 || index == 2) {
        inner->addWidget(new TourIllustration(index, card), 1);
    } else {
        // The video sits in a slot of its own, so it can be exchanged later without moving the
        // toggle or the footnote. The slot needs its layout before placeVideo runs, which adds the
        // video to it.
        m_videoSlot[index] = new QWidget(card);
        auto *slot = new QVBoxLayout(m_videoSlot[index]);
        slot->setContentsMargins(0, 0, 0, 0);
        inner->addWidget(m_videoSlot[index], 1);
        placeVideo(index);
        inner->addWidget(dawToggle(index), 0, Qt::AlignHCenter);
    }
    auto *foot = centredText(contents[index].footnote, 12, QFont::Normal, hig.secondaryLabel, card);
    foot->setObjectName(QStringLiteral("tourFootnote"));
    inner->addWidget(foot);
    inner->addSpacing(4);
    column->addWidget(card, 1);
    column->addWidget(navBar(index));
    return page;
}

// Used both for the first build of a page and for each change of program. It must only be called
// for a page whose slot exists.
void Onboarding::placeVideo(int page)
{
    QLayout *slot = m_videoSlot[page]->layout();
    // The old widget is removed once control is back in the event loop. The array entry is
    // overwritten right below, so video() already returns the new one.
    if (m_videos[page])
        m_videos[page]->deleteLater(); // its player goes with it
    // Page 4 shows the export video, the other video page the import one. An empty factory falls
    // back to makeVideoPlayer.
    m_videos[page] = new OnboardingVideo(onboardingVideoUrl(page == 4, m_logic[page]),
                                         m_videoPlayers ? m_videoPlayers() : makeVideoPlayer(), m_videoSlot[page]);
    slot->addWidget(m_videos[page]);
}

QWidget *Onboarding::dawToggle(int page)
{
    auto *toggle = new VeltoSegmentedControl({QStringLiteral("Pro Tools"), QStringLiteral("Logic Pro")},
                                             m_logic[page] ? 1 : 0, 240, 34);
    toggle->setObjectName(QStringLiteral("dawToggle"));
    // The handler writes the index back to the control and then passes the choice on; segment 1 is
    // Logic Pro. Capturing the control is sound because it is also the sender, so the handler
    // cannot run after it is gone.
    connect(toggle, &VeltoSegmentedControl::currentChanged, this, [this, page, toggle](int index) {
        toggle->setSelectedIndex(index);
        chooseDaw(page, index == 1);
    });
    return toggle;
}

void Onboarding::chooseDaw(int page, bool logicPro)
{
    // Pages below 3 have no video slot, and placeVideo would go through a null pointer for them.
    // An unchanged choice returns too, so the running video is not loaded again from the start.
    if (page < 3 || page >= kPages || m_logic[page] == logicPro)
        return;
    m_logic[page] = logicPro;
    placeVideo(page);
}

QWidget *Onboarding::navBar(int index)
{
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("tourNav"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 4, 0, 0);
    const AppleHigTheme hig = appTheme();
    auto *left = new QWidget(bar);
    // Both sides have the same fixed width even when they are empty, which keeps the dots centred
    // and in the same place on every page.
    left->setFixedWidth(130);
    auto *leftRow = new QHBoxLayout(left);
    leftRow->setContentsMargins(0, 0, 0, 0);
    if (index > 0) {
        VeltoTextButton::Options o;
        o.variant = VeltoTextButtonVariant::secondary;
        o.label = QStringLiteral("Previous");
        o.leadingIcon = veltoIcon(VeltoIcon::chevronLeft, hig.secondaryLabel);
        auto *prev = new VeltoTextButton(o, left);
        prev->setObjectName(QStringLiteral("previous"));
        // Each page has its own bar, so the target can be fixed when the bar is built and the
        // handler need not ask for the current page.
        connect(prev, &VeltoTextButton::clicked, this, [this, index] { goToPage(index - 1); });
        leftRow->addWidget(prev, 0, Qt::AlignLeft);
    }
    row->addWidget(left);
    row->addStretch(1);
    for (int i = 0; i < kPages; ++i) {
        auto *dot = new QWidget(bar);
        dot->setFixedSize(8, 8);
        // A radius of 4 on a square of 8 makes a circle. Each bar highlights the dot of its own
        // page, so nothing has to be repainted when the page changes.
        dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 4px;")
                               .arg((i == index ? currentTheme().scheme.primary : hig.tertiaryLabel)
                                        .name(QColor::HexArgb)));
        row->addWidget(dot);
        row->addSpacing(4);
    }
    row->addStretch(1);
    auto *right = new QWidget(bar);
    right->setFixedWidth(130);
    auto *rightRow = new QHBoxLayout(right);
    rightRow->setContentsMargins(0, 0, 0, 0);
    if (index > 0) {
        VeltoTextButton::Options o;
        o.variant = VeltoTextButtonVariant::primary;
        // The last page ends the tour instead of turning a page: another label and object name, no
        // arrow, and finishTour in place of goToPage.
        o.label = index == kPages - 1 ? QStringLiteral("Finish") : QStringLiteral("Next");
        if (index < kPages - 1)
            o.trailingIcon = veltoIcon(VeltoIcon::chevronRight, hig.label);
        auto *next = new VeltoTextButton(o, right);
        next->setObjectName(index == kPages - 1 ? QStringLiteral("finish") : QStringLiteral("next"));
        if (index == kPages - 1)
            connect(next, &VeltoTextButton::clicked, this,
                    [this] { spawnGuarded(finishTour(), QStringLiteral("_finishTour")); });
        else
            connect(next, &VeltoTextButton::clicked, this, [this, index] { goToPage(index + 1); });
        rightRow->addWidget(next, 0, Qt::AlignRight);
    }
    row->addWidget(right);
    return bar;
}

void Onboarding::goToPage(int index)
{
    // An index outside the tour is dropped before anything is reported, so the analytics only hold
    // pages that exist.
    if (index < 0 || index >= kPages)
        return;
    logDebug(QStringLiteral("Sending PostHog event: going to page"));
    m_analytics.capture(QStringLiteral("navigating onboarding"), Json{{"onboarding page", index}});
    // Read before m_page is overwritten, as the comparison below needs the page being left.
    const bool wasWelcome = m_page == 0;
    m_page = index;
    m_pages->setCurrentIndex(index);
    // True only when the move enters or leaves the welcome page. From 0 to 1 the logo folds away,
    // from 1 to 0 it returns, and from 1 to 2 both sides are false and nothing moves.
    if (wasWelcome != (index == 0)) {
        m_logoAnimation->stop();
        // Starting from the present height lets a quick change of direction continue where the
        // last run stopped: at 60 pixels the new run begins at 0.6 and does not jump.
        m_logoAnimation->setStartValue(m_logoArea->height() / double(kLogoArea));
        m_logoAnimation->setEndValue(index == 0 ? 1.0 : 0.0);
        m_logoAnimation->start();
    }
}

QCoro::Task<void> Onboarding::downloadDemo()
{
    QPointer<Onboarding> self(this);
    // The runner is needed after the first wait, when the page and its members may be gone. This
    // reference leads to the runner itself, not through the page.
    ProcessRunner &runner = m_runner;
    if (!co_await openLink(onboardingDemoUrl().toString(QUrl::FullyEncoded), Navigator::of(this), m_urlOpener))
        co_return; // the notice offered the address instead
    // Back to the front once the browser has the archive.
    co_await focusVelto(runner);
    // Set only after the browser has opened and the focus call has finished, so a refused or
    // unfinished attempt does not count as a download.
    if (self)
        self->m_demoDownloaded = true;
}

QCoro::Task<void> Onboarding::finishTour()
{
    QPointer<Onboarding> self(this);
    // Read once at the start. A download that is still waiting at this moment is reported as
    // "skipped".
    const bool downloaded = m_demoDownloaded;
    const QString preferred = m_preferredModule;
    // The running state and the stored choice are both set to Import before the shell is created
    // below.
    switchModule(m_state, AppModule::Import);
    writeOrLog([&] { prefs::write(prefs::currentModule, QStringLiteral("Import"), m_preferences); });
    logDebug(QStringLiteral("Sending PostHog event: exit onboarding"));
    m_analytics.capture(QStringLiteral("exit onboarding"),
                              Json{{"Demo session downloaded", downloaded ? "yes" : "skipped"},
                                   {"preferred module", preferred.toStdString()}});
    if (!self)
        co_return;
    // Every route is replaced, this page's included, so there is no way back into the tour, and no
    // member may be used after this call.
    if (Navigator *nav = Navigator::of(self))
        nav->replaceAll(m_routes.shell(), QStringLiteral("AppShell"));
}

} // namespace velto
