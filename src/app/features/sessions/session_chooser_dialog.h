#pragma once

#include <QFrame>
#include <QIcon>
#include <QList>
#include <QString>
#include <functional>

class QLabel;
class QVBoxLayout;

namespace velto {

class VeltoTile;

// The frame of every session chooser: a title row with the title and a
// close icon, then a column of tiles; no buttons at the foot. What it shows
// comes from a builder that reads the shared values each time the tile list
// is rebuilt. The close icon asks to close it (closeRequested).
class SessionChooserDialog : public QFrame {
    Q_OBJECT
public:
    struct Tile {
        QString text;
        QIcon icon;
        std::function<void()> onTap{};
    };
    struct Content {
        QString title;
        QList<Tile> tiles;
    };

    // The builder is given the dialog (for the tiles' actions).
    explicit SessionChooserDialog(std::function<Content(SessionChooserDialog &)> builder, QWidget *parent = nullptr);

    void rebuild();

    QString title() const;
    QStringList tileTexts() const;
    // The tile whose text starts with `textStart`; null when none does.
    VeltoTile *tile(const QString &textStart) const;
    QWidget *closeIcon() const { return m_close; }

    // Closes the chooser when it is the top route of its navigator.
    void close();

signals:
    void closeRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::function<Content(SessionChooserDialog &)> m_builder{};
    QLabel *m_title = nullptr;
    QWidget *m_close = nullptr;
    QVBoxLayout *m_tiles = nullptr;
    QList<VeltoTile *> m_tileWidgets;
};

} // namespace velto
