#pragma once

// Translations between the colour codes of the two DAWs, and the colour
// code a Pro Tools import sends for a track.

#include <QHash>
#include <QString>

namespace velto {

// Logic Pro colour index ("2" to "97") -> Pro Tools palette cell ("1_9").
const QHash<QString, QString> &logicColorsToProTools();
// Pro Tools palette cell -> Logic Pro colour index. Not the inverse of the
// table above; each is used on its own.
const QHash<QString, QString> &proToolsColorsToLogic();

// The code a Pro Tools import colours a track with, by the colour style
// `colorCodeSettings` ("Color palette", "Default" or "None"): "None" (the
// palette's None button) or a palette cell "row_column".
QString proToolsColorCode(quint32 color, const QString &colorCodeSettings);

} // namespace velto
