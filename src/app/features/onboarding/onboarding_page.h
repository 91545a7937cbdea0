#pragma once

#include <QWidget>

namespace velto {

// The first-run tour page.
class Onboarding : public QWidget {
    Q_OBJECT
public:
    explicit Onboarding(QWidget *parent = nullptr);
};

} // namespace velto
