#pragma once

#include <QLineEdit>
#include <functional>

namespace velto {

// The search field at the top of a picker menu: dense, one line, a search
// icon in front, an underline that takes the tint while focused. Every change
// of the text is reported.
class VeltoMenuSearchField : public QLineEdit {
    Q_OBJECT
public:
    static constexpr int kIconBox = 30;

    VeltoMenuSearchField(QString hint, std::function<void(const QString &)> onChanged, QWidget *parent = nullptr);

    QColor underlineColor() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    std::function<void(const QString &)> m_onChanged;
};

} // namespace velto
