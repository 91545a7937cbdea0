#pragma once

// The file reference an imported track carries: the program's own
// ExtendedFile (name and path), an entry picked in the open dialog (path and
// name), a plain file-system entry (path), or any other value, known only
// by its text form.

#include "core/utils/json.h"

#include <QString>
#include <variant>

namespace velto {

struct ExtendedFile {
    QString name;
    QString path;
    bool operator==(const ExtendedFile &) const = default;
};

struct PickedFile {
    QString path;
    QString name;
    bool operator==(const PickedFile &) const = default;
};

struct FileEntry {
    QString path;
    bool operator==(const FileEntry &) const = default;
};

struct OtherFile {
    QString text;
    bool operator==(const OtherFile &) const = default;
};

using AudioFile = std::variant<ExtendedFile, PickedFile, FileEntry, OtherFile>;

// ExtendedFile and PickedFile: their name; FileEntry: the part of its path
// after the last "/" (the whole path when it has none); other: its text.
QString fileDisplayName(const AudioFile &file);
// The path of the first three kinds; other: its text.
QString fileDisplayPath(const AudioFile &file);

// In-memory JSON form used by the records' deep copies:
// {"kind": "extended"|"picked"|"entry", "name", "path"}; other: its text.
Json audioFileToJson(const AudioFile &file);
// Any JSON value reads as some reference: a map of the form above, else
// the value's text form.
AudioFile audioFileFromJson(const Json &j);

} // namespace velto
