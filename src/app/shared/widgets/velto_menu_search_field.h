#pragma once

#include <QLineEdit>

namespace velto {

// The search field at the top of a picker menu: dense, one line, a search
// icon in front, an underline that takes the tint while focused. Every change
// of the text is QLineEdit's textChanged.
class VeltoMenuSearchField : public QLineEdit {
    Q_OBJECT
public:
    static constexpr int kIconBox = 30;

    explicit VeltoMenuSearchField(const QString &hint, QWidget *parent = nullptr);

    QColor underlineColor() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
};

} // namespace velto
