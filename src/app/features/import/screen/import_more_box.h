#pragma once

#include <QImage>
#include <QWidget>

namespace velto {

// The dashed "Import more tracks or drag and drop here" box under the last
// track row; a click anywhere on it asks for more files.
class ImportMoreBox : public QWidget {
    Q_OBJECT
public:
    explicit ImportMoreBox(QWidget *parent = nullptr);

    static QString text() { return QStringLiteral("Import more tracks or drag and drop here"); }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The dashed outline at the box's size, drawn once per size.
    QImage m_outline;
};

} // namespace velto
