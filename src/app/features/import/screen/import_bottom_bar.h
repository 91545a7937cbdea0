#pragma once

// The floating bar along the bottom of the import track list: what the
// processing is doing, and "Clear", "Add to queue" and the main button
// ("Import", "Set routing outputs" or "Next").

#include <QString>
#include <QImage>
#include <QWidget>

class QLabel;

namespace velto {

class BusySpinner;
class ImportHandOver;
class StateContainer;
class VeltoTextButton;

struct BottomBarInputs {
    bool isClassifying = false;
    bool isConvertingToMono = false;
    bool sessionOpening = false;
    bool routing = false;
    QString sessionName;
    int processed = 0; // tracks whose classification finished
    int files = 0;     // listed files
    int withV2m = 0;   // tracks with a stereo-to-mono record
    int tracks = 0;
};

enum class BottomBarAction { none, importOrRouting, next };

struct BottomBarView {
    QString status;
    bool spinner = false;
    bool addToQueueShown = false;
    bool addToQueueEnabled = false;
    QString mainLabel;
    bool mainArrow = false;
    bool mainEnabled = false;
    BottomBarAction mainAction = BottomBarAction::none;
    bool operator==(const BottomBarView &) const = default;
};

BottomBarView bottomBarView(const BottomBarInputs &in);
BottomBarInputs bottomBarInputs(StateContainer &state);

class ImportBottomBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 70;

    explicit ImportBottomBar(StateContainer &state, QWidget *parent = nullptr);

    // Where the buttons' actions go; without one the buttons do nothing.
    void setHandOver(ImportHandOver *handOver) { m_handOver = handOver; }
    void refresh();

    const BottomBarView &view() const { return m_view; }
    VeltoTextButton *clearButton() const { return m_clear; }
    VeltoTextButton *addToQueueButton() const { return m_view.addToQueueEnabled ? m_addEnabled : m_addDisabled; }
    // The main button shown now.
    VeltoTextButton *mainButton() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void pressMain();

    StateContainer &m_state;
    // The bar's rounded body at its size, drawn once per size.
    QImage m_body;
    ImportHandOver *m_handOver = nullptr;
    BottomBarView m_view;
    BusySpinner *m_spinner;
    QLabel *m_icon;
    QLabel *m_status;
    VeltoTextButton *m_clear;
    VeltoTextButton *m_addEnabled;
    VeltoTextButton *m_addDisabled;
    // "Import", "Set routing outputs", "Next" and a disabled "Import".
    VeltoTextButton *m_import;
    VeltoTextButton *m_routing;
    VeltoTextButton *m_next;
    VeltoTextButton *m_importDisabled;
    VeltoTextButton *m_routingDisabled;
    VeltoTextButton *m_nextDisabled;
};

} // namespace velto
