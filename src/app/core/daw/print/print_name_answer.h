#pragma once

#include <QString>

namespace velto {

// What the user did in the print-name dialog: typed a name (the text,
// trimmed), closed it with nothing typed (or it could not be shown), or
// pressed "Cancel".
struct PrintNameAnswer {
    enum class Outcome { typed, nothingTyped, cancelled };

    Outcome outcome = Outcome::nothingTyped;
    QString text;

    static PrintNameAnswer typed(QString name) { return {Outcome::typed, std::move(name)}; }
    static PrintNameAnswer nothingTyped() { return {}; }
    static PrintNameAnswer cancelled() { return {Outcome::cancelled, {}}; }

    bool operator==(const PrintNameAnswer &) const = default;
};

} // namespace velto
