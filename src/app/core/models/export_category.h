#pragma once

// One export category: a named group of tracks defined by a routing source,
// shown as a chip with its colour and selectable in a print. Notifies its
// listeners through changes() when one of its setters runs, or when an
// editor calls notifyListeners() after editing fields in place.

#include "core/models/change_notifier.h"
#include "core/models/route_output.h"
#include "core/utils/json.h"

#include <QString>
#include <optional>

namespace velto {

class ExportCategory {
public:
    static constexpr quint32 defaultColor = 0xFFFF6B3D;

    struct Init {
        QString id{};              // UUID v4 text for new categories
        QString categoryName{};
        std::optional<RouteOutput> routeOutput{};
        quint32 color = defaultColor;
        bool match = false;
        bool selected = false;
    };

    ExportCategory() = default;
    explicit ExportCategory(Init init);

    QString id;
    QString categoryName;
    std::optional<RouteOutput> routeOutput; // the source that defines the tracks
    quint32 color = defaultColor;           // ARGB
    bool match = false;
    bool selected = false;                  // chosen in the print being edited

    const ChangeNotifier &changes() const { return m_changes; }
    void notifyListeners() const { m_changes.notifyListeners(); }

    // Each stores the value and notifies.
    void setCategoryName(const QString &name);
    void setRouteOutput(std::optional<RouteOutput> route);
    void setColor(quint32 argb);
    void setSelected(bool value);
    void setMatch(bool value);

    // Keys "id", "categoryName", "routeOutput", "color", "match", "selected".
    Json toJson() const;
    // Missing values give the defaults; throws RecordFormatError on a value
    // of the wrong type.
    static ExportCategory fromJson(const Json &j);

    // The same values (the copy has its own routing source and no listeners).
    ExportCategory copyWith() const { return *this; }
    // Same id, name and routing source; default colour, match and selection.
    static ExportCategory fromExportCategory(const ExportCategory &other);

    bool operator==(const ExportCategory &) const = default;

private:
    ChangeNotifier m_changes;
};

} // namespace velto
