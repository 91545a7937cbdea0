#pragma once

#include <QString>

namespace velto {

// The proposed track name, lower-cased, with every whole-word occurrence of
// `token` (a custom instrument type's id) replaced by `replacement` (the
// type's name), both compared and inserted in lower case. A word boundary is
// anything but a-z and 0-9, so "_" and blanks separate words. An empty token
// changes nothing but the case.
QString swapInstrumentTypeToken(const QString &name, const QString &token, const QString &replacement);

} // namespace velto
