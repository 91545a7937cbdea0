#pragma once

// A DAW engine for the export screens' tests: each bounce follows what the
// script says for the print's name (written files, a failed print, a thrown
// error, a wait until the stop), and every call is recorded.

#include "core/daw/automations/automations.h"
#include "core/utils/delay.h"
#include "core/utils/errors.h"

#include <QFile>
#include <QHash>
#include <QStringList>
#include <functional>
#include <memory>

namespace velto::test {

struct BounceScript {
    enum class Kind { write, fail, raise, untilStopped };
    struct Step {
        Kind kind = Kind::write;
        QString text;            // the failure's message
        QStringList files;       // written with content, in order
    };
    QHash<QString, Step> byName; // by print name; others write nothing and end done
    // Every bounce, in order: "<daw>:<print name>".
    QStringList calls;
    // Each bounce's export data, in order.
    QList<ExportDataModel> data;
    QString dawTag = QStringLiteral("daw");
    TrackList selectedTracks;
    int selectedCalls = 0;
    // Bounces under way now, and the most at once.
    int active = 0;
    int maxActive = 0;
    // Called when a bounce starts (tests stop the run from here).
    std::function<void(const QString &name)> onBounce{};
};

class ScriptedAutomations : public Automations {
public:
    ScriptedAutomations(std::shared_ptr<BounceScript> script, QString dawTag)
        : m_script(std::move(script)), m_tag(std::move(dawTag))
    {
    }

    QCoro::Task<PrintBounceResult> bounceMix(ExportDataModel exportData, PrintModel print, StopToken stop) override
    {
        auto script = m_script;
        script->calls << m_tag + u':' + print.name;
        script->data << exportData;
        ++script->active;
        script->maxActive = std::max(script->maxActive, script->active);
        struct Leave {
            BounceScript *s;
            ~Leave() { --s->active; }
        } leave{script.get()};
        if (script->onBounce)
            script->onBounce(print.name);
        co_await delay(10);
        const BounceScript::Step step = script->byName.value(print.name);
        PrintBounceResult result;
        switch (step.kind) {
        case BounceScript::Kind::write:
            for (const QString &path : step.files) {
                QFile f(path);
                if (f.open(QIODevice::WriteOnly))
                    f.write("RIFF....WAVE");
                result.paths << path;
            }
            break;
        case BounceScript::Kind::fail:
            result.ending = PrintBounceResult::Ending::failed;
            result.error = step.text;
            break;
        case BounceScript::Kind::raise:
            throw std::runtime_error(step.text.toStdString());
        case BounceScript::Kind::untilStopped:
            while (!stop.stop_requested())
                co_await delay(5);
            result.ending = PrintBounceResult::Ending::cancelled;
            break;
        }
        co_return result;
    }

    QCoro::Task<TrackList> getSelectedTracks() override
    {
        ++m_script->selectedCalls;
        co_return m_script->selectedTracks;
    }

private:
    std::shared_ptr<BounceScript> m_script;
    QString m_tag;
};

} // namespace velto::test
