#pragma once

#include <QString>

namespace velto {

// A sentence for the user from the raw error text of a failed Pro Tools
// import: a PTSL error reply ("Import failed: " and the error JSON with its
// "command_error_type" and "command_error_message"), a time-out, or the text
// of another failure. The "Import failed" dialog groups failed tracks by it.
QString humanizeImportError(const QString &raw);

} // namespace velto
