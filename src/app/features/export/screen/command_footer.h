#pragma once

#include "features/export/screen/export_screen_services.h"

#include <QWidget>

class QLabel;

namespace velto {

class StateContainer;
class VeltoTextButton;

// The bar over the bottom of the prints area while prints exist: "k of n
// prints selected", the trailing text, "Clear selected" and "Set
// parameters".
class CommandFooter : public QWidget {
    Q_OBJECT
public:
    CommandFooter(StateContainer &state, ExportScreenServices services, QString trailing, QWidget *parent = nullptr);

    QString countText() const;
    VeltoTextButton *clearButton() const { return m_clear; }
    VeltoTextButton *setParametersButton() const { return m_setParameters; }
    bool deleteFavoritesToo() const { return m_deleteFavorites; }

    // "Clear selected": the delete dialog; completes when it closes.
    QCoro::Task<void> showDeleteDialog();
    // "Set parameters".
    QCoro::Task<void> setParameters();

private:
    void rebuild();

    StateContainer &m_state;
    ExportScreenServices m_services;
    QLabel *m_count = nullptr;
    VeltoTextButton *m_clear = nullptr;
    VeltoTextButton *m_setParameters = nullptr;
    bool m_deleteFavorites = false;
};

} // namespace velto
