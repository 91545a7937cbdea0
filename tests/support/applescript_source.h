#pragma once

#include <QString>
#include <QStringList>

namespace velto::test {

// AppleScript source split into its string literals (decoded) and the code
// around them, with each literal replaced by a placeholder.
struct AppleScriptSource {
    QString code;
    QStringList literals;
};

inline AppleScriptSource splitAppleScript(const QString &script)
{
    AppleScriptSource out;
    bool inLiteral = false;
    QString literal;
    for (qsizetype i = 0; i < script.size(); ++i) {
        const QChar c = script[i];
        if (!inLiteral) {
            if (c == u'"') {
                inLiteral = true;
                literal.clear();
            } else {
                out.code += c;
            }
        } else if (c == u'\\' && i + 1 < script.size()) {
            literal += script[++i];
        } else if (c == u'"') {
            inLiteral = false;
            out.literals << literal;
            out.code += QStringLiteral("<str>");
        } else {
            literal += c;
        }
    }
    if (inLiteral) // an unterminated literal shows up as code
        out.code += QStringLiteral("<unterminated>") + literal;
    return out;
}

// A name built to break out of a string literal and run a shell command.
inline QString injectionName()
{
    return QStringLiteral("x\\\" & (do shell script \"touch pwned\") --");
}

} // namespace velto::test
