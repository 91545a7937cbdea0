#pragma once

// One line of either list of the custom instrument types dialog: handle
// (ticked rows while the tab is not searched), tick box, the id on the
// Default tab, the name field and, on the Custom tab, delete. Every change
// goes back to the dialog, which builds every row again.

#include "core/models/instrument_type.h"

#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QToolButton;

namespace velto {

class VeltoCheckbox;

struct CustomInstrumentRowOptions {
    InstrumentType type{QString(), QString()}; // carrying the shown name
    bool ticked = false;
    bool canReorder = false; // ticked and the tab's search is empty
    bool customTab = false;
    bool newlyAdded = false; // takes the focus with its name selected
    std::function<void(const InstrumentType &, bool)> onToggle{};
    std::function<void(const InstrumentType &, const QString &)> onNameChanged{};
    // Custom tab only: asks for the delete confirmation.
    std::function<void(const InstrumentType &)> onDelete{};
};

class CustomInstrumentRow : public QWidget {
    Q_OBJECT
public:
    explicit CustomInstrumentRow(CustomInstrumentRowOptions options, QWidget *parent = nullptr);

    const InstrumentType &type() const { return m_options.type; }
    // Null when the row cannot be dragged.
    QWidget *handle() const { return m_handle; }
    VeltoCheckbox *checkbox() const { return m_checkbox; }
    QLineEdit *nameField() const { return m_name; }
    QToolButton *deleteButton() const { return m_delete; }

    // The field's text, trimmed; empty gives the shown name (Custom tab) or
    // the id (Default tab); handed to onNameChanged.
    void submit();
    // Stops reporting: a row being replaced submits nothing.
    void detach();

private:
    CustomInstrumentRowOptions m_options;
    QWidget *m_handle = nullptr;
    VeltoCheckbox *m_checkbox = nullptr;
    QLineEdit *m_name = nullptr;
    QToolButton *m_delete = nullptr;
    bool m_detached = false;
};

} // namespace velto
