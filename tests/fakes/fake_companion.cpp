/*
 * Both routes only note the call for a test to read back: one keeps the last module, the other
 * counts.
 */
#include "fakes/fake_companion.h"

namespace velto::test {

FakeCompanion::FakeCompanion()
{
    on(QStringLiteral("GET"), QStringLiteral("/module"), [this](const RecordedRequest &r) {
        const QString module = r.query.queryItemValue(QStringLiteral("module"));
        if (module != u"import" && module != u"export")
            return FakeResponse::text("unknown module", 400);
        // A refused name never gets here, so the last accepted module stays.
        m_module = module;
        return FakeResponse::text("ok");
    });
    on(QStringLiteral("GET"), QStringLiteral("/logout"), [this](const RecordedRequest &) {
        ++m_logouts;
        return FakeResponse::text("ok");
    });
}

} // namespace velto::test
