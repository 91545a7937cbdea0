#pragma once

#include <QMap>
#include <QString>

namespace velto {

// The deployment configuration from the ".env" asset, loaded once at start.
class VeltoConfig {
public:
    VeltoConfig() = delete;

    // Name of the loading step, as the missing-key message quotes it.
    static inline const QString kLoadStepName = QStringLiteral("VeltoConfig::load()");

    // Reads the asset file. Throws a VeltoError when it is missing or empty.
    static void load(const QString &path);
    static void loadFromText(const QString &text);
    static bool isLoaded();
    static void reset();

    static QString supabaseUrl();
    static QString supabaseAnonKey();
    static QString postHogHost();
    static QString postHogApiKey();

    // The value of a key; throws StateError when it is absent or empty.
    static QString require(const QString &key);
    static QString missingKeyMessage(const QString &key);
};

} // namespace velto
