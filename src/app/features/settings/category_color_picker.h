#pragma once

// The colour pickers that open under an unfolded category row: the Pro
// Tools palette with "None" and "Default", or the Logic Pro colours with
// "Default". They read the category at their position at every build.

#include <QList>
#include <QWidget>
#include <functional>

namespace velto {

class PreferenceStore;

class StateContainer;
class VeltoTextButton;

// The swatches: 15 × 15, 4 apart, in lines of a fixed count; the swatch of
// the current colour carries a check mark. A click emits picked.
class SwatchGrid : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSwatch = 15;
    static constexpr int kGap = 4;

    SwatchGrid(QList<quint32> colors, int perLine, quint32 current, QWidget *parent = nullptr);
    const QList<quint32> &colors() const { return m_colors; }
    QRect swatchRect(int index) const;
    // The swatch with the check mark, or -1.
    int checkedIndex() const { return m_colors.indexOf(m_current); }
    QSize sizeHint() const override;

signals:
    void picked(quint32 color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Picks the swatch `step` places from the picked one.
    void pickBy(int step);
    QList<quint32> m_colors;
    int m_perLine;
    quint32 m_current;
};

class CategoryColorPicker : public QWidget {
    Q_OBJECT
public:
    enum class Variant { proTools, logicPro };
    // A pick is stored in `preferences`, which outlives the picker.
    CategoryColorPicker(Variant variant, StateContainer &state, qsizetype index, std::function<void()> rebuild,
                        PreferenceStore &preferences, QWidget *parent = nullptr);

    SwatchGrid *swatches() const { return m_grid; }
    // Null in the Logic Pro variant.
    VeltoTextButton *noneButton() const { return m_none; }
    VeltoTextButton *defaultButton() const { return m_default; }

private:
    SwatchGrid *m_grid = nullptr;
    VeltoTextButton *m_none = nullptr;
    VeltoTextButton *m_default = nullptr;
};

} // namespace velto
