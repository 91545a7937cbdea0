#pragma once

// A field stores what it shows, however the text got there: typed, pasted,
// undone, dropped, or set through the accessibility interface (a screen
// reader, dictation, assistive typing). Qt 6.4 reports the last one with
// textChanged alone, not textEdited, so a field that listens to textEdited
// shows such a text and drops it. Text the program puts in a field itself
// goes through setProgramText and is not heard, so that what a listener
// stores and shows again does not come back to it.

#include <QLineEdit>
#include <QObject>
#include <QString>

#include <utility>

namespace velto {

namespace field_text_detail {
// Set on a field while the program writes its text.
inline constexpr char kProgramWrites[] = "veltoProgramWritesText";
} // namespace field_text_detail

// Calls `store(text)` after every change of the field's text that did not
// come from setProgramText, for as long as `context` lives.
template <typename Store>
QMetaObject::Connection onUserText(QLineEdit *field, const QObject *context, Store store)
{
    return QObject::connect(field, &QLineEdit::textChanged, context,
                            [field, store = std::move(store)](const QString &text) mutable {
                                if (!field->property(field_text_detail::kProgramWrites).toBool())
                                    store(text);
                            });
}

// Puts `text` in the field as the program's own: no onUserText listener
// hears it.
void setProgramText(QLineEdit *field, const QString &text);

} // namespace velto
