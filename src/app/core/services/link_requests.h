#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QString>
#include <functional>

namespace velto {

// Links that carry a secret (the upload service's token, a sign-in token)
// are taken only when the program asked for them: the page that sends the
// user to the browser says so first, and the link must come back within a
// bound. Anything else that arrives with a token is dropped.
enum class LinkRequest {
    zaridoLogin,   // the upload service's login page, opened from Velto
    browserSignIn, // sign-up or sign-in in the browser, opened from Velto
};

// How long a request waits for its link.
inline constexpr qint64 kZaridoLoginWindowMs = 15LL * 60 * 1000;
inline constexpr qint64 kBrowserSignInWindowMs = 60LL * 60 * 1000;

// The links the program is waiting for. The composition keeps one for the
// pages that send the user to the browser and the deep-link dispatcher that
// takes the links.
class LinkRequests {
public:
    // `clock` gives the bounds' time in milliseconds (a steady clock when
    // none is given).
    explicit LinkRequests(std::function<qint64()> clock = {});

    // The program is about to send the user to the browser for this link.
    void expect(LinkRequest request);
    // True (once) when the program asked for this link and the bound has
    // not passed; the request is then used up.
    bool take(LinkRequest request);
    // Forgets every request.
    void clear();

private:
    qint64 now() const;

    QHash<int, qint64> m_deadlines;
    std::function<qint64()> m_clock;
    QElapsedTimer m_steady;
};

} // namespace velto
